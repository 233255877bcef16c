#pragma once

#include "framework/StoredProperty.h"
#include "screenshot/analysis/DetectedBarcode.h"
#include "screenshot/analysis/RecognizedTextLine.h"
#include "screenshot/analysis/SensitiveFinding.h"
#include "screenshot/analysis/SmartScreenshotAnalysis.h"

#include <QRectF>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

// What the scans found in the Studio image, normalised to the whole source,
// with the page's own edits of it (chips redacted, banners dismissed, OCR
// text), and the flags of the user's scans that write here. GUI thread.
class StudioScanResults : public QObject {
    Q_OBJECT
    BRIMORA_STORED_PROPERTY(std::vector<RecognizedTextLine>, recognizedLines, setRecognizedLines)
    BRIMORA_STORED_PROPERTY(std::vector<SensitiveFinding>, sensitiveFindings, setSensitiveFindings)
    BRIMORA_STORED_PROPERTY(std::vector<DetectedBarcode>, detectedBarcodes, setDetectedBarcodes)
    BRIMORA_STORED_PROPERTY(QString, extractedText, setExtractedText)
    BRIMORA_STORED_PROPERTY(bool, showOCRDrawer, setShowOCRDrawer, false)
    BRIMORA_STORED_PROPERTY(bool, isScanningPII, setIsScanningPII, false)
    BRIMORA_STORED_PROPERTY(bool, dismissedSmartBanner, setDismissedSmartBanner, false)

public:
    using QObject::QObject;
    ~StudioScanResults() override;

    // The key of the region whose full analysis is held; empty when none is.
    const QString& lastAnalyzedCropKey() const { return lastAnalyzedCropKey_; }
    // Publishes an analysis of `region` (normalised) under `cropKey`.
    void applySmartAnalysis(const SmartScreenshotAnalysis& analysis, const QString& cropKey, const QRectF& region);
    // Nothing found, nothing dismissed, the drawer closed.
    void clear();

    // The user's private-data scan and text recognition: starting one stops the
    // one before; the task looks at its flag before it changes anything.
    using TaskFlag = std::shared_ptr<std::atomic_bool>;
    TaskFlag restartPIITask();
    TaskFlag restartOCRTask();
    void cancelTasks();

private:
    void setFound(std::vector<RecognizedTextLine> lines, QString text, std::vector<SensitiveFinding> findings,
                  std::vector<DetectedBarcode> barcodes);

    QString lastAnalyzedCropKey_;
    TaskFlag piiTask_;
    TaskFlag ocrTask_;
};
