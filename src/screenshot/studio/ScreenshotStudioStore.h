#pragma once

#include "imaging/BoundedImageLoader.h"
#include "screenshot/analysis/DetectedBarcode.h"
#include "screenshot/analysis/RecognizedTextLine.h"
#include "screenshot/analysis/ScreenshotAnalyzer.h"
#include "screenshot/analysis/SensitiveFinding.h"
#include "screenshot/analysis/SmartScreenshotAnalysis.h"
#include "screenshot/model/ScreenshotDocument.h"
#include "screenshot/model/ScreenshotRenderer.h"
#include "services/purge/PurgeLevel.h"
#include "services/purge/PurgeScheduler.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppNavigation;
class MemoryPurgeCenter;
class ScreenshotShortcutController;
class SettingsStore;

// The state of the Screenshot Studio: the one source image being edited, its
// document and edit history, the toolbar's choices, the scan results and the
// live preview. Views observe its properties and call its operations; every
// image that enters or leaves the Studio passes through it. GUI thread only;
// decoding, rendering and the spill run on the thread pool and come back here.
class ScreenshotStudioStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QImage sourceImage READ sourceImage NOTIFY sourceImageChanged)
    Q_PROPERTY(ScreenshotDocument document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(QList<ScreenshotDocument> undoStack READ undoStack NOTIFY undoStackChanged)
    Q_PROPERTY(QList<ScreenshotDocument> redoStack READ redoStack NOTIFY redoStackChanged)
    Q_PROPERTY(ScreenshotAnnotation::ToolKind activeTool READ activeTool WRITE setActiveTool NOTIFY activeToolChanged)
    Q_PROPERTY(RGBAColor activeColor READ activeColor WRITE setActiveColor NOTIFY activeColorChanged)
    Q_PROPERTY(double lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)
    Q_PROPERTY(bool curvedArrow READ curvedArrow WRITE setCurvedArrow NOTIFY curvedArrowChanged)
    Q_PROPERTY(ScreenshotAnnotation::RedactStyle redactStyle READ redactStyle WRITE setRedactStyle NOTIFY
                   redactStyleChanged)
    Q_PROPERTY(bool textHasBackground READ textHasBackground WRITE setTextHasBackground NOTIFY
                   textHasBackgroundChanged)
    Q_PROPERTY(QUuid selectedAnnotationID READ selectedAnnotationID WRITE setSelectedAnnotationID NOTIFY
                   selectedAnnotationIDChanged)
    Q_PROPERTY(std::vector<RecognizedTextLine> recognizedLines READ recognizedLines NOTIFY recognizedLinesChanged)
    Q_PROPERTY(std::vector<SensitiveFinding> sensitiveFindings READ sensitiveFindings NOTIFY sensitiveFindingsChanged)
    Q_PROPERTY(std::vector<DetectedBarcode> detectedBarcodes READ detectedBarcodes NOTIFY detectedBarcodesChanged)
    Q_PROPERTY(QString extractedText READ extractedText WRITE setExtractedText NOTIFY extractedTextChanged)
    Q_PROPERTY(bool showOCRDrawer READ showOCRDrawer WRITE setShowOCRDrawer NOTIFY showOCRDrawerChanged)
    Q_PROPERTY(bool isScanningPII READ isScanningPII NOTIFY isScanningPIIChanged)
    Q_PROPERTY(bool dismissedSmartBanner READ dismissedSmartBanner WRITE setDismissedSmartBanner NOTIFY
                   dismissedSmartBannerChanged)
    Q_PROPERTY(QString exportFileName READ exportFileName WRITE setExportFileName NOTIFY exportFileNameChanged)
    Q_PROPERTY(bool autoSmartScanEnabled READ autoSmartScanEnabled WRITE setAutoSmartScanEnabled NOTIFY
                   autoSmartScanEnabledChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage WRITE setStatusMessage NOTIFY statusMessageChanged)
    Q_PROPERTY(bool didCopyExport READ didCopyExport WRITE setDidCopyExport NOTIFY didCopyExportChanged)
    Q_PROPERTY(QImage renderedImage READ renderedImage NOTIFY renderedImageChanged)
    Q_PROPERTY(QUuid sourceImageID READ sourceImageID NOTIFY sourceImageIDChanged)
    Q_PROPERTY(QUrl sourceBackingURL READ sourceBackingURL NOTIFY sourceBackingURLChanged)

public:
    static inline const QString toolID = QStringLiteral("images.screenshot");
    static inline const QString purgeHandlerName = QStringLiteral("screenshotStudioStore");
    static inline const QString autoSmartScanKey = QStringLiteral("brimora.screenshot.autoSmartScan");
    static inline const QString defaultExportFileName = QStringLiteral("Brimora-Screenshot");
    static constexpr int undoDepth = 40;
    static constexpr int renderSettleMs = 25;
    static constexpr int smartAnalysisDelayMs = 120;

    // The analysis entry points the scans call (a test can count them).
    struct Analyzer {
        std::function<QFuture<SmartScreenshotAnalysis>(const QImage&)> analyzeSmart;
        std::function<QFuture<std::expected<RecognizedLines, TextRecognitionError>>(const QImage&)> recognizeLines;

        static Analyzer of(const ScreenshotAnalyzer& analyzer);
    };

    // What the store works with; an empty member stands for the process-wide one.
    struct Services {
        SettingsStore* defaults = nullptr;
        MemoryPurgeCenter* purgeCenter = nullptr;
        AppNavigation* navigation = nullptr;
        ScreenshotShortcutController* captures = nullptr;
        Analyzer analyzer;
        // The settle time of renders and the delay of the automatic scan.
        std::unique_ptr<PurgeScheduler> scheduler;
        // Where spill files go (PrivateFolder::path()).
        std::function<std::expected<QString, QString>()> spillFolder;
    };

    explicit ScreenshotStudioStore(Services services, QObject* parent = nullptr);
    ~ScreenshotStudioStore() override;
    static ScreenshotStudioStore& shared();

    // Source and document.
    QImage sourceImage() const { return sourceImage_; }
    // Null until a render reduced a large source.
    QImage previewSourceImage() const { return previewSourceImage_; }
    const ScreenshotDocument& document() const { return document_; }
    // A change requests a render; undo steps are the caller's (pushUndoSnapshot first).
    void setDocument(const ScreenshotDocument& document);
    const QList<ScreenshotDocument>& undoStack() const { return undoStack_; }
    const QList<ScreenshotDocument>& redoStack() const { return redoStack_; }

    // What new annotations take.
    ScreenshotAnnotation::ToolKind activeTool() const { return activeTool_; }
    void setActiveTool(ScreenshotAnnotation::ToolKind tool);
    RGBAColor activeColor() const { return activeColor_; }
    void setActiveColor(const RGBAColor& color);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);
    bool curvedArrow() const { return curvedArrow_; }
    void setCurvedArrow(bool curved);
    ScreenshotAnnotation::RedactStyle redactStyle() const { return redactStyle_; }
    void setRedactStyle(ScreenshotAnnotation::RedactStyle style);
    bool textHasBackground() const { return textHasBackground_; }
    void setTextHasBackground(bool hasBackground);
    // Null when nothing is selected; a change requests a render (the selection mark).
    QUuid selectedAnnotationID() const { return selectedAnnotationID_; }
    void setSelectedAnnotationID(const QUuid& id);

    // Scan results, normalised to the whole source.
    const std::vector<RecognizedTextLine>& recognizedLines() const { return recognizedLines_; }
    const std::vector<SensitiveFinding>& sensitiveFindings() const { return sensitiveFindings_; }
    const std::vector<DetectedBarcode>& detectedBarcodes() const { return detectedBarcodes_; }
    QString extractedText() const { return extractedText_; }
    void setExtractedText(const QString& text);
    bool showOCRDrawer() const { return showOCRDrawer_; }
    void setShowOCRDrawer(bool show);
    bool isScanningPII() const { return isScanningPII_; }
    bool dismissedSmartBanner() const { return dismissedSmartBanner_; }
    void setDismissedSmartBanner(bool dismissed);
    // The key of the region whose full analysis is held; empty when none is.
    QString lastAnalyzedCropKey() const { return lastAnalyzedCropKey_; }

    QString exportFileName() const { return exportFileName_; }
    void setExportFileName(const QString& name);
    bool autoSmartScanEnabled() const { return autoSmartScanEnabled_; }
    // The user's switch: stored, and a scan scheduled when it comes on.
    void setAutoSmartScanEnabled(bool enabled);
    // Empty when there is nothing to say.
    QString statusMessage() const { return statusMessage_; }
    void setStatusMessage(const QString& message);
    bool didCopyExport() const { return didCopyExport_; }
    void setDidCopyExport(bool copied);

    // The live preview.
    const std::optional<ScreenshotRenderer::RenderOutput>& renderedOutput() const { return renderedOutput_; }
    QImage renderedImage() const { return renderedOutput_ ? renderedOutput_->image : QImage(); }
    int renderGeneration() const { return renderGeneration_; }

    // Identity and backing file of the source.
    QUuid sourceImageID() const { return sourceImageID_; }
    // Empty when no file holds the source.
    QUrl sourceBackingURL() const { return sourceBackingURL_; }
    bool sourceBackingIsTemp() const { return sourceBackingIsTemp_; }

    // A source exists, in memory or in its backing file.
    bool hasSource() const { return !sourceImage_.isNull() || !sourceBackingURL_.isEmpty(); }
    // The styled result's pixel size; none without a source in memory.
    std::optional<QSize> outputPixelSize() const;

    // The page became active: takes a new hand-over (only its first file), else
    // a parked capture, else decodes a spilled source, else renders a purged
    // preview. A null revision means none. Safe to call any number of times.
    void activate(const QList<QUrl>& initialFiles, const QUuid& revision);
    // Takes the capture parked with the capture dispatcher, once per capture id.
    void consumePendingCapture();
    // Makes image the new source; sourceURL is the file it came from, if any.
    void loadImage(const QImage& image, const QString& name, const QUrl& sourceURL = {});
    // Empties the Studio and forgets anything waiting to come in.
    void clearSource();

    // Renders the preview after the settle time, unless a newer request comes.
    void scheduleRender();
    // Records the document before a change (or the given earlier one) as one undo step.
    void pushUndoSnapshot();
    void pushUndoSnapshot(const ScreenshotDocument& before);
    void undo();
    void redo();

    // Runs the automatic scan after the delay, unless switched off, without a
    // source in memory, or when the region's results are held already.
    void scheduleSmartAnalysis(int delayMs);
    // Publishes an analysis of `region` (normalised) under `cropKey`.
    void applySmartAnalysis(const SmartScreenshotAnalysis& analysis, const QString& cropKey, const QRectF& region);

    // The purge handler "screenshotStudioStore".
    void handleMemoryPurge(const PurgeLevel& level);

    // The page's own edits of the results: chips redacted, banners dismissed, OCR lines.
    void setRecognizedLines(const std::vector<RecognizedTextLine>& lines);
    void setSensitiveFindings(const std::vector<SensitiveFinding>& findings);
    void setDetectedBarcodes(const std::vector<DetectedBarcode>& barcodes);
    void setIsScanningPII(bool scanning);
    // The user's private-data scan and text recognition: starting one stops the
    // one before; the task looks at its flag before it changes anything.
    // Loading an image or clearing the Studio stops both.
    using TaskFlag = std::shared_ptr<std::atomic_bool>;
    TaskFlag restartPIITask();
    TaskFlag restartOCRTask();
    const Analyzer& analyzer() const { return services_.analyzer; }

