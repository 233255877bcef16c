#include "screenshot/model/WallpaperImages.h"

#include "imaging/Downscale.h"
#include "screenshot/model/ScreenshotRenderContext.h"
#include "screenshot/model/ScreenshotRenderer.h"
#include "services/purge/MemoryPurgeCenter.h"

#include <QCoreApplication>

#include <atomic>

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
    if (std::max(image->width(), image->height()) <= maxPixelSize)
        return image;
    return downscaleImage(*image, maxPixelSize);
}

namespace WallpaperImageCache {

std::optional<QImage> image(const QUrl& url)
{
    static std::atomic<bool> registered{false};
    if (!registered.exchange(true)) {
        // The purge center lives on the GUI thread; the handler is stored at its next turn.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, &registerPurgeHandler, Qt::QueuedConnection);
    }
    return ScreenshotRenderer::sharedContext()->wallpaperImage(url);
}

void removeAll()
{
    if (ScreenshotRenderer::hasSharedContext())
        ScreenshotRenderer::sharedContext()->clearCaches();
}

void registerPurgeHandler()
{
    MemoryPurgeCenter::shared().setHandler(QStringLiteral("wallpaperImageCache"), [](const PurgeLevel&) { removeAll(); });
}

} // namespace WallpaperImageCache
