/*
 * Removes metadata from an encoded image, choosing the method by file extension rather than by
 * content. One function works on bytes in memory and gives them back unchanged when the WebP or
 * GIF copy fails; the other maps a PNG or JPEG file and returns bytes only if stripping changed
 * something.
 */
#include "imaging/GifCopy.h"
#include "imaging/ImageEncoders.h"
#include "imaging/MetadataStripping.h"
#include "imaging/RegularFile.h"

#include <QBuffer>

QByteArray stripImageMetadata(const QByteArray& data, const QString& fileExtension)
{
    const QString extension = fileExtension.toLower();
    if (extension == QLatin1String("webp"))
        return withoutWebPMetadata(data).value_or(data);
    if (extension == QLatin1String("gif")) {
        QBuffer copy;
        copy.open(QIODevice::WriteOnly);
        return copyGifWithoutMetadata(data, copy) ? copy.data() : data;
    }
    return stripEmbeddedMetadata(data, extension);
}

std::optional<QByteArray> embeddedMetadataStripped(const QString& path, const QString& fileExtension)
{
    const QString extension = fileExtension.toLower();
    if (extension != QLatin1String("png") && extension != QLatin1String("jpg") && extension != QLatin1String("jpeg"))
        return std::nullopt;
    // A file that can't be mapped gives the same nullopt as one with nothing to strip, so the
    // caller can't tell them apart.
    const auto mapped = mapRegularFile(path, ImageLoadLimits{}.maxFileBytes);
    if (!mapped)
        return std::nullopt;
    const QByteArray original = mapped->bytes();
    QByteArray stripped = stripEmbeddedMetadata(original, extension);
    if (stripped.size() == original.size() && stripped == original)
        return std::nullopt;
    // Bytes of their own: the mapping goes when this returns.
    stripped.detach();
    return stripped;
}