Q_SIGNALS:
    void sourceImageChanged();
    void documentChanged();
    void undoStackChanged();
    void redoStackChanged();
    void activeToolChanged();
    void activeColorChanged();
    void lineWidthChanged();
    void curvedArrowChanged();
    void redactStyleChanged();
    void textHasBackgroundChanged();
    void selectedAnnotationIDChanged();
    void recognizedLinesChanged();
    void sensitiveFindingsChanged();
    void detectedBarcodesChanged();
    void extractedTextChanged();
    void showOCRDrawerChanged();
    void isScanningPIIChanged();
    void dismissedSmartBannerChanged();
    void exportFileNameChanged();
    void autoSmartScanEnabledChanged();
    void statusMessageChanged();
    void didCopyExportChanged();
    void renderedOutputChanged();
    void renderedImageChanged();
    void sourceImageIDChanged();
    void sourceBackingURLChanged();

private:
    // One per task field: set to stop the task; the task looks before each step.
    using CancelFlag = std::shared_ptr<std::atomic_bool>;
    static CancelFlag newFlag() { return std::make_shared<std::atomic_bool>(false); }
    static void cancel(CancelFlag& flag);

    template <typename T>
    void assign(T& field, const T& value, void (ScreenshotStudioStore::*changed)());

    void setSourceImage(const QImage& image);
    void setSourceImageID(const QUuid& id);
    void setBacking(const QUrl& url, bool isTemp, std::optional<FileStamp> stamp);
    void setResults(std::vector<RecognizedTextLine> lines, QString text, std::vector<SensitiveFinding> findings,
                    std::vector<DetectedBarcode> barcodes);
    void setRenderedOutput(std::optional<ScreenshotRenderer::RenderOutput> output);
    void setStacks(QList<ScreenshotDocument> undo, QList<ScreenshotDocument> redo);
    void cancelScans();
    void cancelRender();

    void loadHandedOverFile(const QUrl& url, const QUuid& revision);
    void loadImage(const QImage& image, const QString& name, const QUrl& sourceURL, std::optional<FileStamp> stamp);
    void replaceSource(const QImage& image, const QUrl& sourceURL, std::optional<FileStamp> stamp,
                       const ScreenshotDocument& document);
    void removeTemporaryBacking();
    bool readAutoSmartScanPreference() const;
    void stepHistory(QList<ScreenshotDocument>& from, QList<ScreenshotDocument>& to);

    void releasePreviewCaches();
    // The preview source of a newly set source: the source itself when small,
    // else a reduced copy started at once, so it is made while the render
    // waits for edits to settle.
    void resetPreviewSource(const QImage& source);
    void spillSourceIfNeeded();
    void adoptSpilledFile(const QString& path, const FileStamp& stamp, const QUuid& imageID);
    void reloadSourceFromBacking(const QUrl& url, const QUuid& imageID);
    bool backingFileUnchanged() const;
    void applicationWillQuit();

    SettingsStore& defaults() const;
    AppNavigation& navigation() const;
    ScreenshotShortcutController& captures() const;

    Services services_;

    QImage sourceImage_;
    QImage previewSourceImage_;
    // The source whose reduced copy is being made, and the render waiting for it.
    QUuid previewReductionID_;
    std::function<void()> renderAwaitingReduction_;
    ScreenshotDocument document_;
    QList<ScreenshotDocument> undoStack_;
    QList<ScreenshotDocument> redoStack_;
    ScreenshotAnnotation::ToolKind activeTool_ = ScreenshotAnnotation::ToolKind::arrow;
    RGBAColor activeColor_{0.96, 0.23, 0.25, 1.0};
    double lineWidth_ = 4.5;
    bool curvedArrow_ = false;
    ScreenshotAnnotation::RedactStyle redactStyle_ = ScreenshotAnnotation::RedactStyle::blur;
    bool textHasBackground_ = true;
    QUuid selectedAnnotationID_;
    std::vector<RecognizedTextLine> recognizedLines_;
    std::vector<SensitiveFinding> sensitiveFindings_;
    std::vector<DetectedBarcode> detectedBarcodes_;
    QString extractedText_;
    bool showOCRDrawer_ = false;
    bool isScanningPII_ = false;
    bool dismissedSmartBanner_ = false;
    QString exportFileName_ = defaultExportFileName;
    bool autoSmartScanEnabled_ = true;
    QString statusMessage_;
    bool didCopyExport_ = false;
    std::optional<ScreenshotRenderer::RenderOutput> renderedOutput_;
    QUuid sourceImageID_ = QUuid::createUuid();
    QUrl sourceBackingURL_;
    bool sourceBackingIsTemp_ = false;
    // What the backing file was when its image was read or written; a file
    // that no longer matches does not hold this source any more.
    std::optional<FileStamp> sourceBackingStamp_;

    CancelFlag sourceSpillTask_;
    QUuid spillingImageID_; // the source a running spill writes; null when none runs
    CancelFlag renderTask_;
    PurgeScheduler::TaskID renderWait_ = 0;
    CancelFlag piiTask_;
    CancelFlag ocrTask_;
    CancelFlag smartAnalysisTask_;
    PurgeScheduler::TaskID smartAnalysisWait_ = 0;
    QUuid reloadingImageID_; // the source a running reload decodes; null when none runs
    QString lastAnalyzedCropKey_;
    int renderGeneration_ = 0;
    std::optional<QUuid> lastHandledRevision_;
    std::optional<QUuid> lastHandledCaptureID_;
};
