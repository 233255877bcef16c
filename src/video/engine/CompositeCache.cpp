/*
 * Keeps finished artwork and frame buffers between frames so they need not be made again.
 * StaticCompositeCache holds five kinds of results, which share one look-up routine and one lock.
 * VideoRenderContext pools canvas buffers under a lock of its own, and a third lock guards the
 * pointer to the shared context. First use of either registers a purge handler, which empties the
 * artwork, then the mattes, then the pool, and may let the context go.
 */
#include "video/engine/CompositeCache.h"

#include "screenshot/model/ScreenshotRenderer.h"

#include "framework/Hasher.h"
#include "screenshot/model/StudioEditorWindows.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "video/engine/CameraPersonSegmenter.h"
#include "video/engine/SceneArtwork.h"

#include <QCoreApplication>

#include <cmath>

namespace {

void hashRectInto(Hasher& hasher, const QuantizedRect& rect)
{
    for (const int value : {rect.x, rect.y, rect.w, rect.h})
        hasher.combine(qint64(value));
}

// The shared context, its lock and whether the purge handler is on its way.
struct RenderContextState {
    std::mutex lock;
    std::shared_ptr<VideoRenderContext> context;
    bool purgeHandlerRegistered = false;
};

RenderContextState& contextState()
{
    // Built on first use; the language makes that initialisation thread-safe.
    static RenderContextState state;
    return state;
}

void registerPurgeHandler()
{
    MemoryPurgeCenter::shared().setHandler(QLatin1String(compositorPurgeHandlerName), &purgeCompositorCaches);
}

// Once per process, on the GUI thread, where the purge center lives.
void ensurePurgeRegistration()
{
    RenderContextState& s = contextState();
    {
        // The flag is tested and set under one lock, so two threads arriving together post the
        // handler once. The lock is released before the call is queued.
        std::lock_guard hold(s.lock);
        if (s.purgeHandlerRegistered)
            return;
        s.purgeHandlerRegistered = true;
    }
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &registerPurgeHandler, Qt::QueuedConnection);
}

} // namespace

QuantizedRect QuantizedRect::of(const QRectF& rect)
{
    // Doubled and rounded: 10.24 becomes 20 and 10.26 becomes 21. Tiny layout differences thus
    // reach the same cache entry.
    const auto half = [](double value) { return int(std::lround(value * 2)); };
    return {half(rect.x()), half(rect.y()), half(rect.width()), half(rect.height())};
}

size_t qHash(const StaticBackgroundKey& key, size_t seed)
{
    Hasher hasher(seed);
    hasher.combine(qint64(key.canvasW));
    hasher.combine(qint64(key.canvasH));
    hashRectInto(hasher, key.videoRect);
    hasher.combine(qint64(key.cornerHalfPx));
    hashInto(hasher, key.background);
    return hasher.finalize();
}

size_t qHash(const CursorSpriteKey& key, size_t seed)
{
    Hasher hasher(seed);
    hasher.combine(qint64(key.targetHeightPx));
    return hasher.finalize();
}

size_t qHash(const CaptionCacheKey& key, size_t seed)
{
    Hasher hasher(seed);
    hasher.combine(uuidText(key.cueID));
    hasher.combine(key.text);
    hashInto(hasher, key.style);
    hasher.combine(qint64(key.widthPx));
    hasher.combine(qint64(key.heightPx));
    return hasher.finalize();
}

size_t qHash(const KeycapCacheKey& key, size_t seed)
{
    Hasher hasher(seed);
    // The count goes in with the caps, so the length of the list takes part in the hash as well as
    // its contents.
    hasher.combine(qint64(key.keys.size()));
    for (const QString& cap : key.keys)
        hasher.combine(cap);
    hashInto(hasher, key.style);
    hasher.combine(qint64(key.widthPx));
    hasher.combine(qint64(key.heightPx));
    return hasher.finalize();
}

size_t qHash(const SolvedTrajectoryKey& key, size_t seed)
{
    Hasher hasher(seed);
    // Hashes each move and click, so a look-up takes time in proportion to the length of the
    // recording.
    hasher.combine(qint64(key.moves.size()));
    for (const RecordedMove& move : key.moves) {
        hasher.combine(move.time);
        hasher.combine(move.x);
        hasher.combine(move.y);
    }
    hasher.combine(qint64(key.clicks.size()));
    for (const RecordedClick& click : key.clicks) {
        hasher.combine(click.time);
        hasher.combine(click.x);
        hasher.combine(click.y);
        hasher.combine(click.button);
    }
    hasher.combine(key.durationTenths);
    hasher.combine(toString(key.preset));
    hasher.combine(key.hideWhenIdle);
    return hasher.finalize();
}

StaticCompositeCache& StaticCompositeCache::shared()
{
    static StaticCompositeCache cache;
    // Takes the context state's lock for a moment, so a caller must not already hold it:
    // std::mutex is not recursive.
    ensurePurgeRegistration();
    return cache;
}

// Least recently used cache. For each kind, order lists the keys in values once each, the longest
// unused first. With a limit of 2 and order A, B, a hit on A gives B, A, and adding C then evicts
// B.
template <class Key, class Value>
std::optional<Value> StaticCompositeCache::lookUp(Kind<Key, Value>& kind, qsizetype limit, const Key& key,
                                                  const Maker<Value>& make)
{
    {
        std::lock_guard hold(lock_);
        if (const auto found = kind.values.constFind(key); found != kind.values.constEnd()) {
            if (kind.order.removeOne(key))
                kind.order.append(key);
            return *found;
        }
    }
    // Made without the lock, so slow drawing does not block other look-ups and the maker may use
    // this cache itself. Two threads missing the same key may both do the work; the later result
    // replaces the earlier.
    std::optional<Value> made = make();
    // Nothing is stored on failure, so the next request tries again.
    if (!made)
        return std::nullopt;
    std::lock_guard hold(lock_);
    kind.values.insert(key, *made);
    // Another thread may have added the key meanwhile; without this it would stand in order twice,
    // and evicting the first would drop a value still in use.
    kind.order.removeOne(key);
    kind.order.append(key);
    while (kind.order.size() > limit)
        kind.values.remove(kind.order.takeFirst());
    return made;
}

