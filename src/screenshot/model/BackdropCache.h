#pragma once

#include <QImage>

#include <optional>

// The renderer's one-entry cache of the last wallpaper backdrop, under the
// renderer's lock. The source is recognised by its image identity (cacheKey).
namespace ScreenshotRenderer::BackdropCache {
inline constexpr qint64 maxCachedPixels = 2'600'000;

std::optional<QImage> lookUp(qint64 sourceKey, int blurKey, int width, int height);
// Replaces the entry; targets above maxCachedPixels are not kept.
void store(qint64 sourceKey, int blurKey, int width, int height, const QImage& image);
} // namespace ScreenshotRenderer::BackdropCache
