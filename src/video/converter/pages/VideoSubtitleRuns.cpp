#include "video/converter/pages/VideoSubtitleRuns.h"

#include "framework/jobs/Job.h"
#include "framework/jobs/JobEngine.h"
#include "framework/jobs/WhenJobEnds.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "ui/controls/PlainTextClipboard.h"
#include "video/converter/SubtitleOperations.h"
#include "video/converter/store/VideoToolModule.h"
#include "video/engine/CaptionSubtitles.h"

#include <QFileInfo>

namespace {

QString fileName(const QUrl& url) { return QFileInfo(url.toLocalFile()).fileName(); }

// As the notes of generated subtitle files read.
QString lineCount(const LocalizationCenter& l10n, qsizetype count)
{
    return formatText(l10n.localized(QStringLiteral("%d subtitle line(s)")), {qint64(count)});
}

} // namespace

QString subtitleSymbol()
{
    return QStringLiteral("captions.bubble.fill");
}

QString subtitleFormatTitle(SubtitleExportFormat format) { return toString(format).toUpper(); }

Job* startSubtitleBatch(const VideoToolView::RunContext& run)
{
    const VideoSubtitleOperation operation{run.store.subtitleLanguage(), run.store.subtitleExportFormat()};
    const QList<QUrl> files = run.store.files();
    run.store.setLastStatusBanner(std::nullopt);
    const QString title = formatText(countText(run.l10n, QStringLiteral("Generate %@ for %n File(s)"), files.size()),
                                     {subtitleFormatTitle(operation.format)});
    Job* job = run.engine.submitBatch(
        title, VideoToolModule::toolIDString(), files,
        [operation](const QUrl& input, const JobContext& context) -> JobEngine::WorkResult {
            std::expected<Artifact, JobError> artifact = operation.generateSubtitles(input, context);
            if (!artifact)
                return std::unexpected(artifact.error());
            return QList<Artifact>{*artifact};
        });
    if (!job)
        return nullptr;
    whenJobEnds(job, &run.store, [run, format = operation.format](const Job& ended) {
        if (const auto summary = subtitleBatchSummary(ended, format, run.l10n)) {
            run.store.setLastStatusBanner(summary->banner);
            if (run.toast)
                run.toast(summary->banner, summary->symbol, VideoToolView::summarySeconds);
        }
    });
    return job;
}

std::optional<VideoToolView::Summary> subtitleBatchSummary(const Job& job, SubtitleExportFormat format,
                                                           const LocalizationCenter& l10n)
{
    if (job.state().kind() != Job::State::Kind::completed)
        return std::nullopt;
    const auto written = std::ranges::count_if(job.outputs(), [](const Artifact& a) { return a.url.has_value(); });
    if (written == 0)
        return std::nullopt;
    const QString title =
        formatText(countText(l10n, QStringLiteral("Generated %@ for %n file(s)"), written), {subtitleFormatTitle(format)});
    return VideoToolView::Summary{{title, std::nullopt, false}, subtitleSymbol(), {}};
}

QString transcriptText(const QList<CaptionCue>& cues)
{
    return captionCueTexts(retimeCaptionCues(cues, 0, std::nullopt, 1)).join(QLatin1Char('\n'));
}

void copyTranscript(const VideoToolView::RunContext& run)
{
    const QList<CaptionCue>& cues = run.store.subtitleCues();
    copyPlainTextToClipboard(transcriptText(cues));
    if (run.toast)
        run.toast({run.l10n.localized(QStringLiteral("Copied to Clipboard")),
                   countText(run.l10n, QStringLiteral("Transcript (%n line(s))"), cues.size()), false},
                  QStringLiteral("doc.on.clipboard.fill"), copiedTranscriptToastSeconds);
}

void removeCue(VideoConverterStore& store, const QUuid& id)
{
    QList<CaptionCue> cues = store.subtitleCues();
    if (cues.removeIf([&](const CaptionCue& cue) { return cue.id == id; }) > 0)
        store.setSubtitleCues(cues);
}

std::optional<QUrl> saveSubtitles(const VideoToolView::RunContext& run, SubtitleExportFormat format)
{
    VideoConverterStore& store = run.store;
    if (store.files().isEmpty() || store.subtitleCues().isEmpty())
        return std::nullopt;
    const QList<CaptionCue> cues = store.subtitleCues();
    // One small write on the GUI thread: no job of its own, only its record.
    const std::expected<QUrl, JobError> written = writeSubtitleFile(
        cues, format, store.files().first(), run.engine.outputPolicy(), run.engine.outputLocations());
    if (!written) {
        store.setSubtitleError(written.error().userFacingMessage());
        return std::nullopt;
    }
    const QString name = fileName(*written);
    const QString lines = lineCount(run.l10n, cues.size());
    run.engine.recordCompletedJob(
        formatText(run.l10n.localized(QStringLiteral("Save %@ — %@")), {subtitleFormatTitle(format), name}),
        VideoToolModule::toolIDString(), {*written}, ArtifactKind::file, lines, true);
    const VideoToolView::StatusBanner banner{formatText(run.l10n.localized(QStringLiteral("Saved %@")), {name}), lines,
                                             false};
    store.setLastStatusBanner(banner);
    if (run.toast)
        run.toast(banner, subtitleSymbol(), savedSubtitlesToastSeconds);
    return *written;
}

VideoToolView::Submitted startSubtitleBurnIn(const VideoToolView::RunContext& run)
{
    VideoConverterStore& store = run.store;
    if (store.files().isEmpty())
        return {};
    const QUrl input = store.files().first();
    const QString name = fileName(input);
    const VideoHardsubOperation operation{store.subtitleCues(), store.subtitleStyle(), VideoOperation::Format::mp4,
                                          store.operation().codec, store.subtitleStripMetadata()};
    return VideoToolView::runVideoBatch(
        run, formatText(run.l10n.localized(QStringLiteral("Burn Subtitles (Hardsub) — %@")), {name}),
        formatText(run.l10n.localized(QStringLiteral("Burned subtitles into %@")), {name}), {input},
        operation.stripMetadata, [operation](const QUrl& url, const JobContext& context) {
            return operation.burnInSubtitles(url, context);
        });
}
