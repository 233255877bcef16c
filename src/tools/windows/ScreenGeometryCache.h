#pragma once

#include "platform/x11/X11WindowAccess.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>

// The screens in placement order with their display numbers and visible
// frames, kept until the screen configuration changes. Main thread.
class ScreenGeometryCache {
public:
    struct Screen {
        quint32 id = 0;
        QRectF frame;
        QRectF visibleArea;
    };
    struct Snapshot {
        double primaryHeight = 1080;
        QList<Screen> screensWithIDs;
        QList<QRectF> visibleAreas;
    };
    using Source = std::function<QList<X11ScreenArea>()>;

    static ScreenGeometryCache& shared();
    explicit ScreenGeometryCache(Source source);

    Snapshot current();
    void invalidate();

private:
    Source source_;
    std::optional<Snapshot> cached_;
};

// The screens of the system, primary first, as read now (X11WindowAccess).
QList<X11ScreenArea> systemScreenAreas();
// The same from the shared cache, for code that asks on every pointer step.
QList<X11ScreenArea> cachedScreenAreas();

// Placement order of visible frames: screens whose left edges chain within
// 20 px form a column, ordered top to bottom; columns go left to right.
QList<int> screenLayoutOrder(const QList<QRectF>& visibleFrames);

// What the easy move needs of the screen under a point.
struct ScreenPointContext {
    double primaryHeight = 0;
    QRectF frame;
    QRectF visibleFrame;
    QList<QRectF> screenFrames; // in the system's order
};

// The visible frame of the screen overlapping rect most; nothing without screens.
std::optional<QRectF> visibleFrameOverlappingMost(const QRectF& rect,
                                                  const QList<X11ScreenArea>& screens = systemScreenAreas());
std::optional<ScreenPointContext> screenContext(const QPointF& point,
                                                const QList<X11ScreenArea>& screens = systemScreenAreas());
