#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// Image helpers of the stitch engine: PNG in memory and bounded rescales. The
// scaled images are premultiplied RGBA in sRGB.
namespace StitchImages {

struct MaxWidth {
    int pixels;
};
struct MaxHeight {
    int pixels;
};

// A transparent premultiplied RGBA bitmap in sRGB; none when it cannot be allocated.
std::optional<QImage> makeCanvas(QSize size);

std::optional<QByteArray> encodePNG(const QImage& image);
std::optional<QImage> decodePNG(const QByteArray& data);
// Shrunk to at most that width (never enlarged); none for an empty image.
std::optional<QImage> scaledImage(const QImage& image, MaxWidth maxWidth);
// Shrunk to that height when it is taller; otherwise, or when scaling fails, the image itself.
QImage scaledImage(const QImage& image, MaxHeight maxHeight);

} // namespace StitchImages
