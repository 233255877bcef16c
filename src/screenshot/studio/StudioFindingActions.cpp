/*
 * Scans the screenshot for private data on request, turns findings into redaction annotations and
 * carries out the barcode actions. The object holds no results of its own: the scan writes to the
 * store's results, and the other methods read and change them there. Each redaction pushes an undo
 * snapshot first, then replaces the document and takes the handled findings off the list.
 */
#include "screenshot/studio/StudioFindingActions.h"

#include "framework/jobs/Artifact.h"
#include "screenshot/studio/AnalysisRegion.h"
#include "screenshot/studio/ScreenshotStudioStore.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QRegularExpression>

namespace {

// Redact All reaches a little past each finding, so glyph edges go too.
constexpr double redactAllMargin = 0.004;

// Start and end are opposite corners as fractions of the image, from 0 to 1. The fresh id lets the
// history and the selection tell this annotation from others.
ScreenshotAnnotation redaction(QPointF start, QPointF end, ScreenshotAnnotation::RedactStyle style)
{
    ScreenshotAnnotation annotation;
    annotation.id = QUuid::createUuid();
    annotation.kind = ScreenshotAnnotation::ToolKind::redact;
    annotation.start = start;
    annotation.end = end;
    annotation.color = RGBAColor(0.08, 0.09, 0.11, 1.0);
    annotation.lineWidth = 4;
    annotation.isCurvedArrow = false;
    annotation.redactStyle = style;
    annotation.text = QString();
    annotation.hasTextBackground = true;
    return annotation;
}

// Reads the store's results, so they must be applied before the call. Sensitive findings come
// first: with both kinds present, only they are mentioned.
QString scanMessage(const ScreenshotStudioStore& store, const LocalizationCenter& l10n)
{
    if (!store.results().sensitiveFindings().empty())
        return countText(l10n, BRIMORA_TEXT("Found %n item(s) to redact."),
                         static_cast<qint64>(store.results().sensitiveFindings().size()));
    if (!store.results().detectedBarcodes().empty())
        return countText(l10n, BRIMORA_TEXT("Found %n QR / barcode(s)."),
                         static_cast<qint64>(store.results().detectedBarcodes().size()));
    return l10n.localized(QStringLiteral("No sensitive items or faces detected."));
}

} // namespace

StudioFindingActions::StudioFindingActions(ScreenshotStudioStore& store, LocalizationCenter& l10n, QObject* parent)
    : QObject(parent)
    , store_(store)
    , l10n_(l10n)
{
}

// Starts a scan of the cropped area and returns at once; the result arrives later in the
// continuation below. Without an image nothing changes.
void StudioFindingActions::findPrivateInfo()
{
    const QImage source = store_.sourceImage();
    if (source.isNull())
        return;
    const QUuid imageID = store_.sourceImageID();
    const std::optional<QRectF> crop = store_.history().document().cropRect;
    // Key and region come from the same crop, taken now. The result is thus filed under the area
    // that was really scanned, even if the crop changes meanwhile.
    const QString cropKey = analysisCropKey(imageID, crop);
    const AnalysisRegion region = cropForAnalysis(source, crop);
    // A banner dismissed earlier should not hide what a newly requested scan finds.
    store_.results().setDismissedSmartBanner(false);
    // The flag belongs to this run alone; once it is set, the continuation ignores the result.
    const StudioScanResults::TaskFlag flag = store_.results().restartPIITask();
    store_.results().setIsScanningPII(true);
    // The store, not the page, receives the result: a page closed meanwhile
    // must not leave the scan marked as running.
    ScreenshotStudioStore* store = &store_;
    // Only the store's lifetime is watched by the continuation, so the localization center must
    // live at least as long as the store.
    LocalizationCenter* l10n = &l10n_;
    thenWhileAlive(store_.analyzer().analyzeSmart(region.image), store,
                   [store, l10n, flag, imageID, cropKey, rect = region.rect](const SmartScreenshotAnalysis& analysis) {
                       // Drops the result of a stopped run, or of an image that has since been
                       // replaced, since its rectangles would not fit the new one.
                       if (*flag || store->sourceImageID() != imageID)
                           return;
                       store->results().setIsScanningPII(false);
                       store->results().applySmartAnalysis(analysis, cropKey, rect);
                       // Comes after applySmartAnalysis, because the message counts the results
                       // just stored.
                       store->exportState().setStatusMessage(scanMessage(*store, *l10n));
                   });
}

