/*
 * Passes wallpaper requests to the renderer's shared context, and has the first request queue the
 * purge handler that empties it again.
 */
#include "screenshot/model/WallpaperImages.h"

#include "screenshot/model/ScreenshotRenderContext.h"
#include "screenshot/model/ScreenshotRenderer.h"
#include "services/purge/MemoryPurgeCenter.h"

#include <QCoreApplication>

#include <atomic>

namespace WallpaperImageCache {

std::optional<QImage> image(const QUrl& url)
{
    static std::atomic<bool> registered{false};
    // exchange returns the old value, so of several threads arriving together only one queues the
    // registration.
    if (!registered.exchange(true)) {
        // The purge center lives on the GUI thread; the handler is stored at its next turn.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, &registerPurgeHandler, Qt::QueuedConnection);
    }
    return ScreenshotRenderer::sharedContext()->wallpaperImage(url);
}

void removeAll()
{
    // Checked first because sharedContext() would otherwise make a context just to empty it.
    if (ScreenshotRenderer::hasSharedContext())
        ScreenshotRenderer::sharedContext()->clearCaches();
}

void registerPurgeHandler()
{
    MemoryPurgeCenter::shared().setHandler(QStringLiteral("wallpaperImageCache"), [](const PurgeLevel&) { removeAll(); });
}

} // namespace WallpaperImageCache
