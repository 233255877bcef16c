// The video quick actions: MP4 · HEVC, about 25 MB and the sound as M4A, one
// converter operation per file, and the converted card of the first two.
#include "tools/dropshelf/QuickVideoActions.h"

#include "framework/ToolIDs.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/dropshelf/DropShelfFiles.h"
#include "tools/dropshelf/QuickDropFileActions.h"
#include "tools/dropshelf/QuickDropImageResults.h"
#include "tools/metadata/VideoMetadataAudit.h"
#include "video/converter/AudioExtractOperation.h"
#include "video/converter/SubtitleOperations.h"
#include "video/converter/VideoTargetCompressOperation.h"
#include "video/converter/VideoToGIFOperation.h"
#include "video/engine/EditSegments.h"
#include "framework/movie/VideoOperation.h"

#include <QFileInfo>

std::optional<QuickDropResult> makeVideoConvertResult(const QList<Artifact>& outputs,
                                                      const MetadataCleanBatchTracker::Totals& totals,
                                                      const std::optional<QString>& title,
                                                      const QuickActionContext& context,
                                                      const QList<ResultFile>& recorded,
                                                      const std::optional<LocalizedText>& whatWouldShrinkIt)
{
    // Outputs that are not files are dropped first. With none left the builder returns nothing,
    // which leaves the shelf's stage as it is; past this point files.first() is valid.
    const QList<Artifact> files = fileArtifacts(outputs);
    if (files.isEmpty())
        return std::nullopt;
    QuickDropResult result = quickActionResultBase(context, files);
    result.title = title ? *title : localized(BRIMORA_TEXT("Complete"));
    // The name of a single file is only a first choice: the test below replaces it with the
    // output's note when the output is one of the inputs. With several files the summary is built
    // from their count, whatever their notes say.
    result.summary = files.size() == 1 ? QFileInfo(files.first().url->toLocalFile()).fileName()
                                       : filesReadySummary(files.size());
    // A compression that kept its input says why, in the output's note.
    if (files.size() == 1 && context.inputs.contains(*files.first().url) && files.first().note)
        result.summary = *files.first().note;
    result.symbol = QStringLiteral("film.stack");
    result.removedCategories = totals.categories;
    result.files = recorded;
    // Handed through as given; of the presets here only the HEVC conversion supplies a hint.
    result.whatWouldShrinkIt = whatWouldShrinkIt;
    return result;
}

std::optional<QuickDropResult> makeSubtitleResult(const QList<Artifact>& outputs, const QString& extension,
                                                  const QuickActionContext& context)
{
    const QList<Artifact> files = fileArtifacts(outputs);
    if (files.isEmpty())
        return std::nullopt;
    QuickDropResult result = quickActionResultBase(context, files);
    // The file count settles %n and the wording around it first, then formatText puts the format
    // in %@. It counts the subtitle files made, so two SRT files fill in 2 and SRT.
    result.title = formatText(countText(LocalizationCenter::shared(), BRIMORA_TEXT("Generated %@ for %n file(s)"),
                                        files.size()),
                              {extension});
    const std::optional<QString>& note = files.first().note;
    // The note speaks for one output, so it is used only when there is exactly one file. An empty
    // note counts as none and gives way to the file name.
    if (files.size() != 1)
        result.summary = filesReadySummary(files.size());
    else if (note && !note->isEmpty())
        result.summary = *note;
    else
        result.summary = QFileInfo(files.first().url->toLocalFile()).fileName();
    result.symbol = QStringLiteral("captions.bubble.fill");
    return result;
}

void QuickVideoActions::startSubtitleJob(SubtitleExportFormat format, VideoFileOperation generate,
                                         const QuickActionContext& context)
{
    const QString extension = toString(format).toUpper();
    QuickJobDisplay display{localized(BRIMORA_TEXT("Subtitles")),
                            extension,
                            QStringLiteral("captions.bubble.fill"),
                            context.theme,
                            ToolID::convertVideo,
                            context.previousSession,
                            context.openInStudio,
                            {}};
    // The builder owns copies of the extension and the context, since it runs when the job has
    // ended and this call's references may be gone by then.
    display.resultBuilder = [extension, context](const Job& job) {
        return makeSubtitleResult(job.outputs(), extension, context);
    };
    // generate is called for each input file from a copy kept in the work. Its single artifact
    // becomes a list of one, and its error is returned as that file's result.
    jobs_.startQuickBatchJob(display, display.title + QStringLiteral(" · ") + extension, context.inputs, std::nullopt,
                       [generate](const QUrl& input, const JobContext& job) -> JobEngine::WorkResult {
                           std::expected<Artifact, JobError> artifact = generate(input, job);
                           if (!artifact)
                               return std::unexpected(artifact.error());
                           return QList<Artifact>{*artifact};
                       });
}

