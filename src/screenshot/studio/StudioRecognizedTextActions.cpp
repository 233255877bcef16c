/*
 * Runs text recognition for the Studio and carries its text to the drawer, the clipboard or a .txt
 * file. The two recognition entry points start asynchronous work and write into the store's scan
 * results when it finishes; copy and save later read the text from there, including edits made in
 * between. Both recognitions share one cancel flag, so starting either makes the earlier one drop
 * its result. Each continuation also compares the image id, because the store may hold another
 * image by then. Outcomes are reported through the store's status message.
 */
#include "screenshot/studio/StudioRecognizedTextActions.h"

#include "framework/ToolIDs.h"
#include "framework/jobs/Artifact.h"
#include "framework/jobs/JobEngine.h"
#include "framework/jobs/PendingOutput.h"
#include "screenshot/capture/CaptureFileNames.h"
#include "screenshot/capture/CaptureTextRecognition.h"
#include "screenshot/studio/AnalysisRegion.h"
#include "screenshot/studio/ScreenshotStudioStore.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

namespace {

void putOnClipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

// The number comes from characterCount() and not from QString::size(), which counts UTF-16 units
// and gives 2 for a single emoji outside the basic plane.
QString countMessage(const LocalizationCenter& l10n, const QString& format, const QString& text)
{
    return countText(l10n, format, static_cast<qint64>(characterCount(text)));
}

// The drawer comes up showing what the store holds.
void openDrawer(ScreenshotStudioStore& store, const LocalizationCenter& l10n)
{
    store.results().setShowOCRDrawer(true);
    store.exportState().setStatusMessage(
        countMessage(l10n, BRIMORA_TEXT("Recognized %n character(s)."), store.results().extractedText()));
}

// The file's text, UTF-8, under a free name in folder; the name is taken only
// once the whole text is written.
std::expected<QUrl, QString> writeTextFile(const QString& text, const QString& folder, const QString& baseName)
{
    QDir().mkpath(folder);
    // The pending output supplies a path to write to first; place() later gives the file its final
    // name and returns the URL that was really taken.
    auto output = PendingOutput::create(folder, baseName, QStringLiteral("txt"));
    if (!output)
        return std::unexpected(output.error().userFacingMessage());
    QFile file(output->path());
    const QByteArray bytes = text.toUtf8();
    // The comparison uses the encoded bytes, not the text length: "é" is one QString unit but two
    // bytes in UTF-8. flush() is part of the check because write() may only have filled QFile's
    // buffer, and a full disk can show up as late as that.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        return std::unexpected(file.errorString());
    // Closed before place(), so the file is complete and no longer held open when it receives its
    // name.
    file.close();
    auto placed = output->place();
    if (!placed)
        return std::unexpected(placed.error().userFacingMessage());
    return *placed;
}

} // namespace

StudioRecognizedTextActions::StudioRecognizedTextActions(ScreenshotStudioStore& store, LocalizationCenter& l10n,
                                                         JobEngine* jobs, std::function<QDateTime()> clock,
                                                         QObject* parent)
    : QObject(parent)
    , store_(store)
    , l10n_(l10n)
    , jobs_(jobs)
    , clock_(std::move(clock))
{
}

// Shows the text of the current crop, or of the whole image without one. Lines already held for
// the same image and crop are reused; otherwise the region is recognised again. Nothing goes to
// the clipboard here, unlike in recognizeCapturedText().
void StudioRecognizedTextActions::showRecognizedText()
{
    const QImage source = store_.sourceImage();
    if (source.isNull())
        return;
    // Id and crop are taken now, at the start; the continuation needs the id to tell whether the
    // image was replaced while recognition ran.
    const QUuid imageID = store_.sourceImageID();
    const std::optional<QRectF> crop = store_.history().document().cropRect;
    // A smart scan of this very region already read its lines.
    if (store_.results().lastAnalyzedCropKey() == analysisCropKey(imageID, crop)
        && !store_.results().recognizedLines().empty()) {
        openDrawer(store_, l10n_);
        return;
    }
    const AnalysisRegion region = cropForAnalysis(source, crop);
    // Raises the flag of the recognition before this one and returns a new one for this run.
    const StudioScanResults::TaskFlag flag = store_.results().restartOCRTask();
    ScreenshotStudioStore* store = &store_;
    LocalizationCenter* l10n = &l10n_;
    // The store is the object whose life guards the continuation, and the lambda captures the
    // store and not this object, so it does not depend on this object still existing. The region's
    // rectangle is captured too: a crop changed meanwhile must not shift the boxes.
    thenWhileAlive(
        store_.analyzer().recognizeLines(region.image), store,
        [store, l10n, flag, imageID, c = region.rect](const std::expected<RecognizedLines, TextRecognitionError>& result) {
            // A failed recognition is silent.
            if (*flag || store->sourceImageID() != imageID || !result)
                return;
            std::vector<RecognizedTextLine> lines;
            // Boxes arrive relative to the analysed region and are mapped back to the whole
            // source, the form in which the store keeps them.
            for (const RecognizedTextLine& line : result->lines)
                lines.push_back({QUuid::createUuid(), line.text, mapFromAnalysisRegion(line.normRect, c)});
            store->results().setRecognizedLines(lines);
            // The text must be stored before the drawer opens, since openDrawer() reads it back
            // for the character count.
            store->results().setExtractedText(result->text);
            openDrawer(*store, *l10n);
        });
}

