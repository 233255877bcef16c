#pragma once

#include "imaging/BoundedImageLoader.h"

#include <QUrl>

#include <expected>

// Caps on a wallpaper picture: desktop pictures run to about 6K × 6K.
inline constexpr ImageLoadLimits wallpaperLoadLimits{64LL * 1024 * 1024, 60'000'000};
// Decoded backdrops are no larger than this on their longer side.
inline constexpr int wallpaperMaxPixelSize = 2560;

// Decodes a wallpaper named by a file: URL, at most wallpaperMaxPixelSize on its
// longer side. Only a local regular file under the caps is read; any other
// scheme is refused without touching the network.
std::expected<QImage, ImageLoadError> loadWallpaperImage(const QUrl& url);

// A picture file decoded under the caps and scaled down so that its longer side
// is at most maxPixelSize (never enlarged). Any thread.
std::expected<QImage, ImageLoadError> loadWallpaperThumbnail(const QString& path, int maxPixelSize);
