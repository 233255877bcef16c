#pragma once

#include "imaging/ImageFailures.h"
#include "imaging/ImageProperties.h"

#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QString>

#include <expected>
#include <optional>

// The in-process image encoder of the image tools: adjusts a decoded image to
// what the output type needs, encodes it in every variant the type has, and
// keeps the smallest result. Output types are MIME names ("image/png",
// "image/jpeg", "image/tiff", "image/heic", "image/webp"); a type with no
// encoder here has no variants that succeed. Writes no files, keeps no state.
namespace NativeImageIOOptimizer {

// Where the red, green, blue and alpha bytes of one 8-bit pixel lie.
struct PixelLayout {
    int bytesPerPixel = 4;
    int red = 0;
    int green = 1;
    int blue = 2;
    std::optional<int> alpha;
    friend bool operator==(const PixelLayout&, const PixelLayout&) = default;
};

// quality is 0 to 1, for the types that take one. Properties are written only
// when not stripping; stripping also removes what the encoders embed in PNG and
// JPEG bytes (colour profiles too, when the image's space is a default one).
std::expected<QByteArray, ImageConversion::Failure> smallestEncoding(const QImage& image, const QString& type,
                                                                     std::optional<double> quality,
                                                                     const ImageProperties& properties,
                                                                     bool stripMetadata);

// The image to encode: alpha dropped when every pixel is opaque, transparency
// laid on white when asked, sRGB pixels for JPEG, HEIC and WebP when stripping
// an image in another space, grey pixels for neutral opaque PNG and TIFF.
// The input itself when nothing changes.
QImage preparedImage(const QImage& image, const QString& type, bool stripMetadata, bool flattenAlpha);

bool isFullyOpaque(const QImage& image);
// Only 8-bit three- and four-channel formats have one.
std::optional<PixelLayout> pixelLayout(QImage::Format format);
// Untagged, sRGB (and grey, which this Qt cannot tag) are the default spaces.
bool isDefaultColorSpace(const QColorSpace& space);
// The same pixels as 8-bit grey, when every pixel's red, green and blue agree.
std::optional<QImage> grayscaleImageIfNeutral(const QImage& image);

// The variants of a type in the order that settles ties, and how many there are.
int variantCount(const QString& type);

} // namespace NativeImageIOOptimizer