std::optional<QImage> StaticCompositeCache::background(const StaticBackgroundKey& key, const Maker<QImage>& make)
{
    return lookUp(backgrounds_, maxBgEntries, key, make);
}

std::optional<CursorSprite> StaticCompositeCache::cursorSprite(int targetHeightPx)
{
    // The types are spelled out because a lambda is not itself a Maker and the template could not
    // deduce them.
    return lookUp<CursorSpriteKey, CursorSprite>(sprites_, maxEntries, CursorSpriteKey{targetHeightPx},
                                                 [targetHeightPx] { return drawDefaultPointerArrow(targetHeightPx); });
}

std::optional<SolvedCursorTrajectory> StaticCompositeCache::trajectory(const SolvedTrajectoryKey& key,
                                                                       const Maker<SolvedCursorTrajectory>& solve)
{
    return lookUp(trajectories_, maxEntries, key, solve);
}

std::optional<PlacedImage> StaticCompositeCache::captionImage(const CaptionCacheKey& key,
                                                              const Maker<PlacedImage>& make)
{
    return lookUp(captions_, maxOverlayEntries, key, make);
}

std::optional<PlacedImage> StaticCompositeCache::keycapImage(const KeycapCacheKey& key, const Maker<PlacedImage>& make)
{
    return lookUp(keycaps_, maxOverlayEntries, key, make);
}

void StaticCompositeCache::removeAll()
{
    {
        std::lock_guard hold(lock_);
        backgrounds_ = {};
        sprites_ = {};
        captions_ = {};
        keycaps_ = {};
        trajectories_ = {};
    }
    // Called after the lock above is released, as the mattes have their own and the two need not
    // nest.
    CameraPersonSegmenter::clearMatteCache();
}

StaticCompositeCache::Counts StaticCompositeCache::counts() const
{
    // One lock for all five numbers, so they describe the same moment.
    std::lock_guard hold(lock_);
    return {backgrounds_.values.size(), sprites_.values.size(), captions_.values.size(), keycaps_.values.size(),
            trajectories_.values.size()};
}

QImage VideoRenderContext::takeBuffer(QSize size)
{
    {
        std::lock_guard hold(lock_);
        // Takes the buffer out of the pool, so it belongs to the caller alone until recycled. Its
        // pixels are left from an earlier frame, or undefined when new, so the caller must
        // overwrite them.
        for (qsizetype i = 0; i < pool_.size(); ++i) {
            if (pool_[i].size() == size)
                return pool_.takeAt(i);
        }
    }
    return QImage(size, QImage::Format_ARGB32_Premultiplied);
}

void VideoRenderContext::recycle(QImage buffer)
{
    // A buffer someone still holds would only be copied again by the next frame that draws into it.
    if (buffer.isNull() || buffer.format() != QImage::Format_ARGB32_Premultiplied || !buffer.isDetached())
        return;
    std::lock_guard hold(lock_);
    const auto sameSize = std::count_if(pool_.cbegin(), pool_.cend(),
                                        [&buffer](const QImage& pooled) { return pooled.size() == buffer.size(); });
    // The limit is per size, so buffers of one size do not push out those of another.
    if (sameSize < maxPooledPerSize)
        pool_.append(std::move(buffer));
}

void VideoRenderContext::clearCaches()
{
    std::lock_guard hold(lock_);
    pool_.clear();
}

qsizetype VideoRenderContext::pooledBuffers() const
{
    std::lock_guard hold(lock_);
    return pool_.size();
}

std::shared_ptr<VideoRenderContext> sharedRenderContext()
{
    // Must come before the lock below, which it takes itself.
    ensurePurgeRegistration();
    RenderContextState& s = contextState();
    std::lock_guard hold(s.lock);
    if (!s.context)
        s.context = std::make_shared<VideoRenderContext>();
    return s.context;
}

bool hasSharedRenderContext()
{
    RenderContextState& s = contextState();
    std::lock_guard hold(s.lock);
    return s.context != nullptr;
}

namespace {

void emptyCompositorCaches(bool releaseContext)
{
    // The cache is emptied before the context's lock is taken: the two are never held together.
    StaticCompositeCache::shared().removeAll();
    RenderContextState& s = contextState();
    std::lock_guard hold(s.lock);
    // Here the pool's lock is taken inside the state's lock. Code in VideoRenderContext must
    // therefore not reach for the state's lock while holding its own.
    if (s.context)
        s.context->clearCaches();
    // Drops only this reference: a render still holding the context keeps it alive, and the next
    // sharedRenderContext makes a new one.
    if (releaseContext)
        s.context.reset();
}

} // namespace

void purgeCompositorCaches(const PurgeLevel& level)
{
    // A mild purge keeps the context while an editor window is open and only empties its pool.
    emptyCompositorCaches(level.isAggressive() || StudioEditorWindows::openWindowCount() == 0);
}

void purgeCachesAfterExport(bool movie)
{
    // The context stays for the next export or preview; its buffers and the cached artwork go.
    emptyCompositorCaches(false);
    if (movie)
        ScreenshotRenderer::purgeCaches(false);
}
