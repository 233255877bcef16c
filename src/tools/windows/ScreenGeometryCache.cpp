/*
 * Keeps an ordered snapshot of the system's screens and finds the screen that belongs to a
 * rectangle or a point. ScreenGeometryCache reads its source on the first current() after an
 * invalidate() and gives out the stored snapshot until the next one; Qt's screen signals
 * invalidate the shared instance. The two lookups at the end work on the list they are given and
 * do not touch the cache themselves.
 */
#include "tools/windows/ScreenGeometryCache.h"

#include "tools/windows/WindowGeometry.h"
#include "tools/windows/WindowListSnapshotCache.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <numeric>

namespace {

constexpr double sameColumn = 20;

// Every change of a screen's place or free area drops the snapshot.
void watchScreen(QScreen* screen, ScreenGeometryCache* cache)
{
    // Drops the cached window list along with the screens, so that neither is used against an
    // outdated layout.
    const auto drop = [cache] {
        cache->invalidate();
        WindowListSnapshotCache::shared().invalidate();
    };
    // With qGuiApp as context the connection ends with the application, and with the screen as
    // sender it ends when the screen goes, so nothing has to be disconnected by hand.
    QObject::connect(screen, &QScreen::geometryChanged, qGuiApp, drop);
    QObject::connect(screen, &QScreen::availableGeometryChanged, qGuiApp, drop);
}

} // namespace

QList<X11ScreenArea> systemScreenAreas()
{
    X11WindowAccess* access = X11WindowAccess::shared();
    return access ? access->screenAreas() : QList<X11ScreenArea>{};
}

QList<X11ScreenArea> cachedScreenAreas()
{
    QList<X11ScreenArea> areas;
    // The QRectF values were made from whole-pixel rectangles, so toRect gives them back
    // unchanged.
    for (const ScreenGeometryCache::Screen& s : ScreenGeometryCache::shared().current().screensWithIDs)
        areas.append({s.id, s.frame.toRect(), s.visibleArea.toRect()});
    return areas;
}

ScreenGeometryCache& ScreenGeometryCache::shared()
{
    // Made once and never deleted, so the raw pointer held by the signal handlers stays valid. The
    // handlers are attached in this one run, which needs the application object to exist by then.
    static ScreenGeometryCache* cache = [] {
        auto* c = new ScreenGeometryCache(&systemScreenAreas);
        if (qGuiApp) {
            const auto drop = [c] {
                c->invalidate();
                WindowListSnapshotCache::shared().invalidate();
            };
            for (QScreen* screen : QGuiApplication::screens())
                watchScreen(screen, c);
            QObject::connect(qGuiApp, &QGuiApplication::screenAdded, qGuiApp, [c, drop](QScreen* screen) {
                watchScreen(screen, c);
                drop();
            });
            QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, qGuiApp, drop);
            QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, qGuiApp, drop);
        }
        return c;
    }();
    return *cache;
}

ScreenGeometryCache::ScreenGeometryCache(Source source) : source_(std::move(source)) {}

void ScreenGeometryCache::invalidate() { cached_.reset(); }

ScreenGeometryCache::Snapshot ScreenGeometryCache::current()
{
    if (cached_)
        return *cached_;
    const QList<X11ScreenArea> areas = source_();
    Snapshot snapshot;
    // Read in the source's order, before the sorting below. Without screens the default height
    // stays and the lists are empty.
    if (!areas.isEmpty())
        snapshot.primaryHeight = areas.front().frame.height();
    QList<QRectF> visible;
    for (const X11ScreenArea& a : areas)
        visible.append(QRectF(a.visibleFrame));
    for (int i : screenLayoutOrder(visible)) {
        snapshot.screensWithIDs.append({areas[i].displayID, QRectF(areas[i].frame), visible[i]});
        snapshot.visibleAreas.append(visible[i]);
    }
    cached_ = snapshot;
    return snapshot;
}

QList<int> screenLayoutOrder(const QList<QRectF>& frames)
{
    // A pairwise "within 20 px" test is no ordering (it is not transitive), so
    // columns are formed first and sorted as wholes.
    QList<int> byLeft(frames.size());
    std::iota(byLeft.begin(), byLeft.end(), 0);
    std::stable_sort(byLeft.begin(), byLeft.end(), [&](int a, int b) { return frames[a].left() < frames[b].left(); });
    QList<int> order;
    for (qsizetype start = 0; start < byLeft.size();) {
        qsizetype end = start + 1;
        // Each left edge is compared with its neighbour and not with the column's first: edges at
        // 0, 15 and 30 form one column, and an edge at 60 starts the next.
        while (end < byLeft.size() && frames[byLeft[end]].left() - frames[byLeft[end - 1]].left() <= sameColumn)
            ++end;
        QList<int> column = byLeft.mid(start, end - start);
        std::stable_sort(column.begin(), column.end(), [&](int a, int b) { return frames[a].top() < frames[b].top(); });
        order.append(column);
        start = end;
    }
    return order;
}

std::optional<QRectF> visibleFrameOverlappingMost(const QRectF& rect, const QList<X11ScreenArea>& screens)
{
    QList<QRectF> visible;
    for (const X11ScreenArea& s : screens)
        visible.append(QRectF(s.visibleFrame));
    const int index = screenIndexByOverlap(visible, rect);
    if (index < 0)
        return std::nullopt;
    return visible[index];
}

std::optional<ScreenPointContext> screenContext(const QPointF& point, const QList<X11ScreenArea>& screens)
{
    if (screens.isEmpty())
        return std::nullopt;
    ScreenPointContext context;
    context.primaryHeight = screens.front().frame.height();
    for (const X11ScreenArea& s : screens)
        context.screenFrames.append(QRectF(s.frame));
    const auto contains = [&](double grow) {
        for (qsizetype i = 0; i < screens.size(); ++i) {
            if (context.screenFrames[i].adjusted(-grow, -grow, grow, grow).contains(point))
                return i;
        }
        return qsizetype(-1);
    };
    // Tries the exact frames first, so that a grown neighbour cannot win over the screen really
    // under the point. With a single screen from 0 to 1920, x = 1921 misses the first pass and
    // hits the second; a point further out falls back to the first screen.
    qsizetype chosen = contains(0);
    if (chosen < 0)
        chosen = contains(2);
    if (chosen < 0)
        chosen = 0;
    context.frame = context.screenFrames[chosen];
    context.visibleFrame = QRectF(screens[chosen].visibleFrame);
    return context;
}
