/*
 * Holds the renderer's process-wide state: a render context made on first use and one cached
 * backdrop, both behind a single mutex. Asking for the context also queues, once, the registration
 * of a purge handler on the GUI thread; memory purges then come back through handleMemoryPurge,
 * which decides whether purgeCaches merely empties the caches or lets go of the context as well.
 */
#include "framework/ToolIDs.h"
#include "screenshot/model/BackdropCache.h"
#include "screenshot/model/ScreenshotRenderContext.h"
#include "screenshot/model/ScreenshotRenderer.h"
#include "screenshot/model/StudioEditorWindows.h"

#include "services/purge/MemoryPurgeCenter.h"

#include <QCoreApplication>
#include <QMutex>

#include <atomic>

namespace {

// The four numbers form the key; a lookup hits only when every one matches.
struct BackdropEntry {
    qint64 sourceKey = 0;
    int blurKey = 0;
    int width = 0;
    int height = 0;
    QImage image;
};

// One lock around the context, the registration flag and the backdrop cache;
// it is never held while drawing.
struct RendererState {
    QMutex lock;
    std::shared_ptr<ScreenshotRenderContext> context;
    bool purgeHandlerRegistered = false;
    std::optional<BackdropEntry> backdrop;
    // Atomic because backdropCacheHits reads it without the lock.
    std::atomic<quint64> backdropHits{0};
};

RendererState& state()
{
    static RendererState instance;
    return instance;
}

} // namespace

namespace ScreenshotRenderer {

namespace BackdropCache {

std::optional<QImage> lookUp(qint64 sourceKey, int blurKey, int width, int height)
{
    RendererState& s = state();
    QMutexLocker locker(&s.lock);
    if (!s.backdrop || s.backdrop->sourceKey != sourceKey || s.backdrop->blurKey != blurKey
        || s.backdrop->width != width || s.backdrop->height != height)
        return std::nullopt;
    ++s.backdropHits;
    // The copy is taken under the lock, so a later store cannot disturb it.
    return s.backdrop->image;
}

void store(qint64 sourceKey, int blurKey, int width, int height, const QImage& image)
{
    // Widened before multiplying to avoid int overflow. 2000 × 1300 is exactly at the limit and
    // kept; a larger image leaves the old entry in place.
    if (qint64(width) * height > maxCachedPixels)
        return;
    RendererState& s = state();
    QMutexLocker locker(&s.lock);
    s.backdrop = BackdropEntry{sourceKey, blurKey, width, height, image};
}

} // namespace BackdropCache

quint64 backdropCacheHits() { return state().backdropHits.load(); }

std::shared_ptr<ScreenshotRenderContext> sharedContext()
{
    RendererState& s = state();
    QMutexLocker locker(&s.lock);
    if (!s.context)
        s.context = std::make_shared<ScreenshotRenderContext>();
    auto context = s.context;
    if (!s.purgeHandlerRegistered) {
        // Set under the lock, so threads arriving together queue one registration.
        s.purgeHandlerRegistered = true;
        locker.unlock();
        // The purge center lives on the GUI thread; registration waits for its turn there.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, &registerPurgeHandler, Qt::QueuedConnection);
    }
    return context;
}

bool hasSharedContext()
{
    RendererState& s = state();
    QMutexLocker locker(&s.lock);
    return s.context != nullptr;
}

void purgeCaches(bool releaseContext)
{
    RendererState& s = state();
    std::shared_ptr<ScreenshotRenderContext> context;
    {
        QMutexLocker locker(&s.lock);
        s.backdrop.reset();
        // This reference keeps the context alive after the reset, so its caches can be cleared
        // once the lock is released.
        context = s.context;
        if (releaseContext)
            s.context.reset();
    }
    if (context)
        context->clearCaches();
}

void registerPurgeHandler()
{
    MemoryPurgeCenter::shared().setHandler(QStringLiteral("screenshotRendererCI"),
                                           [](const PurgeLevel& level) { handleMemoryPurge(level); });
}

void handleMemoryPurge(const PurgeLevel& level)
{
    if (level.isAggressive()) {
        purgeCaches(true);
        return;
    }
    const QString tool = level.activeToolID().value_or(QString());
    // The context stays for these tools; otherwise it goes only when no studio editor window is
    // open.
    if (tool == ToolID::screenshot || tool == ToolID::recordScreen) {
        purgeCaches(false);
        return;
    }
    purgeCaches(StudioEditorWindows::openWindowCount() == 0);
}

} // namespace ScreenshotRenderer
