#pragma once

#include "screenshot/analysis/DetectedBarcode.h"
#include "screenshot/analysis/SensitiveFinding.h"

#include <QObject>
#include <QString>
#include <QUrl>

class LocalizationCenter;
class ScreenshotStudioStore;

// The Studio page's findings: the user's private-data scan, the redactions
// made from its findings and the barcode banner's actions. The findings
// themselves are the store's.
class StudioFindingActions : public QObject {
    Q_OBJECT
public:
    StudioFindingActions(ScreenshotStudioStore& store, LocalizationCenter& l10n, QObject* parent = nullptr);

    void findPrivateInfo();
    void redactAllFindings();
    void redactFinding(const SensitiveFinding& finding);
    void dismissPrivateDataBanner();
    QString findingLabel(const SensitiveFinding& finding) const;
    void dismissBarcodeBanner();
    void openBarcodeLink(const QUrl& url);
    void copyBarcodePayload(const DetectedBarcode& barcode);

private:
    ScreenshotStudioStore& store_;
    LocalizationCenter& l10n_;
};
