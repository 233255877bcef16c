#pragma once

#include "imaging/WallpaperLoading.h"

#include <QUrl>

#include <optional>

// The one decoded wallpaper kept between uses: the renderer's context holds it,
// so the renderer and every other drawer of backdrops share one picture and one
// lock. Any thread.
namespace WallpaperImageCache {

std::optional<QImage> image(const QUrl& url);
void removeAll();
// Stores the handler "wallpaperImageCache" (every level empties the cache); GUI thread.
void registerPurgeHandler();

} // namespace WallpaperImageCache
