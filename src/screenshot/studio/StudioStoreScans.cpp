// The automatic scan of the Studio image and the publication of scan results.
#include "platform/SettingsStore.h"
#include "screenshot/studio/AnalysisRegion.h"
#include "screenshot/studio/ScreenshotStudioStore.h"
#include "services/futures/ThenWhileAlive.h"

bool ScreenshotStudioStore::readAutoSmartScanPreference() const
{
    return defaults().boolValue(autoSmartScanKey, true);
}

void ScreenshotStudioStore::setAutoSmartScanEnabled(bool enabled)
{
    if (autoSmartScanEnabled_ == enabled)
        return;
    autoSmartScanEnabled_ = enabled;
    Q_EMIT autoSmartScanEnabledChanged();
    defaults().setBool(autoSmartScanKey, enabled);
    // Held results stay either way.
    if (enabled) {
        scheduleSmartAnalysis(smartAnalysisDelayMs);
    } else {
        cancel(smartAnalysisTask_);
        services_.scheduler->cancel(smartAnalysisWait_);
        smartAnalysisWait_ = 0;
    }
}

void ScreenshotStudioStore::cancelScans()
{
    cancel(piiTask_);
    cancel(ocrTask_);
    cancel(smartAnalysisTask_);
    services_.scheduler->cancel(smartAnalysisWait_);
    smartAnalysisWait_ = 0;
}

void ScreenshotStudioStore::scheduleSmartAnalysis(int delayMs)
{
    cancel(smartAnalysisTask_);
    services_.scheduler->cancel(smartAnalysisWait_);
    smartAnalysisWait_ = 0;
    if (!autoSmartScanEnabled_ || sourceImage_.isNull())
        return;
    const QString key = analysisCropKey(sourceImageID_, document_.cropRect);
    if (lastAnalyzedCropKey_ == key)
        return;
    const AnalysisRegion region = cropForAnalysis(sourceImage_, document_.cropRect);
    const CancelFlag flag = newFlag();
    smartAnalysisTask_ = flag;
    const auto run = [this, flag, key, region, imageID = sourceImageID_] {
        smartAnalysisWait_ = 0;
        if (*flag || sourceImageID_ != imageID)
            return;
        thenWhileAlive(services_.analyzer.analyzeSmart(region.image), this,
                       [this, flag, key, rect = region.rect, imageID](const SmartScreenshotAnalysis& analysis) {
                           if (*flag || sourceImageID_ != imageID)
                               return;
                           applySmartAnalysis(analysis, key, rect);
                       });
    };
    if (delayMs <= 0)
        run();
    else
        smartAnalysisWait_ = services_.scheduler->schedule(delayMs, run);
}

void ScreenshotStudioStore::applySmartAnalysis(const SmartScreenshotAnalysis& analysis, const QString& cropKey,
                                               const QRectF& region)
{
    // Every item gets a fresh id: results are replaced as a whole, never merged.
    std::vector<RecognizedTextLine> lines;
    for (const RecognizedTextLine& line : analysis.lines)
        lines.push_back({QUuid::createUuid(), line.text, mapFromAnalysisRegion(line.normRect, region)});
    std::vector<SensitiveFinding> findings;
    for (const SensitiveFinding& finding : analysis.findings)
        findings.push_back(
            {QUuid::createUuid(), finding.kind, finding.preview, mapFromAnalysisRegion(finding.normRect, region)});
    std::vector<DetectedBarcode> barcodes;
    for (const DetectedBarcode& barcode : analysis.barcodes)
        barcodes.push_back({QUuid::createUuid(), barcode.payload, barcode.symbology,
                            mapFromAnalysisRegion(barcode.normRect, region)});
    setResults(std::move(lines), analysis.fullText, std::move(findings), std::move(barcodes));
    lastAnalyzedCropKey_ = cropKey;
}

ScreenshotStudioStore::TaskFlag ScreenshotStudioStore::restartPIITask()
{
    cancel(piiTask_);
    piiTask_ = newFlag();
    return piiTask_;
}

ScreenshotStudioStore::TaskFlag ScreenshotStudioStore::restartOCRTask()
{
    cancel(ocrTask_);
    ocrTask_ = newFlag();
    return ocrTask_;
}
