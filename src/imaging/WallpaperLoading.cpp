/*
 * Brings a wallpaper file to a bounded size: a URL must name a local file without a host before
 * its path reaches the decoding step that both entries share.
 */
#include "imaging/WallpaperLoading.h"

#include "imaging/Downscale.h"

std::expected<QImage, ImageLoadError> loadWallpaperImage(const QUrl& url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("file") || !url.isLocalFile() || !url.host().isEmpty())
        return std::unexpected(ImageLoadError::notFound);
    const QString path = url.toLocalFile();
    if (path.isEmpty())
        return std::unexpected(ImageLoadError::notFound);
    return loadWallpaperThumbnail(path, wallpaperMaxPixelSize);
}

std::expected<QImage, ImageLoadError> loadWallpaperThumbnail(const QString& path, int maxPixelSize)
{
    auto image = loadBoundedImage(path, wallpaperLoadLimits);
    if (!image)
        return image;
    // The longer side decides: against 2560, 5120 × 2880 is scaled down and 2560 × 1440 returned
    // as decoded.
    if (std::max(image->width(), image->height()) <= maxPixelSize)
        return image;
    return downscaleImage(*image, maxPixelSize);
}
