#include "framework/jobs/JobContext.h"
#include "tools/metadata/VideoMetadataAudit.h"
#include "video/converter/VideoPipeline.h"
#include "video/engine/VideoOperation.h"

namespace {

const QString kConvertSuffix = QStringLiteral("-convert");

} // namespace

std::expected<Artifact, JobError> VideoOperation::run(const QUrl& input, const JobContext& context) const
{
    if (context.isCancelled())
        return std::unexpected(JobError::cancelled());
    std::optional<MetadataAuditReport> inputReport;
    if (stripMetadata)
        inputReport = auditVideoMetadata(input.toLocalFile());

    const auto asset = loadVideoAsset(input);
    if (!asset)
        return std::unexpected(asset.error());
    auto session = MovieExportSession::make(asset->path, exportPreset(codec, resolution));
    if (!session)
        return std::unexpected(JobError::failure(VideoOperation::Failure::unsupportedPreset()));

    const MovieFileType type = movieFileType(format);
    auto output = context.makeOutput(input, kConvertSuffix, fileExtension(type));
    if (!output)
        return std::unexpected(output.error());
    (*session)->setShouldOptimizeForNetworkUse(true);
    if (stripMetadata)
        (*session)->setMetadata(QList<MovieMetadataItem>{});

    if (auto exported = exportWithProgress(**session, *output, type, context); !exported)
        return std::unexpected(exported.error());
    if (context.isCancelled())
        return std::unexpected(JobError::cancelled());
    if (stripMetadata) {
        if (auto cleaned = removeLeftoverMetadata(*output, input, kConvertSuffix, type, context); !cleaned)
            return std::unexpected(cleaned.error());
    }
    return finishVideoOutput(*output, inputReport, context);
}
