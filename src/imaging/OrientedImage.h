#pragma once

#include "imaging/BoundedImageLoader.h"
#include "imaging/ImageFailures.h"
#include "imaging/ImageProperties.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

#include <expected>
#include <optional>
#include <variant>

// Decoding upright, by the orientation the file stores. A maximum pixel size is
// the limit of the result's longer side; absent, 0 or below means none.

// The one cap of these helpers: 268,435,456 pixels, and a file size that lets an
// uncompressed image of that many pixels through.
ImageLoadLimits orientedImageLoadLimits(int maxLongestSide = 0);

// An image file or bytes in memory; only its first image is ever used. One
// thread at a time: the properties are read on first use and kept.
class ImageSource {
public:
    explicit ImageSource(QByteArray data);
    // A regular file under the cap; stamp, when given, receives its stamp as read.
    static std::expected<ImageSource, ImageLoadError> open(const QString& path, FileStamp* stamp = nullptr);

    const QByteArray& data() const { return data_; }
    // 0 when no decoder takes the bytes for an image.
    int imageCount() const;
    // The first image's properties; read once, without decoding pixels.
    const std::optional<ImageProperties>& properties() const;

private:
    QByteArray data_;
    mutable std::optional<std::optional<ImageProperties>> properties_;
};

// The image turned from a stored EXIF orientation (2 to 8) to upright; other
// values give the image as it is.
QImage orientedImage(const QImage& image, int orientation);

// The first image, upright, bounded in size when a maximum is given. JPEG is
// scaled in its decoder; other formats are scaled smoothly after decoding.
std::expected<QImage, ImageConversion::Failure> makeOrientedImage(const ImageSource& source,
                                                                    std::optional<int> maxPixelSize = std::nullopt);
std::expected<QImage, ImageConversion::Failure> makeOrientedImage(const QByteArray& data,
                                                                    std::optional<int> maxPixelSize = std::nullopt);

// A missing, unreadable or empty file is BackgroundRemoval's unreadableImage; an
// image that does not decode is ImageConversion's.
using ImageLoadFailure = std::variant<ImageConversion::Failure, BackgroundRemoval::Failure>;
std::expected<QImage, ImageLoadFailure> loadUprightImage(const QString& path, std::optional<int> maxPixelSize = std::nullopt,
                                                    FileStamp* stamp = nullptr);

// The size the image shows at, from its header alone; nothing when unreadable.
std::optional<QSize> orientedPixelSize(const QString& path);
std::optional<QSize> orientedPixelSize(const ImageSource& source);
// What working on the file's image holds in memory, from its header; 0 when
// it is not an image that decodes.
qint64 decodedImageBytes(const QUrl& input);

// The properties to write beside an image decoded upright from the source:
// orientation 1 and the image's own pixel size; everything else as read.
ImageProperties normalizedImageProperties(const ImageSource& source, const QImage& image);
