/*
 * Submits batches to the job engine and turns what a completed one left behind into a banner, a
 * toast and, after a strip run, a reveal in the file manager. The function run for an item and the
 * handler run at the end share a tracker and an outputs record: items write to them, the handler
 * reads them. Both batch starters clear the old banner, submit, mark the tab as running and then
 * register the summary, and they stop after submitting if they got no job.
 */
#include "video/converter/pages/VideoToolView.h"

#include "framework/ToolIDs.h"
#include "framework/jobs/Job.h"
#include "framework/jobs/JobEngine.h"
#include "framework/jobs/WhenJobEnds.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/metadata/VideoMetadataAudit.h"
#include "tools/metadata/VideoMetadataCleaner.h"
#include "video/converter/store/VideoToolModule.h"

#include <QFileInfo>

// The page's runs: the shared batch with its metadata audit, the lossless strip
// batch, and the summaries that follow them. They reach the page's services
// through a RunContext, not the page, so they finish after the page has gone.

namespace {

QString itemName(const QUrl& input) { return QFileInfo(input.toLocalFile()).fileName(); }

const QString kRemovedSymbol = QStringLiteral("shield.checkmark.fill");
const QString kDoneSymbol = QStringLiteral("checkmark.circle.fill");

} // namespace

void VideoToolView::present(const RunContext& run, const Summary& summary)
{
    // runSummary leaves this list empty, so only a strip run that created files opens the file
    // manager.
    if (!summary.reveal.isEmpty())
        run.engine.revealInFileManager(summary.reveal, false);
    // The banner goes through the store and not to a widget: a page that is open redraws its card
    // from the store's signal, and without a page nothing is touched.
    run.store.runs().setLastStatusBanner(summary.banner);
    if (run.toast)
        run.toast(summary.banner, summary.symbol, VideoToolView::summarySeconds);
}

void VideoToolView::holdTabWhileRunning(const RunContext& run, VideoSuiteTab tab, Job* job)
{
    if (!job)
        return;
    run.store.runs().beginTabRun(tab);
    // The reference is bound to the store itself, not to run, which may be gone by the time the
    // job ends. The handler does not look at the job's state, so a failed or cancelled run
    // releases its tab as well.
    whenJobEnds(job, &run.store, [&store = run.store, tab](const Job&) { store.runs().endTabRun(tab); });
}

std::optional<VideoToolView::Summary> VideoToolView::runSummary(VideoSuiteTab tab, const LocalizedText& title,
                                                                const QList<VideoRunOutputs::File>& files,
                                                                const QList<MetadataCategory>& removed)
{
    // A run that recorded no output gets no banner and no toast.
    if (files.isEmpty())
        return std::nullopt;
    StatusBanner banner{title, std::nullopt, false, tab, VideoRunOutputs::urls(files), std::nullopt, std::nullopt};
    // The banner gets a symbol of its own only when nothing was removed. Otherwise it is left
    // unset, and the shield goes to the toast alone.
    if (removed.isEmpty()) {
        banner.symbol = kDoneSymbol;
    } else {
        banner.subtitle = MetadataAuditReport::removedText(removed);
    }
    // The subtitle already says what went; the file line does not say it again.
    banner.filesLine = VideoRunOutputs::line(files, banner.subtitle);
    return Summary{banner, removed.isEmpty() ? kDoneSymbol : kRemovedSymbol, {}};
}

std::optional<VideoToolView::Summary> VideoToolView::metadataStripSummary(
    const MetadataCleanBatchTracker::Totals& totals, const QList<VideoRunOutputs::File>& files)
{
    const int cleaned = totals.cleanedCount;
    const int alreadyClean = totals.alreadyCleanCount;
    // Nothing cleaned has two meanings: with no already-clean videos either there is nothing to
    // report, while otherwise the banner is marked all clean and lists no files.
    if (cleaned == 0) {
        if (alreadyClean == 0)
            return std::nullopt;
        const LocalizedText title =
            alreadyClean == 1 ? LocalizedText(BRIMORA_TEXT("Video has no container metadata"))
                              : LocalizedText::format(BRIMORA_TEXT("%d videos have no container metadata"),
                                                      {LocalizedText::integer(alreadyClean)});
        const StatusBanner banner{
            title, LocalizedText(BRIMORA_TEXT("No new file was created because container metadata is already clean.")),
            true, VideoSuiteTab::convert, {}, std::nullopt, std::nullopt};
        return Summary{banner, QStringLiteral("checkmark.seal.fill"), {}};
    }
    // Two videos cleaned and one skipped give a title that counts two and a subtitle that joins
    // the removed categories with the note on the skipped one. If neither part applies, the
    // general sentence below stands in.
    std::vector<LocalizedText> parts;
    if (!totals.categories.isEmpty())
        parts.push_back(MetadataAuditReport::removedText(totals.categories));
    if (alreadyClean >= 1)
        parts.push_back(LocalizedText::count(BRIMORA_TEXT("Skipped %n already-clean video(s)"), alreadyClean));
    const LocalizedText subtitle = parts.empty() ? LocalizedText(BRIMORA_TEXT("Removed embedded metadata"))
                                                 : LocalizedText::joined(std::move(parts), QStringLiteral(" · "));
    // The already-clean inputs wrote nothing: only the created files are named.
    QList<VideoRunOutputs::File> created;
    for (const VideoRunOutputs::File& file : files)
        if (totals.createdURLs.contains(file.url))
            created.append(file);
    const StatusBanner banner{LocalizedText::count(BRIMORA_TEXT("Stripped metadata from %n video(s)"), cleaned),
                              subtitle,
                              false,
                              VideoSuiteTab::convert,
                              VideoRunOutputs::urls(created),
                              VideoRunOutputs::line(created, subtitle),
                              std::nullopt};
    // The reveal list holds the created files only, so inputs that were already clean are not
    // brought up.
    return Summary{banner, kRemovedSymbol, totals.createdURLs};
}

