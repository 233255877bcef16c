#pragma once

#include <QImage>
#include <QSize>

// The image scaled so that its longer side is maxPixelSize (each side rounded,
// at least 2 pixels), smoothly, as 8-bit premultiplied RGBA in sRGB. The input
// itself when it is not larger, or when the scaled copy cannot be made.
QImage downscaleImage(const QImage& image, int maxPixelSize);

// The image scaled to exactly `size` the same way; the input itself when the
// copy cannot be made.
QImage smoothlyScaled(const QImage& image, QSize size);
