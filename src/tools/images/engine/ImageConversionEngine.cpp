/*
 * Converts one image file to another format and maps the formats to and from their names.
 * convertImage opens and orients the picture, checks it against the target's limits, and only then
 * asks the job for an output. WebP goes to its own writer, which writes straight to the output's
 * path; the other formats are encoded in memory and written here. Both ways end in place(), whose
 * URL goes into the artifact.
 */
#include "tools/images/engine/ImageConversionEngine.h"

#include "imaging/NativeImageIOOptimizer.h"
#include "imaging/OrientedImage.h"
#include "tools/images/engine/ImageToolErrors.h"
#include "tools/images/engine/WebPEncoderSupport.h"
#include "tools/metadata/ImageMetadataAudit.h"

#include <QFile>

namespace {

// libwebp's limit on either side.
constexpr int kMaxWebPSide = 16383;

JobError failure(const ImageConversion::Failure& failure)
{
    return ImageConversionError(failure).jobError();
}

} // namespace

// One word serves several ends: imageConversionFormatFromString matches it, contentTypeName puts
// it after "image/", and convertImage passes it to makeOutput. Changing a name changes all of
// these.
QString toString(ImageConversion::Format format)
{
    switch (format) {
    case ImageConversion::Format::png: return QStringLiteral("png");
    case ImageConversion::Format::jpeg: return QStringLiteral("jpeg");
    case ImageConversion::Format::heic: return QStringLiteral("heic");
    case ImageConversion::Format::tiff: return QStringLiteral("tiff");
    case ImageConversion::Format::webp: return QStringLiteral("webp");
    }
    return {};
}

// The match is exact, so "jpg" or "PNG" finds nothing.
std::optional<ImageConversion::Format> imageConversionFormatFromString(const QString& rawValue)
{
    for (const ImageConversion::Format format : allImageConversionFormats()) {
        if (toString(format) == rawValue)
            return format;
    }
    return std::nullopt;
}

QString displayName(ImageConversion::Format format)
{
    switch (format) {
    case ImageConversion::Format::png: return QStringLiteral("PNG");
    case ImageConversion::Format::jpeg: return QStringLiteral("JPEG");
    case ImageConversion::Format::heic: return QStringLiteral("HEIC");
    case ImageConversion::Format::tiff: return QStringLiteral("TIFF");
    case ImageConversion::Format::webp: return QStringLiteral("WebP");
    }
    return {};
}

bool usesQuality(ImageConversion::Format format)
{
    return format == ImageConversion::Format::jpeg || format == ImageConversion::Format::heic
        || format == ImageConversion::Format::webp;
}

QString contentTypeName(ImageConversion::Format format)
{
    return QStringLiteral("image/") + toString(format);
}

// Also the list that imageConversionFormatFromString searches, so a format left out here cannot be
// read back from its name.
const QList<ImageConversion::Format>& allImageConversionFormats()
{
    using F = ImageConversion::Format;
    static const QList<F> formats{F::png, F::jpeg, F::heic, F::tiff, F::webp};
    return formats;
}

std::expected<Artifact, JobError> convertImage(const ImageConversion& conversion, const QUrl& input,
                                               const JobContext& context, const WebPEncoderSupport* webp)
{
    using Format = ImageConversion::Format;
    // The names bind by position, so they have to follow the order in which ImageConversion
    // declares its members.
    const auto& [format, quality, maxPixelSize, keepMetadata] = conversion;
    if (context.isCancelled())
        return std::unexpected(JobError::cancelled());
    const QString path = input.toLocalFile();
    // Only a conversion that strips metadata needs the audit, which records what the input held
    // for the note at the end.
    const MetadataAuditReport audit = keepMetadata ? MetadataAuditReport::empty() : auditImageMetadata(path);

    const auto source = ImageSource::open(path);
    if (!source || source->imageCount() < 1)
        return std::unexpected(failure(ImageConversion::Failure::unreadableImage));
    const auto image = makeOrientedImage(*source, maxPixelSize);
    if (!image)
        return std::unexpected(failure(image.error()));
    // Measured on the image about to be encoded, not on the source file: a side of 16383 passes,
    // 16384 fails.
    if (format == Format::webp && (image->width() > kMaxWebPSide || image->height() > kMaxWebPSide))
        return std::unexpected(failure(ImageConversion::Failure::webpDimensionExceeded));
    context.reportProgress(0.5);

    // The name is taken only now, after every check of the input has passed.
    auto output = context.makeOutput(input, QString(), toString(format));
    if (!output)
        return std::unexpected(output.error());
    if (format == Format::webp) {
        // The caller's encoder comes first; the shared one stands in when none is given.
        const WebPEncoderSupport& writer = webp ? *webp : WebPEncoderSupport::shared();
        if (auto written = writer.writeWebP(*image, keepMetadata, output->path(), quality, context.stopToken); !written)
            return std::unexpected(written.error());
    } else {
        // Without keepMetadata the encoder gets empty properties, and its last argument is true.
        // Quality is passed for JPEG and HEIC only; PNG and TIFF get none.
        const ImageProperties properties = keepMetadata ? normalizedImageProperties(*source, *image) : ImageProperties{};
        const auto bytes = NativeImageIOOptimizer::smallestEncoding(
            *image, contentTypeName(format), usesQuality(format) ? std::optional<double>(quality) : std::nullopt,
            properties, !keepMetadata);
        if (!bytes)
            return std::unexpected(failure(bytes.error()));
        QFile file(output->path());
        // Fewer bytes written than encoded counts as a failure, as does a failed flush.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*bytes) != bytes->size()
            || !file.flush())
            return std::unexpected(JobError::systemFailure(file.errorString()));
        file.close();
        // Closing may bring up an error of its own, so it is checked before the file is placed.
        if (file.error() != QFileDevice::NoError)
            return std::unexpected(JobError::systemFailure(file.errorString()));
    }
    const auto placed = output->place();
    if (!placed)
        return std::unexpected(placed.error());

    Artifact artifact;
    artifact.kind = ArtifactKind::image;
    artifact.url = *placed;
    artifact.contentType = contentTypeForExtension(*placed);
    // The note appears only when metadata was to be stripped and the audit had found some in the
    // input.
    if (!keepMetadata && (!audit.categories.isEmpty() || audit.itemCount > 0))
        artifact.note = audit.resultNoteNonisolated();
    context.reportProgress(1.0);
    return artifact;
}
