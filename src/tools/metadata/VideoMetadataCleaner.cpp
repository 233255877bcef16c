#include "tools/metadata/VideoMetadataCleaner.h"

#include "framework/ContentType.h"
#include "framework/movie/MovieFileType.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/metadata/FileActionError.h"
#include "tools/metadata/ImageMetadataCleaner.h"
#include "tools/metadata/VideoMetadataAudit.h"
#include "tools/metadata/VideoMetadataEngine.h"
#include "video/engine/VideoOperation.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kReadFailed = BRIMORA_TEXT("Could not read %@: %@");

// The remux into a pending "-clean" output of the given container.
std::expected<PendingOutput, JobError> remuxed(const QUrl& input, const JobContext& context, const QString& folder,
                                               MovieFileType type)
{
    auto output = PendingOutput::create(folder, cleanBaseName(input) + QStringLiteral("-clean"), fileExtension(type),
                                        context.stopToken, context.placedOutputs);
    if (!output)
        return std::unexpected(output.error());
    const auto done = VideoMetadataEngine::remuxVideoLossless(input.toLocalFile(), output->path(), type, std::nullopt,
                                                              context.onProgress, context.stopToken);
    if (!done)
        return std::unexpected(done.error()); // the pending file goes with output
    return output;
}

bool isUnsupportedPreset(const JobError& error)
{
    const auto* failure = error.failureAs<VideoOperation::Failure>();
    return failure && failure->errorCase() == VideoOperation::Failure::Case::unsupportedPreset;
}

} // namespace

std::expected<MetadataCleanResult, JobError> cleanVideoMetadata(const QUrl& input, const JobContext& context)
{
    if (context.isCancelled())
        return std::unexpected(JobError::cancelled());
    const QString path = input.toLocalFile();
    const QString inputName = QFileInfo(path).fileName();
    const auto originalBytes = fileSizeOnDisk(path);
    if (!originalBytes)
        return std::unexpected(fileActionError(kReadFailed, inputName, systemReason(originalBytes.error())));

    MetadataCleanResult result;
    result.audit = auditVideoMetadata(path);
    result.originalBytes = *originalBytes;
    result.artifact.kind = ArtifactKind::video;
    if (result.audit.categories.isEmpty() && result.audit.itemCount <= 0) {
        result.alreadyClean = true;
        result.cleanedBytes = *originalBytes;
        result.artifact.url = input;
        result.artifact.contentType = contentTypeForExtension(input);
        result.artifact.note = LocalizationCenter::localizedNonisolated(
            QStringLiteral("No container metadata found — video is already clean"));
        context.reportProgress(1.0);
        return result;
    }

    const QString folder = context.outputDirectory(input);
    if (!QDir().mkpath(folder))
        return std::unexpected(fileActionError(BRIMORA_TEXT("Could not create the folder %@."), folder));
    const bool isMOV = QFileInfo(path).suffix().compare(QLatin1String("mov"), Qt::CaseInsensitive) == 0;
    auto output = remuxed(input, context, folder, isMOV ? MovieFileType::mov : MovieFileType::mp4);
    // Streams MPEG-4 cannot hold (PCM sound, for one) fit in a QuickTime movie.
    if (!output && !isMOV && isUnsupportedPreset(output.error()))
        output = remuxed(input, context, folder, MovieFileType::mov);
    if (!output)
        return std::unexpected(output.error());

    if (context.isCancelled())
        return std::unexpected(JobError::cancelled());
    const auto cleanedBytes = fileSizeOnDisk(output->path());
    if (!cleanedBytes)
        return std::unexpected(fileActionError(kReadFailed, inputName, systemReason(cleanedBytes.error())));
    const auto placed = output->place();
    if (!placed)
        return std::unexpected(placed.error());

    result.cleanedBytes = *cleanedBytes;
    result.artifact.url = *placed;
    result.artifact.contentType = contentTypeForExtension(*placed);
    result.artifact.note = result.audit.resultNoteNonisolated();
    context.reportProgress(1.0);
    return result;
}
