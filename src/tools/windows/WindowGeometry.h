#pragma once

#include "tools/windows/WindowAction.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Pure rectangle rules of the window manager: clamping, choosing a screen,
// snap zones and the anchored resize. No X requests, no shared state.

// The largest of the differences in x, y, width and height.
double largestDifference(const QRectF& a, const QRectF& b);

// R shrunk to fit C and moved inside it.
QRectF clampRect(const QRectF& rect, const QRectF& container);

// The index of the screen whose rectangle meets rect with the largest area;
// ties keep the earlier screen, a rect meeting none gets 0. -1 for no screens.
int screenIndexByOverlap(const QList<QRectF>& screens, const QRectF& rect);

// The window edges an easy resize moves.
enum class EasyResizeEdge { left = 1, right = 2, top = 4, bottom = 8 };
struct EasyResizeEdges {
    int rawValue = 0;
    bool contains(EasyResizeEdge edge) const { return rawValue & int(edge); }
};

// The snap zone under the pointer; screens are all screens' frames, screenFrame
// and visibleFrame those of the pointer's screen.
std::optional<WindowAction> snapAction(const QList<QRectF>& screens, const QPointF& pointer, const QRectF& screenFrame,
                                       const QRectF& visibleFrame, double edgeZone, double cornerZone);

// The frame after dragging the given edges by delta from initial, kept at
// least minimumSize and, with bounds, stopped at the bounds' edges.
QRectF anchoredResizeFrame(EasyResizeEdges edges, const std::optional<QRectF>& bounds, const QRectF& initial,
                           const QPointF& delta, const QSizeF& minimumSize);
