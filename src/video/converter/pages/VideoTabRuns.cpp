/*
 * Turns the store's settings and queue into jobs for four of the tabs, and computes the figures
 * their cards show before a run. A start function takes its own copies of the operation and the
 * input files, builds a title and a completion note, and hands both to runVideoBatch with a lambda
 * that holds the operation, so later edits to the settings do not reach a batch already submitted.
 * The GIF estimate and the GIF export share one frame cap, which keeps the shown figures and the
 * run in step.
 */
#include "video/converter/pages/VideoTabRuns.h"

#include "framework/ByteCountFormatter.h"
#include "framework/jobs/JobEngine.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "video/converter/store/VideoToolModule.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGIFFrameCap = 360;

} // namespace

const VideoFileMetadata* inspectedFacts(const VideoInputQueue& queue)
{
    // The returned pointer goes into the queue's own optional, so it holds only until the queue
    // replaces or clears its metadata. Use it at once and do not store it.
    const auto& metadata = queue.inspectedMetadata();
    return metadata && !queue.inspectionError() ? &*metadata : nullptr;
}

std::optional<double> inspectedDuration(const VideoInputQueue& queue)
{
    const VideoFileMetadata* facts = inspectedFacts(queue);
    return facts ? std::optional(facts->durationSeconds) : std::nullopt;
}

const QList<CompressPreset>& compressPresets()
{
    static const QList<CompressPreset> presets{
        {8, BRIMORA_TEXT("8 MB · Discord")},
        {25, BRIMORA_TEXT("25 MB · Email / Slack")},
        {50, BRIMORA_TEXT("50 MB · Zalo")},
        {100, BRIMORA_TEXT("100 MB")},
    };
    return presets;
}

bool isCompressPresetSelected(double targetMegabytes, int presetMegabytes)
{
    // The bound is strict: a target of 8.4 selects the 8 MB preset, 8.5 does not. The presets lie
    // at least 17 MB apart, so no target can select two of them.
    return std::abs(targetMegabytes - presetMegabytes) < 0.5;
}

qint64 roundedMegabytes(double targetMegabytes) { return std::llround(targetMegabytes); }

CompressionPlan inspectedCompressionPlan(const VideoTargetCompressOperation& operation,
                                         const VideoFileMetadata& metadata)
{
    // The stored target passes through compressionTargetMegabytes together with the file's size
    // first, so the plan is not built on the raw setting.
    return makeCompressionPlan(operation.codec, metadata.hasAudio, operation.keepAudio, operation.format, std::nullopt,
                               metadata.durationSeconds,
                               compressionTargetMegabytes(operation.targetMegabytes, metadata.fileSizeBytes),
                               metadata.uprightSize.width(), metadata.uprightSize.height());
}

bool isCompressPresetLargerThanFile(int presetMegabytes, const VideoFileMetadata& metadata)
{
    // A size of zero or less gives false, otherwise every preset would count as larger than a file
    // of unknown size. A preset of exactly the file's size is not larger.
    return metadata.fileSizeBytes > 0 && presetMegabytes * bytesPerMegabyte > double(metadata.fileSizeBytes);
}

QString compressionPlanText(const CompressionPlan& plan, const LocalizationCenter& l10n)
{
    // The values must stand in the order of the placeholders. The bitrate is cut, not rounded, to
    // whole kilobits: 2,499,900 shows as 2499.
    return formatText(l10n.localized(QStringLiteral("Auto plan: %d×%d · %d kbps video · est. %.1f MB")),
                      {qint64(plan.width), qint64(plan.height), qint64(plan.videoBitrate / 1000),
                       plan.estimatedMegabytes});
}

qint64 estimatedGIFByteCount(int width, int height, double fps, double duration)
{
    // A side below 2, zero and negative ones included, counts as one pixel, so the product stays
    // positive.
    const double w = width < 2 ? 1 : width;
    const double h = height < 2 ? 1 : height;
    // NaN and infinity are replaced before the arithmetic, because llround has no defined result
    // for them.
    const double seconds = std::isfinite(duration) ? std::max(duration, 0.2) : 0.2;
    const double rate = std::isfinite(fps) ? std::max(fps, 0.5) : 0.5;
    // Multiplied in this order so the figures match the worked values exactly.
    const double bytes = seconds * (rate * (w * h * 0.22));
    // For example, 480×270 at 10 fps for 4 s is 28,512 bytes a frame and 1,140,480 in all. A 10×10
    // frame at 10 fps for 1 s comes to 220 and is raised to 16,384.
    return std::max<qint64>(std::llround(bytes), 16384);
}

GIFEstimate estimateGIF(VideoGIFWidth width, int fps, const QSizeF& source, double clipLength)
{
    const QSize size = gifPixelSize(int(width), source.width(), source.height());
    // A negative or non-finite length becomes 0, which estimatedGIFByteCount later counts as 0.2
    // s.
    const double length = std::isfinite(clipLength) && clipLength >= 0 ? clipLength : 0;
    const double capped = std::clamp(fps, 4, 24);
    // The 0.2 keeps an empty clip from dividing by zero. At 24 fps a 10 s clip allows 36 and stays
    // at 24, a 30 s clip drops to 360 / 30 = 12, and beyond 720 s the floor of 0.5 takes over.
    const double rate = std::min(capped, std::max(kGIFFrameCap / std::max(length, 0.2), 0.5));
    return {size, rate, estimatedGIFByteCount(size.width(), size.height(), rate, length)};
}

