#pragma once

#include "services/purge/PurgeLevel.h"
#include "video/engine/CursorMotion.h"
#include "video/engine/EditProject.h"
#include "video/engine/RenderScene.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QSize>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// A rectangle in half pixels (each coordinate doubled and rounded).
struct QuantizedRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    static QuantizedRect of(const QRectF& rect);
    friend bool operator==(const QuantizedRect&, const QuantizedRect&) = default;
};

struct StaticBackgroundKey {
    int canvasW = 0;
    int canvasH = 0;
    QuantizedRect videoRect;
    // The corner radius in half pixels.
    int cornerHalfPx = 0;
    VideoBackgroundStyle background;

    friend bool operator==(const StaticBackgroundKey&, const StaticBackgroundKey&) = default;
};

struct CursorSpriteKey {
    int targetHeightPx = 0;
    friend bool operator==(const CursorSpriteKey&, const CursorSpriteKey&) = default;
};

struct CaptionCacheKey {
    QUuid cueID;
    // The cue text after trimming.
    QString text;
    VideoCaptionStyle style;
    int widthPx = 0;
    int heightPx = 0;

    friend bool operator==(const CaptionCacheKey&, const CaptionCacheKey&) = default;
};

struct KeycapCacheKey {
    QStringList keys;
    KeycapOverlayStyle style;
    int widthPx = 0;
    int heightPx = 0;

    friend bool operator==(const KeycapCacheKey&, const KeycapCacheKey&) = default;
};

struct SolvedTrajectoryKey {
    QList<RecordedMove> moves;
    QList<RecordedClick> clicks;
    qint64 durationTenths = 0;
    CursorSmoothingPreset preset = CursorSmoothingPreset::smooth;
    bool hideWhenIdle = true;

    friend bool operator==(const SolvedTrajectoryKey&, const SolvedTrajectoryKey&) = default;
};

size_t qHash(const StaticBackgroundKey& key, size_t seed = 0);
size_t qHash(const CursorSpriteKey& key, size_t seed = 0);
size_t qHash(const CaptionCacheKey& key, size_t seed = 0);
size_t qHash(const KeycapCacheKey& key, size_t seed = 0);
size_t qHash(const SolvedTrajectoryKey& key, size_t seed = 0);

// The last few of each expensive drawing of the compositor, least recently used
// out per kind. Makers run outside the lock, so two callers missing one key may
// both draw; the later store wins. Any thread.
class StaticCompositeCache {
public:
    static constexpr int maxEntries = 4;
    static constexpr int maxBgEntries = 2;
    static constexpr int maxOverlayEntries = 24;

    template <class Value>
    using Maker = std::function<std::optional<Value>()>;

    // The process's cache; the first use also registers the purge handler.
    static StaticCompositeCache& shared();
    StaticCompositeCache() = default;

    std::optional<QImage> background(const StaticBackgroundKey& key, const Maker<QImage>& make);
    // Draws the default arrow at that height on a miss.
    std::optional<CursorSprite> cursorSprite(int targetHeightPx);
    std::optional<SolvedCursorTrajectory> trajectory(const SolvedTrajectoryKey& key,
                                                     const Maker<SolvedCursorTrajectory>& solve);
    std::optional<PlacedImage> captionImage(const CaptionCacheKey& key, const Maker<PlacedImage>& make);
    std::optional<PlacedImage> keycapImage(const KeycapCacheKey& key, const Maker<PlacedImage>& make);

    // Empties every kind, then the camera-matte cache under its own lock.
    void removeAll();

    struct Counts {
        qsizetype backgrounds, sprites, captions, keycaps, trajectories;
    };
    Counts counts() const;

    template <class Key, class Value>
    struct Kind {
        QList<Key> order; // least recently used first
        QHash<Key, Value> values;
    };

private:
    template <class Key, class Value>
    std::optional<Value> lookUp(Kind<Key, Value>& kind, qsizetype limit, const Key& key, const Maker<Value>& make);

    mutable std::mutex lock_;
    Kind<StaticBackgroundKey, QImage> backgrounds_;
    Kind<CursorSpriteKey, CursorSprite> sprites_;
    Kind<CaptionCacheKey, PlacedImage> captions_;
    Kind<KeycapCacheKey, PlacedImage> keycaps_;
    Kind<SolvedTrajectoryKey, SolvedCursorTrajectory> trajectories_;
};

// The state frames share in place of a GPU context: pools of frame-sized
// buffers to draw into. Any thread.
class VideoRenderContext {
public:
    // A buffer of that size (premultiplied ARGB32, contents undefined).
    QImage takeBuffer(QSize size);
    void recycle(QImage buffer);
    void clearCaches();
    qsizetype pooledBuffers() const;

private:
    static constexpr qsizetype maxPooledPerSize = 4;
    mutable std::mutex lock_;
    QList<QImage> pool_;
};

// The shared context, made on first use.
std::shared_ptr<VideoRenderContext> sharedRenderContext();
bool hasSharedRenderContext();

// The handler "videoEditCompositorCI": empties the caches and the context's pools,
// and drops the context unless the purge is soft while an editor window is open.
void purgeCompositorCaches(const PurgeLevel& level);
inline constexpr const char* compositorPurgeHandlerName = "videoEditCompositorCI";
// After every export: empties the caches and the context's pools but keeps the
// context; a movie export also empties the screenshot renderer's caches.
void purgeCachesAfterExport(bool movie);
