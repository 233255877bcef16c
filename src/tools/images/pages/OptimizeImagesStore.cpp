/*
 * Holds the state of the Optimize Images page and turns it into a batch job. Setters compare
 * before they store and emit, so a listener that writes the same value back ends the round trip
 * there. startBatch() copies the settings and the queue and gives the job a worker that records
 * its results in a shared tracker. When the job has completed, presentBatchResult() passes the
 * tracker's totals to optimizeBatchOutcome() and acts on the answer: files to reveal, a banner and
 * a toast.
 */
#include "tools/images/pages/OptimizeImagesStore.h"

#include "framework/ByteCountFormatter.h"
#include "framework/ToolIDs.h"
#include "framework/jobs/ItemMemoryBudget.h"
#include "framework/jobs/JobEngine.h"
#include "imaging/OrientedImage.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/metadata/MetadataAuditReport.h"
#include "ui/toast/StudioToastController.h"

#include <QFileInfo>

namespace {

bool isJPEGFile(const QUrl& url)
{
    // Goes by the name alone, without opening the file; "scan.old.JPG" has the suffix "JPG" and
    // counts as a JPEG.
    const QString extension = QFileInfo(url.path()).suffix().toLower();
    return extension == QLatin1String("jpg") || extension == QLatin1String("jpeg");
}

// Nothing new was written: every file was already optimal or clean.
MediaStatusBanner allOptimalBanner(int count, bool isStripOnly)
{
    const auto counted = [count](const QString& key) {
        return LocalizedText::format(key, {LocalizedText::integer(count)});
    };
    if (isStripOnly) {
        const LocalizedText subtitle(BRIMORA_TEXT("No new file was created because image metadata is already clean."));
        // One image has a wording of its own without a number, so the counted text is used for the
        // other counts.
        if (count == 1)
            return {LocalizedText(BRIMORA_TEXT("Image has no embedded metadata")), subtitle, true};
        return {counted(BRIMORA_TEXT("%d images have no embedded metadata")), subtitle, true};
    }
    if (count == 1)
        return {LocalizedText(BRIMORA_TEXT("Image is already at maximum optimization")),
                LocalizedText(BRIMORA_TEXT("No new file was created because size cannot be reduced further.")), true};
    return {counted(BRIMORA_TEXT("%d images are already at maximum optimization")),
            LocalizedText(BRIMORA_TEXT("No new files were created because sizes cannot be reduced further.")), true};
}

} // namespace

OptimizeStartLabel optimizeStartLabel(ImageOptimization::Mode mode, qsizetype fileCount, const LocalizationCenter& l10n)
{
    if (mode == ImageOptimization::Mode::stripMetadataOnly)
        return {countText(l10n, BRIMORA_TEXT("Strip Metadata from %n Image(s)"), qint64(fileCount)),
                QStringLiteral("shield.lefthalf.filled")};
    return {countText(l10n, BRIMORA_TEXT("Optimize %n Image(s)"), qint64(fileCount)),
            QStringLiteral("sparkles")};
}

// Decides from two counts. With 3 skipped and 0 written the banner says nothing was needed; with 2
// written and 1 skipped it sums up the 2 and mentions the 1 in the subtitle; with 0 and 0 the
// default outcome comes back.
OptimizeBatchOutcome optimizeBatchOutcome(const MetadataCleanBatchTracker::Totals& totals, bool isStripOnly,
                                          const QList<ResultFile>& outputs)
{
    OptimizeBatchOutcome outcome;
    const int skipped = totals.alreadyCleanCount;
    const int written = totals.cleanedCount;
    if (skipped >= 1 && written == 0) {
        outcome.setsBanner = true;
        outcome.banner = allOptimalBanner(skipped, isStripOnly);
        outcome.toast = outcome.banner;
        outcome.toastSymbol = QStringLiteral("checkmark.seal.fill");
        return outcome;
    }
    // Nothing written and nothing skipped: setsBanner stays false and there is no toast, so the
    // caller leaves the page as it is.
    if (written < 1)
        return outcome;

    outcome.reveal = totals.createdURLs;
    // The saved size appears only when optimizing; a strip-only title gives just the count.
    const LocalizedText title =
        isStripOnly ? LocalizedText::count(BRIMORA_TEXT("Stripped metadata from %n image(s)"), qint64(written))
                    : LocalizedText::count(BRIMORA_TEXT("Optimized %n image(s) · Saved %@"), written,
                                           {LocalizedText::verbatim(
                                               sharedByteCountFormatter().string(totals.totalSavedBytes))});
    std::vector<LocalizedText> parts;
    if (!totals.categories.isEmpty())
        parts.push_back(MetadataAuditReport::removedText(totals.categories));
    if (skipped >= 1)
        parts.push_back(LocalizedText::count(isStripOnly ? BRIMORA_TEXT("Skipped %n already-clean image(s)")
                                                         : BRIMORA_TEXT("Skipped %n already-optimal image(s)"),
                                             skipped));
    // With neither removed categories nor skipped files the subtitle is absent, not an empty text,
    // and the symbol test below depends on that.
    const std::optional<LocalizedText> subtitle =
        parts.empty() ? std::nullopt : std::optional(LocalizedText::joined(std::move(parts), QStringLiteral(" · ")));
    // The card names the files written: those the batch made, not inputs kept as they were.
    QList<ResultFile> created;
    for (const ResultFile& file : outputs)
        if (totals.createdURLs.contains(file.url))
            created.append(file);
    outcome.setsBanner = true;
    outcome.banner = MediaStatusBanner{title, subtitle, false, resultFileURLs(created), resultFilesLine(created, subtitle)};
    // Sets a symbol just for a plain optimize result without a subtitle; in the other cases the
    // banner keeps its default.
    if (!isStripOnly && !subtitle)
        outcome.banner->symbol = QStringLiteral("checkmark.circle.fill");
    // Built anew without the file URLs and the files line, which belong to the card.
    outcome.toast = MediaStatusBanner{title, subtitle, false};
    outcome.toastSymbol = isStripOnly ? QStringLiteral("shield.checkmark.fill") : QStringLiteral("checkmark.circle.fill");
    return outcome;
}