VideoToolView::Submitted VideoToolView::runVideoBatch(const RunContext& run, VideoSuiteTab tab, const QString& title,
                                                      const LocalizedText& completionNote, const QList<QUrl>& inputs,
                                                      bool stripMetadata, ItemWork work)
{
    // The runs that make a movie of a movie: their card says when one came out larger.
    const bool comparesSizes = tab != VideoSuiteTab::audio && tab != VideoSuiteTab::gif;
    // Held by shared pointers because the item function and the end handler both outlive this
    // call, and the caller gets the tracker too.
    auto tracker = std::make_shared<MetadataCleanBatchTracker>();
    auto outputs = std::make_shared<VideoRunOutputs>();
    // Cleared before submitting, so the result of the last run does not stand beside the new one.
    // If no job comes back, it stays cleared.
    run.store.runs().setLastStatusBanner(std::nullopt);
    JobEngine::PerItem perItem = [stripMetadata, comparesSizes, work = std::move(work), tracker, outputs](
                                     const QUrl& input, const JobContext& context) -> JobEngine::WorkResult {
        // The input's metadata is read before the work: its output carries none.
        const MetadataAuditReport audit =
            stripMetadata ? auditVideoMetadata(input.toLocalFile()) : MetadataAuditReport::empty();
        std::expected<Artifact, JobError> artifact = work(input, context);
        // A failed item leaves before either record is written, so it counts neither as cleaned
        // nor as an output.
        if (!artifact)
            return std::unexpected(artifact.error());
        // A work that kept its input as it is removed nothing from it.
        if (stripMetadata && artifact->url != input)
            tracker->recordCleaned(audit.categories, audit.itemCount, 0, artifact->url);
        // Unlike the tracker, the outputs are also told of an item whose work returned its input
        // unchanged.
        outputs->record(*artifact, comparesSizes ? std::optional(input) : std::nullopt);
        return QList<Artifact>{*artifact};
    };
    Job* job = run.engine.submitBatch(title, ToolID::convertVideo, inputs, itemName, std::nullopt, std::nullopt, true,
                                      std::move(perItem));
    // Nothing below may see a null job: there would be no end to wait for.
    if (!job)
        return {job, tracker};
    holdTabWhileRunning(run, tab, job);
    // The context and both pointers are captured by value, since the names they come from end with
    // this call.
    whenJobEnds(job, &run.store, [run, tracker, outputs, tab, completionNote](const Job& ended) {
        // A batch that ended in another state shows no summary, even if some of its items had
        // finished.
        if (ended.state().kind() != Job::State::Kind::completed)
            return;
        if (const auto summary = runSummary(tab, completionNote, outputs->files(), tracker->totals().categories))
            present(run, *summary);
    });
    return {job, tracker};
}

VideoToolView::Submitted VideoToolView::startConversion(const RunContext& run)
{
    const VideoOperation operation = run.store.settings().operation();
    const QList<QUrl> files = run.store.queue().files();
    const QString format = toString(operation.format).toUpper();
    const QString title = formatText(countText(run.l10n, QStringLiteral("Convert %n Video(s) to %@"), files.size()),
                                     {format});
    const LocalizedText note = LocalizedText::count(BRIMORA_TEXT("Converted %n video(s)"), files.size());
    // The strip choice is taken from the same copy the lambda runs, so the metadata audit and the
    // work cannot disagree.
    return runVideoBatch(run, VideoSuiteTab::convert, title, note, files, operation.stripMetadata,
                         [operation](const QUrl& input, const JobContext& context) {
                             return operation.run(input, context);
                         });
}

VideoToolView::Submitted VideoToolView::startMetadataStrip(const RunContext& run, const QList<QUrl>& files)
{
    // Returning before the banner is cleared leaves the last result standing when there is nothing
    // to strip.
    if (files.isEmpty())
        return {};
    auto tracker = std::make_shared<MetadataCleanBatchTracker>();
    auto outputs = std::make_shared<VideoRunOutputs>();
    run.store.runs().setLastStatusBanner(std::nullopt);
    const QString title = countText(run.l10n, QStringLiteral("Strip Metadata from %n Video(s)"), files.size());
    Job* job = run.engine.submitBatch(
        title, ToolID::convertVideo, files, itemName, std::nullopt, false, true,
        [tracker, outputs](const QUrl& input, const JobContext& context) -> JobEngine::WorkResult {
            // No audit is read beforehand, as runVideoBatch does, because the cleaner's result
            // itself goes to the tracker.
            std::expected<MetadataCleanResult, JobError> result = cleanVideoMetadata(input, context);
            if (!result)
                return std::unexpected(result.error());
            tracker->record(*result);
            // Already-clean inputs are recorded here as well; metadataStripSummary filters them
            // out by the tracker's created URLs. No input is passed, so no sizes are compared.
            outputs->record(result->artifact);
            return QList<Artifact>{result->artifact};
        });
    if (!job)
        return {job, tracker};
    holdTabWhileRunning(run, VideoSuiteTab::convert, job);
    whenJobEnds(job, &run.store, [run, tracker, outputs](const Job& ended) {
        if (ended.state().kind() != Job::State::Kind::completed)
            return;
        // The totals are read only now, when the items have finished writing to them.
        if (const auto summary = metadataStripSummary(tracker->totals(), outputs->files()))
            present(run, *summary);
    });
    return {job, tracker};
}
