#pragma once

#include "tools/windows/WindowAction.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

struct X11ScreenArea;

// Where a window let go at the pointer snaps: the zone's action and its frame
// on the pointer's screen. Title-bar drags and easy moves snap alike.
struct WindowSnapTarget {
    WindowAction action;
    QRectF frame;

    static constexpr double edgeThreshold = 14;
    static constexpr double cornerSize = 110;
};

// Nothing outside every snap zone or without screens.
std::optional<WindowSnapTarget> snapTargetAt(const QPointF& pointer, const QList<X11ScreenArea>& screens);
