#pragma once

#include <QImage>
#include <QSize>

#include <optional>

// The copy a live preview is drawn from. An ordinary image keeps its longer side
// within maxPixelSize; a long one (sides 2.2:1 or more, such as a scrolling
// capture) keeps its shorter side within maxPixelSize, its longer side within
// 12,000 pixels and its area within 16 million pixels.
namespace PreviewReduction {

inline constexpr int previewMaxPixelSize = 1600;

// The reduction factor, never above 1.
double scale(QSize source, int maxPixelSize);
// The reduced size; none when the source itself serves (a factor of 0.999 or more).
std::optional<QSize> reducedSize(QSize source, int maxPixelSize);

} // namespace PreviewReduction

// The preview source a new source starts with: itself when its longer side is
// within the limit, else none until the first render reduces it.
QImage initialPreviewSource(const QImage& source);

// The preview source of an image: the image itself, or a smooth 8-bit
// premultiplied sRGB copy of the reduced size. Any thread.
QImage makePreviewSourceImage(const QImage& source, int maxPixelSize);
