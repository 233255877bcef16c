#pragma once

#include <QImage>
#include <QRect>

#include <vector>

// Gaussian blur for 8-bit images: 32-bit premultiplied RGBA in either byte order
// (or opaque RGB32), and one-channel Alpha8 / Grayscale8. Other formats are
// converted to RGBA8888_Premultiplied first.
namespace GaussianBlur {
// Taps on each side of the centre: ceil(3 sigma), at least 1.
int kernelRadius(double sigma);
// Normalised weights for offsets 0 … radius (the kernel is symmetric).
std::vector<float> halfKernel(double sigma);
} // namespace GaussianBlur

// Blurs the pixels of `input` (clipped to the image) as if their edge pixels
// went on without limit and nothing outside `input` existed, and returns the
// part that covers `output` (image coordinates, top-left origin), in the
// image's format. Only the rows and columns within the kernel's reach of
// `output` are read. Pixels within `unneeded` (image coordinates) may come out
// as zero in place of their blur, where that saves work. A null image, an empty
// input or output gives a null image.
QImage gaussianBlurred(const QImage& image, double sigma, const QRect& input, const QRect& output,
                       const QRect& unneeded = {});
// The whole image, edges clamped.
QImage gaussianBlurred(const QImage& image, double sigma);