QString gifEstimateText(const GIFEstimate& estimate, const LocalizationCenter& l10n)
{
    return formatText(l10n.localized(QStringLiteral("Est. GIF: %d×%d · %.0f fps · ~%@")),
                      {qint64(estimate.size.width()), qint64(estimate.size.height()), estimate.fps,
                       sharedByteCountFormatter().string(estimate.byteCount)});
}

VideoToGIFOperation gifOperation(const VideoConverterStore& store)
{
    VideoToGIFOperation operation;
    operation.maxWidth = int(store.settings().gifWidth());
    operation.fps = store.settings().gifFPS();
    // The same constant estimateGIF divides by, so a change to the cap reaches the estimate and
    // the export together.
    operation.maxFrames = kGIFFrameCap;
    if (store.settings().gifTrimEnabled() && store.queue().files().size() == 1) {
        // The stored points as they are: the export clamps them to each movie.
        operation.startSeconds = store.settings().gifStart();
        operation.endSeconds = store.settings().gifEnd();
    }
    return operation;
}

VideoTrimOperation quickTrimOperation(const VideoConverterStore& store)
{
    // The range is settled here against the inspected length, or without one while nothing
    // openable is inspected. The GIF run differs: it passes its points on as stored.
    const VideoClipRange range = clipRange(store.settings().trimStart(), store.settings().trimEnd(),
                                           inspectedDuration(store.queue()));
    // The values are matched by position. Format and codec are those of the conversion operation;
    // only the range, the mode and the strip choice are the trim's own.
    return {range.start,
            range.end,
            store.settings().trimMode(),
            store.settings().operation().format,
            store.settings().operation().codec,
            store.settings().trimStripMetadata()};
}

VideoToolView::Submitted startCompression(const VideoToolView::RunContext& run)
{
    const VideoTargetCompressOperation operation = run.store.settings().compressOp();
    const QList<QUrl> files = run.store.queue().files();
    // The count goes in first, then the result serves as the format for the remaining placeholder.
    const QString title =
        formatText(countText(run.l10n, QStringLiteral("Compress %n Video(s) to ~%d MB"), files.size()),
                   {roundedMegabytes(operation.targetMegabytes)});
    const LocalizedText note = LocalizedText::count(BRIMORA_TEXT("Compressed %n video(s)"), files.size());
    return VideoToolView::runVideoBatch(run, VideoSuiteTab::compress, title, note, files, operation.stripMetadata,
                                        [operation](const QUrl& input, const JobContext& context) {
                                            return operation.run(input, context);
                                        });
}

Job* startAudioExtraction(const VideoToolView::RunContext& run)
{
    const AudioExtractOperation operation = run.store.settings().audioOp();
    const QList<QUrl> files = run.store.queue().files();
    const QString title =
        formatText(countText(run.l10n, QStringLiteral("Extract Audio (%@) from %n Video(s)"), files.size()),
                   {toString(operation.format).toUpper()});
    const LocalizedText note = LocalizedText::count(BRIMORA_TEXT("Extracted audio from %n file(s)"), files.size());
    // With stripping off, runVideoBatch reads no metadata and records nothing in the tracker, so
    // only the job is worth returning. It is null when the engine gave none.
    return VideoToolView::runVideoBatch(run, VideoSuiteTab::audio, title, note, files, false,
                                        [operation](const QUrl& input, const JobContext& context) {
                                            return operation.run(input, context);
                                        })
        .job;
}

VideoToolView::Submitted startQuickTrim(const VideoToolView::RunContext& run)
{
    // This must come before first(), which needs a list that is not empty.
    if (run.store.queue().files().isEmpty())
        return {};
    const QUrl file = run.store.queue().files().first();
    const VideoTrimOperation operation = quickTrimOperation(run.store);
    const QString name = QFileInfo(file.toLocalFile()).fileName();
    const QString title = formatText(run.l10n.localized(QStringLiteral("Trim %@")), {name});
    const LocalizedText note = LocalizedText::format(BRIMORA_TEXT("Trimmed %@"), {LocalizedText::verbatim(name)});
    return VideoToolView::runVideoBatch(run, VideoSuiteTab::trim, title, note, {file}, operation.stripMetadata,
                                        [operation](const QUrl& input, const JobContext& context) {
                                            return operation.trimVideo(input, context);
                                        });
}

Job* startGIFExport(const VideoToolView::RunContext& run)
{
    const VideoToGIFOperation operation = gifOperation(run.store);
    const QList<QUrl> files = run.store.queue().files();
    const QString title = countText(run.l10n, QStringLiteral("Export %n Video(s) to GIF"), files.size());
    const LocalizedText note = LocalizedText::count(BRIMORA_TEXT("Exported %n GIF(s)"), files.size());
    // Stripping is off here too, so the summary names no removed metadata and the tracker is
    // dropped.
    return VideoToolView::runVideoBatch(run, VideoSuiteTab::gif, title, note, files, false,
                                        [operation](const QUrl& input, const JobContext& context) {
                                            return operation.exportVideoAsGIF(input, context);
                                        })
        .job;
}