void StudioFindingActions::redactAllFindings()
{
    // One snapshot before the loop makes all the redactions a single undo step.
    store_.history().pushUndoSnapshot();
    ScreenshotDocument document = store_.history().document();
    for (const SensitiveFinding& finding : store_.results().sensitiveFindings()) {
        const QRectF widened =
            finding.normRect.adjusted(-redactAllMargin, -redactAllMargin, redactAllMargin, redactAllMargin);
        // The margin can push a rectangle over the image's edge, so the corners are held within 0
        // and 1: a left edge at 0.002 would move to -0.002 and becomes 0, while a right edge at
        // 0.5 moves to 0.504.
        const QPointF start(std::max(widened.left(), 0.0), std::max(widened.top(), 0.0));
        const QPointF end(std::min(widened.right(), 1.0), std::min(widened.bottom(), 1.0));
        document.annotations.append(redaction(start, end, store_.tools().redactStyle()));
    }
    // The annotations are gathered in a copy and set once, so the document changes once however
    // many findings there are.
    store_.history().setDocument(document);
    store_.results().setSensitiveFindings({});
}

// Covers the finding's exact rectangle, without the margin of redactAllFindings, as an undo step
// of its own.
void StudioFindingActions::redactFinding(const SensitiveFinding& finding)
{
    store_.history().pushUndoSnapshot();
    ScreenshotDocument document = store_.history().document();
    document.annotations.append(
        redaction(finding.normRect.topLeft(), finding.normRect.bottomRight(), store_.tools().redactStyle()));
    store_.history().setDocument(document);
    std::vector<SensitiveFinding> remaining = store_.results().sensitiveFindings();
    // Matched by id, as two findings may show the same preview.
    std::erase_if(remaining, [&finding](const SensitiveFinding& f) { return f.id == finding.id; });
    store_.results().setSensitiveFindings(remaining);
}

// Drops the findings as well as hiding the banner; the document is not touched.
void StudioFindingActions::dismissPrivateDataBanner()
{
    store_.results().setDismissedSmartBanner(true);
    store_.results().setSensitiveFindings({});
}

// Joins the translated kind and the preview. A face's preview is English text, so its number is
// cut out and put into the translated pattern: "Face #2" yields 2.
QString StudioFindingActions::findingLabel(const SensitiveFinding& finding) const
{
    QString detail = finding.preview;
    if (finding.kind == SensitiveFinding::Kind::face) {
        static const QString prefix = QStringLiteral("Face #");
        static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
        const QString rest = finding.preview.startsWith(prefix) ? finding.preview.mid(prefix.size()) : QString();
        bool ok = false;
        // The pattern admits only digits with an optional sign, since toLongLong alone would also
        // accept spaces around them. Text that does not match, or a number too large for 64 bits,
        // leaves ok false and the preview is used unchanged.
        const qint64 number = integer.match(rest).hasMatch() ? rest.toLongLong(&ok) : 0;
        if (ok)
            detail = formatText(l10n_.localized(QStringLiteral("Face #%d")), {number});
    }
    return l10n_.localized(toString(finding.kind)) + QStringLiteral(": ") + detail;
}

void StudioFindingActions::dismissBarcodeBanner() { store_.results().setDetectedBarcodes({}); }

void StudioFindingActions::openBarcodeLink(const QUrl& url)
{
    // The desktop's handler; a link it cannot open is not reported.
    QDesktopServices::openUrl(url);
}

void StudioFindingActions::copyBarcodePayload(const DetectedBarcode& barcode)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(barcode.payload);
    // Uses characterCount because size() counts UTF-16 units, which would make a single emoji
    // count as 2.
    store_.exportState().setStatusMessage(countText(l10n_, BRIMORA_TEXT("Copied QR content (%n char(s))."),
                                                    static_cast<qint64>(characterCount(barcode.payload))));
}
