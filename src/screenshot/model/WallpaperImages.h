#pragma once

#include "imaging/BoundedImageLoader.h"

#include <QUrl>

#include <expected>

// Caps on a wallpaper picture: desktop pictures run to about 6K × 6K.
inline constexpr ImageLoadLimits wallpaperLoadLimits{64LL * 1024 * 1024, 60'000'000};

// Decodes a wallpaper named by a file: URL. Only a local regular file under the
// caps is read; any other scheme is refused without touching the network.
std::expected<QImage, ImageLoadError> loadWallpaperImage(const QUrl& url);
