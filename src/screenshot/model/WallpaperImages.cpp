#include "screenshot/model/WallpaperImages.h"

std::expected<QImage, ImageLoadError> loadWallpaperImage(const QUrl& url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("file") || !url.isLocalFile() || !url.host().isEmpty())
        return std::unexpected(ImageLoadError::notFound);
    const QString path = url.toLocalFile();
    if (path.isEmpty())
        return std::unexpected(ImageLoadError::notFound);
    return loadBoundedImage(path, wallpaperLoadLimits);
}