void QuickVideoActions::startVideoPresetJob(QuickDropPresetKind kind, const QuickActionContext& context)
{
    // The card of a conversion counts the files it was given, failed ones too.
    const auto titled = [count = qint64(context.inputs.size())](const QString& key) {
        return std::optional(countText(LocalizationCenter::shared(), key, count));
    };
    // The operations are local to their case, so each lambda captures its operation by value and
    // can run it after this function has returned. The lambdas also bring differently typed
    // operations to the one VideoFileOperation signature that startVideoConvertJob takes.
    switch (kind) {
    case QuickDropPresetKind::videoMP4HEVC: {
        VideoOperation operation;
        operation.format = VideoOperation::Format::mp4;
        operation.codec = VideoOperation::Codec::hevc;
        operation.resolution = VideoOperation::Resolution::original;
        operation.stripMetadata = true;
        // HEVC makes most movies smaller, not all: a grown one is pointed to the compression preset.
        return startVideoConvertJob(true, titled(BRIMORA_TEXT("Converted %n video(s)")),
                                    [operation](const QUrl& input, const JobContext& job) { return operation.run(input, job); },
                                    context, LocalizedText(BRIMORA_TEXT("Compress ≤ 25 MB makes it smaller")));
    }
    // No hint on what would shrink the file is passed in this case, since this is the very
    // compression that the HEVC card points to.
    case QuickDropPresetKind::videoCompress25MB: {
        VideoTargetCompressOperation operation;
        operation.targetMegabytes = 25.0;
        operation.format = VideoOperation::Format::mp4;
        operation.codec = VideoOperation::Codec::hevc;
        operation.keepAudio = true;
        operation.maxHeightOverride = std::nullopt;
        operation.stripMetadata = true;
        return startVideoConvertJob(true, titled(BRIMORA_TEXT("Compressed %n video(s)")),
                                    [operation](const QUrl& input, const JobContext& job) { return operation.run(input, job); },
                                    context);
    }
    // With hasResult false no result builder is installed and no metadata audit is run, so the
    // missing title is never asked for. The GIF case works the same way.
    case QuickDropPresetKind::videoExtractM4A: {
        AudioExtractOperation operation;
        operation.format = AudioExtractFormat::m4a;
        operation.aacBitrateKbps = 192;
        return startVideoConvertJob(false, std::nullopt,
                                    [operation](const QUrl& input, const JobContext& job) { return operation.run(input, job); },
                                    context);
    }
    case QuickDropPresetKind::videoToGIF: {
        const VideoToGIFOperation operation{int(VideoGIFWidth::standard), 12, 0, std::nullopt, 360};
        return startVideoConvertJob(
            false, std::nullopt,
            [operation](const QUrl& input, const JobContext& job) { return operation.exportVideoAsGIF(input, job); },
            context);
    }
    // Video and audio share one path for SRT: the kind of input makes no difference to the
    // subtitle preset.
    case QuickDropPresetKind::videoGenerateSRT:
    case QuickDropPresetKind::audioGenerateSRT:
        return startSubtitlePresetJob(SubtitleExportFormat::srt, context);
    case QuickDropPresetKind::audioGenerateVTT:
        return startSubtitlePresetJob(SubtitleExportFormat::vtt, context);
    case QuickDropPresetKind::audioExtractTXT:
        return startSubtitlePresetJob(SubtitleExportFormat::txt, context);
    // A kind that has no job here starts nothing and opens the studio instead. openInStudio must
    // be set in that case, because calling an empty std::function throws.
    default:
        context.openInStudio();
        return;
    }
}

// Speech in the user's language when this computer has its model, else in one it has (Auto's rule).
void QuickVideoActions::startSubtitlePresetJob(SubtitleExportFormat format, const QuickActionContext& context)
{
    // Only the format varies between the SRT, VTT and TXT presets. The operation is copied into
    // the lambda, so it outlives this function and serves every file of the batch.
    const VideoSubtitleOperation operation{SubtitleLanguage::system, format};
    startSubtitleJob(
        format, [operation](const QUrl& input, const JobContext& job) { return operation.generateSubtitles(input, job); },
        context);
}

void QuickVideoActions::startVideoConvertJob(bool hasResult, const std::optional<QString>& resultTitle,
                                             VideoFileOperation operation, const QuickActionContext& context,
                                             const std::optional<LocalizedText>& whatWouldShrinkIt)
{
    // The per-file work fills the tracker and recorder, and the result builder reads them when the
    // job has ended. Shared ownership keeps both alive for whichever closure goes last, after this
    // function has returned.
    auto tracker = std::make_shared<MetadataCleanBatchTracker>();
    auto recorder = std::make_shared<ResultFileRecorder>();
    const QString presetTitle = localized(context.preset.titleKey);
    QuickJobDisplay display{localized(BRIMORA_TEXT("Video Studio")),
                            presetTitle,
                            QStringLiteral("film.stack"),
                            context.theme,
                            ToolID::convertVideo,
                            context.previousSession,
                            context.openInStudio,
                            {}};
    // Without a builder the runner finishes the job on its own, with no card from
    // makeVideoConvertResult. With one, totals and files are asked for inside the builder and not
    // at capture time, when both are still empty.
    if (hasResult)
        display.resultBuilder = [tracker, recorder, resultTitle, context, whatWouldShrinkIt](const Job& job) {
            return makeVideoConvertResult(job.outputs(), tracker->totals(), resultTitle, context, recorder->files(),
                                          whatWouldShrinkIt);
        };
    jobs_.startQuickBatchJob(display, display.title + QStringLiteral(" · ") + presetTitle, context.inputs, std::nullopt,
                       [tracker, recorder, hasResult, operation](const QUrl& input, const JobContext& job) -> JobEngine::WorkResult {
                           // Read first: the output no longer carries what the input did.
                           const MetadataAuditReport report =
                               hasResult ? auditVideoMetadata(input.toLocalFile()) : MetadataAuditReport{};
                           std::expected<Artifact, JobError> artifact = operation(input, job);
                           // A failed file returns before the tracker and recorder are touched, so
                           // the card's removed categories and recorded files come from successful
                           // outputs alone, although its title counts every input.
                           if (!artifact)
                               return std::unexpected(artifact.error());
                           // A kept input (a compression that could not shrink it) lost nothing.
                           if (hasResult && artifact->url != input)
                               tracker->recordCleaned(report.categories, report.itemCount, 0, artifact->url);
                           // Kept inputs are recorded as well, each output next to the input it
                           // came from. This runs even when hasResult is false and no builder will
                           // read it.
                           recorder->record(*artifact, input);
                           return QList<Artifact>{*artifact};
                       });
}
