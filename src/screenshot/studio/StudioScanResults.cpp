/*
 * Holds the findings of the Studio's scans and replaces them as a whole, with boxes mapped to the
 * full source image. It also hands out cancel flags: a restart raises the previous flag and
 * returns a new one, which the running task shares and checks before it writes.
 */
#include "screenshot/studio/StudioScanResults.h"

#include "screenshot/studio/AnalysisRegion.h"

#include <QUuid>

namespace {

// The pointer is null until the first task starts, so cancelling then does nothing.
void cancel(const StudioScanResults::TaskFlag& flag)
{
    if (flag)
        flag->store(true);
}

} // namespace

// A task may outlive this object; its shared flag stays valid and tells it to stop.
StudioScanResults::~StudioScanResults() { cancelTasks(); }

void StudioScanResults::setFound(std::vector<RecognizedTextLine> lines, QString text,
                                 std::vector<SensitiveFinding> findings, std::vector<DetectedBarcode> barcodes)
{
    setRecognizedLines(lines);
    setExtractedText(text);
    setSensitiveFindings(findings);
    setDetectedBarcodes(barcodes);
}

void StudioScanResults::applySmartAnalysis(const SmartScreenshotAnalysis& analysis, const QString& cropKey,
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
        barcodes.push_back(
            {QUuid::createUuid(), barcode.payload, barcode.symbology, mapFromAnalysisRegion(barcode.normRect, region)});
    setFound(std::move(lines), analysis.fullText, std::move(findings), std::move(barcodes));
    // Stored along with the full results, so the key lets showRecognizedText() reuse these lines
    // for the same region.
    lastAnalyzedCropKey_ = cropKey;
}

void StudioScanResults::clear()
{
    setFound({}, {}, {}, {});
    setShowOCRDrawer(false);
    setDismissedSmartBanner(false);
    // Without this, the old region would still count as analysed. Running tasks are not stopped
    // here; cancelTasks() does that.
    lastAnalyzedCropKey_.clear();
}

StudioScanResults::TaskFlag StudioScanResults::restartPIITask()
{
    cancel(piiTask_);
    // A new flag, not the old one reset: setting that back to false would revive the cancelled
    // task, which still holds it.
    piiTask_ = std::make_shared<std::atomic_bool>(false);
    return piiTask_;
}

StudioScanResults::TaskFlag StudioScanResults::restartOCRTask()
{
    cancel(ocrTask_);
    ocrTask_ = std::make_shared<std::atomic_bool>(false);
    return ocrTask_;
}

void StudioScanResults::cancelTasks()
{
    cancel(piiTask_);
    cancel(ocrTask_);
}