OptimizeImagesStore::OptimizeImagesStore(ToastPresenter toast, QObject* parent)
    : QObject(parent), toast_(std::move(toast))
{
    // An empty presenter is replaced here, so toast_ can be called later without a check.
    if (!toast_) {
        toast_ = [](const MediaStatusBanner& toast, const QString& symbol) {
            StudioToastOptions options;
            options.duration = 4.5;
            StudioToastController::shared().show(toast.title, toast.subtitle, symbol,
                                                 ToolTheme::forKey(ToolThemeKey::optimizeImages), options);
        };
    }
}

OptimizeImagesStore& OptimizeImagesStore::shared()
{
    // Created on the first call and not deleted, so no destructor of the store runs while the
    // program's statics are torn down.
    static OptimizeImagesStore* store = new OptimizeImagesStore;
    return *store;
}

void OptimizeImagesStore::setFiles(const QList<QUrl>& files)
{
    // The comparison includes order, so the same files in a different order count as a change and
    // clear the banner.
    if (files == files_)
        return;
    // Stored before the signal, so listeners read the new queue; the old banner is still set while
    // they run.
    files_ = files;
    Q_EMIT filesChanged();
    setLastStatusBanner(std::nullopt);
}

void OptimizeImagesStore::setOptimization(const ImageOptimization& optimization)
{
    if (optimization == optimization_)
        return;
    optimization_ = optimization;
    Q_EMIT optimizationChanged();
}

bool OptimizeImagesStore::showsQualitySlider() const
{
    switch (optimization_.mode) {
    case ImageOptimization::Mode::stripMetadataOnly: return false;
    case ImageOptimization::Mode::smallerJPEG: return true;
    // False for an empty queue, as any_of finds nothing, so lossless mode starts without the
    // slider.
    case ImageOptimization::Mode::losslessPNG: return std::any_of(files_.begin(), files_.end(), isJPEGFile);
    }
    return false;
}

void OptimizeImagesStore::setLastStatusBanner(const std::optional<MediaStatusBanner>& banner)
{
    if (banner == lastStatusBanner_)
        return;
    lastStatusBanner_ = banner;
    Q_EMIT lastStatusBannerChanged();
}

void OptimizeImagesStore::handleInitialFiles(const QList<QUrl>& files, const std::optional<QUuid>& revision)
{
    // Keeps a repeated hand-over from replacing a queue that the user has edited since it was
    // first applied.
    if (!revision || revision == lastHandledRevision_)
        return;
    // Recorded before setFiles() emits, so a listener that comes back here with the same revision
    // returns at once.
    lastHandledRevision_ = revision;
    if (!files.isEmpty())
        setFiles(files);
}

Job* OptimizeImagesStore::startBatch(JobEngine& engine, const LocalizationCenter& l10n)
{
    // The job works on these copies, so changing the page during the run affects the next batch
    // only.
    const ImageOptimization settings = optimization_;
    const QList<QUrl> files = files_;
    // Shared by the worker and the closure that presents the result, so it lives until the last of
    // them is gone.
    auto tracker = std::make_shared<MetadataCleanBatchTracker>();
    // Cleared before the submission, so the previous batch's result is gone even when no job comes
    // back.
    setLastStatusBanner(std::nullopt);
    const QString title = optimizeStartLabel(settings.mode, files.size(), l10n).text;
    Job* job = engine.submitBatch(
        title, ToolID::optimizeImages, files,
        [](const QUrl& input) { return QFileInfo(input.toLocalFile()).fileName(); }, std::nullopt, false, true,
        withMemoryBudget(decodedImageBytes,
                         [settings, tracker](const QUrl& input, const JobContext& context) -> JobEngine::WorkResult {
                             auto result = settings.optimize(input, context);
                             // A failed file passes its error on and is not recorded, so the
                             // totals leave it out.
                             if (!result)
                                 return std::unexpected(result.error());
                             // Recorded before the result is returned, so an output the worker has
                             // handed back is already in the totals.
                             tracker->record(result->batchRecord());
                             return QList<Artifact>{result->artifact};
                         }));
    if (job)
        presentBatchResult(job, tracker, settings.mode == ImageOptimization::Mode::stripMetadataOnly, engine);
    return job;
}

// The closure keeps a reference to engine, so the engine must still be there when the job ends.
void OptimizeImagesStore::presentBatchResult(Job* job, const std::shared_ptr<MetadataCleanBatchTracker>& tracker,
                                             bool isStripOnly, JobEngine& engine)
{
    // Runs once the job has ended; the store outlives the page, so leaving it changes nothing.
    const auto present = [this, tracker, isStripOnly, &engine](const Job& ended) {
        // A job that ended in another way shows no toast and reveals nothing; the banner keeps the
        // state startBatch() cleared it to, unless something else has set it.
        if (ended.state().kind() != Job::State::Kind::completed)
            return;
        const OptimizeBatchOutcome outcome =
            optimizeBatchOutcome(tracker->totals(), isStripOnly, resultFiles(ended.outputs()));
        if (!outcome.reveal.isEmpty())
            engine.revealInFileManager(outcome.reveal, false);
        if (outcome.setsBanner)
            setLastStatusBanner(outcome.banner);
        if (outcome.toast)
            toast_(*outcome.toast, outcome.toastSymbol);
    };
    whenJobEnds(job, this, present);
}
