#pragma once

#include "imaging/BoundedImageLoader.h"

#include <QByteArray>
#include <QImage>

#include <expected>
#include <optional>

// The first image of encoded bytes, turned upright by its stored orientation;
// with maxPixelSize, its longer side is reduced to at most that many pixels.
// Decoded under the caps of limits.
std::expected<QImage, ImageLoadError> makeOrientedCGImage(const QByteArray& source,
                                                          std::optional<int> maxPixelSize = std::nullopt,
                                                          const ImageLoadLimits& limits = {});
