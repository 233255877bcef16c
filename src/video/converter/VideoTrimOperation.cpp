#include "video/converter/VideoTrimOperation.h"

#include "tools/metadata/VideoMetadataAudit.h"
#include "tools/metadata/VideoMetadataEngine.h"
#include "video/converter/VideoPipeline.h"

#include <QFileInfo>

#include <cmath>

namespace {

const QString kTrimSuffix = QStringLiteral("-trimmed");
constexpr VideoTrimMode kModes[] = {VideoTrimMode::passthrough, VideoTrimMode::reencode};
constexpr double kTimescale = 600.0;

double mediaTime(double seconds) { return double(std::llround(seconds * kTimescale)) / kTimescale; }

struct ExportChoice {
    MovieExportPreset preset;
    MovieFileType type;
};

ExportChoice reencodeChoice(const VideoTrimOperation& trim)
{
    return {exportPreset(trim.codec, VideoOperation::Resolution::original), movieFileType(trim.format)};
}

// Copying wins whenever a container takes the source's streams as they are: the
// one the input already is (a .mov stays a .mov), else the chosen format's, else QuickTime.
ExportChoice exportChoice(const VideoTrimOperation& trim, const QString& path)
{
    if (trim.mode == VideoTrimMode::reencode)
        return reencodeChoice(trim);
    const auto probe = MovieExportSession::make(path, MovieExportPreset::passthrough);
    if (!probe)
        return reencodeChoice(trim);
    const bool isMOV = QFileInfo(path).suffix().compare(QLatin1String("mov"), Qt::CaseInsensitive) == 0;
    const MovieFileType preferred = isMOV ? MovieFileType::mov : movieFileType(trim.format);
    const QList<MovieFileType>& supported = (*probe)->supportedFileTypes();
    if (supported.contains(preferred))
        return {MovieExportPreset::passthrough, preferred};
    if (supported.contains(MovieFileType::mov))
        return {MovieExportPreset::passthrough, MovieFileType::mov};
    return reencodeChoice(trim);
}

} // namespace

QString toString(VideoTrimMode mode)
{
    return mode == VideoTrimMode::reencode ? QStringLiteral("reencode") : QStringLiteral("passthrough");
}

std::optional<VideoTrimMode> videoTrimModeFromString(const QString& text)
{
    for (VideoTrimMode mode : kModes) {
        if (toString(mode) == text)
            return mode;
    }
    return std::nullopt;
}

const QList<VideoTrimMode>& allVideoTrimModes()
{
    static const QList<VideoTrimMode> list(std::begin(kModes), std::end(kModes));
    return list;
}

MovieTimeRange VideoTrimOperation::cutRange(std::optional<double> durationSeconds) const
{
    const double length = durationSeconds.value_or(1.0);
    const double d = std::isnan(length) ? minimumLength : std::max(length, minimumLength);
    double start = std::isnan(startSeconds) || startSeconds < 0 ? 0.0 : startSeconds;
    start = std::min(start, d - minimumLength);
    double end = std::isnan(endSeconds) ? start + minimumLength : std::max(endSeconds, start + minimumLength);
    end = std::min(end, d);
    start = mediaTime(start);
    end = mediaTime(end);
    return {start, end - start};
}

std::expected<Artifact, JobError> VideoTrimOperation::trimVideo(const QUrl& input, const JobContext& context) const
{
    if (context.isCancelled())
        return std::unexpected(JobError::cancelled());
    std::optional<MetadataAuditReport> inputReport;
    if (stripMetadata)
        inputReport = auditVideoMetadata(input.toLocalFile());
    const auto asset = loadVideoAsset(input);
    if (!asset)
        return std::unexpected(asset.error());

    const MovieTimeRange cut = cutRange(asset->duration);
    const ExportChoice choice = exportChoice(*this, asset->path);
    auto output = context.makeOutput(input, kTrimSuffix, fileExtension(choice.type));
    if (!output)
        return std::unexpected(output.error());

    // A copy from the very start with metadata to drop is one lossless pass.
    if (choice.preset == MovieExportPreset::passthrough && stripMetadata && cut.start == 0.0) {
        const auto done = VideoMetadataEngine::remuxVideoLossless(asset->path, output->path(), choice.type, cut,
                                                                  context.onProgress, context.stopToken);
        if (!done)
            return std::unexpected(done.error());
        if (context.isCancelled())
            return std::unexpected(JobError::cancelled());
        return finishVideoOutput(*output, inputReport, context);
    }

    auto session = MovieExportSession::make(asset->path, choice.preset);
    if (!session)
        return std::unexpected(JobError::failure(VideoOperation::Failure::unsupportedPreset()));
    (*session)->setTimeRange(cut);
    (*session)->setShouldOptimizeForNetworkUse(true);
    if (stripMetadata)
        (*session)->setMetadata(QList<MovieMetadataItem>{});
    if (auto exported = exportWithProgress(**session, *output, choice.type, context); !exported)
        return std::unexpected(exported.error());
    if (stripMetadata) {
        if (auto cleaned = removeLeftoverMetadata(*output, input, kTrimSuffix, choice.type, context); !cleaned)
            return std::unexpected(cleaned.error());
    }
    if (context.isCancelled())
        return std::unexpected(JobError::cancelled());
    return finishVideoOutput(*output, inputReport, context);
}