// Recognises a fresh text capture and copies the text at once. The caller passes the id under
// which the store holds the image; if the store's id differs when the result arrives, the result
// is dropped. Only the text is stored here, not the single lines with their boxes.
void StudioRecognizedTextActions::recognizeCapturedText(const QImage& image, const QUuid& imageID)
{
    const StudioScanResults::TaskFlag flag = store_.results().restartOCRTask();
    ScreenshotStudioStore* store = &store_;
    LocalizationCenter* l10n = &l10n_;
    thenWhileAlive(CaptureTextRecognition::recognize(image), store,
                   [store, l10n, flag, imageID](const CaptureTextRecognition::Result& result) {
                       if (*flag || store->sourceImageID() != imageID)
                           return;
                       // A failure reads as a capture without text.
                       const QString text = result ? result->trimmed() : QString();
                       // The drawer opens even without text, so the user sees an empty result
                       // together with the message. The clipboard keeps its old contents in that
                       // case.
                       store->results().setExtractedText(text);
                       store->results().setShowOCRDrawer(true);
                       if (text.isEmpty()) {
                           store->exportState().setStatusMessage(
                               l10n->localized(QStringLiteral("No text detected in selection.")));
                           return;
                       }
                       putOnClipboard(text);
                       store->exportState().setStatusMessage(
                           countMessage(*l10n, BRIMORA_TEXT("Copied %n recognized character(s)."), text));
                   });
}

// Copies the stored text as it stands, outer spaces and line breaks included, whereas saving trims
// it.
void StudioRecognizedTextActions::copyRecognizedText()
{
    const QString text = store_.results().extractedText();
    putOnClipboard(text);
    store_.exportState().setStatusMessage(
        countMessage(l10n_, BRIMORA_TEXT("Copied %n recognized character(s)."), text));
}

void StudioRecognizedTextActions::saveRecognizedText()
{
    const QString text = store_.results().extractedText().trimmed();
    // Text of nothing but white space is not saved; the drawer disables its Save button by the
    // same test.
    if (text.isEmpty())
        return;
    JobEngine& jobs = jobs_ ? *jobs_ : JobEngine::shared();
    const OutputLocations places = jobs.outputLocations();
    const QString desktop = places.desktop.isEmpty() ? CaptureFileNames::desktopFolder() : places.desktop;
    // The name carries the local time to the second, so a save at 14:05:09 ends in "-140509". A
    // second save within that second relies on writeTextFile() to find a free name.
    const QString baseName =
        QStringLiteral("Brimora-OCR-") + clock_().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QUrl proposed = QUrl::fromLocalFile(desktop + QLatin1Char('/') + baseName + QStringLiteral(".txt"));
    // The desktop path is only a proposal; the engine's output policy decides on the folder that
    // is really used.
    const auto saved = writeTextFile(text, jobs.outputPolicy().outputDirectory(proposed, places), baseName);
    if (!saved) {
        store_.exportState().setStatusMessage(
            formatText(l10n_.localized(QStringLiteral("Save failed: %@")), {saved.error()}));
        return;
    }
    // Taken from the placed file, because its name can differ from the proposed one when that was
    // already in use.
    const QString name = saved->fileName();
    store_.exportState().setStatusMessage(formatText(l10n_.localized(QStringLiteral("Saved %@")), {name}));
    // Recorded only after the file is in place, so a failed save leaves no completed job.
    jobs.recordCompletedJob(formatText(l10n_.localized(QStringLiteral("Save %@ — %@")), {QStringLiteral("TXT"), name}),
                            ToolID::screenshot, {*saved}, ArtifactKind::file, QStringLiteral("TXT"), true);
}

// Only the visibility changes; text and lines stay in the store.
void StudioRecognizedTextActions::closeRecognizedText() { store_.results().setShowOCRDrawer(false); }
