/*
 * Works out window placement from plain rectangles and points, with y growing downwards. The
 * functions do not call one another and keep nothing between calls, so they can be used in any
 * order.
 */
#include "tools/windows/WindowGeometry.h"

#include <algorithm>
#include <cmath>

double largestDifference(const QRectF& a, const QRectF& b)
{
    return std::max({std::abs(a.x() - b.x()), std::abs(a.y() - b.y()), std::abs(a.width() - b.width()),
                     std::abs(a.height() - b.height())});
}

QRectF clampRect(const QRectF& r, const QRectF& c)
{
    // The size is cut first, so the position limits below cannot cross. A rect 500 wide at x 900
    // in a container from 0 to 1000 ends at x 500.
    const double width = std::min(r.width(), c.width()), height = std::min(r.height(), c.height());
    const double x = std::min(std::max(r.left(), c.left()), c.right() - width);
    const double y = std::min(std::max(r.top(), c.top()), c.bottom() - height);
    return {x, y, width, height};
}

int screenIndexByOverlap(const QList<QRectF>& screens, const QRectF& rect)
{
    if (screens.isEmpty())
        return -1;
    int best = 0;
    double bestArea = -1;
    for (int i = 0; i < screens.size(); ++i) {
        const QRectF meet = screens[i].intersected(rect);
        const double area = meet.isEmpty() ? 0 : meet.width() * meet.height();
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return best;
}

std::optional<WindowAction> snapAction(const QList<QRectF>& screens, const QPointF& p, const QRectF& f,
                                       const QRectF& v, double e, double k)
{
    if (f.width() <= 0 || f.height() <= 0)
        return std::nullopt;
    // Screens up to this far apart still count as adjoining.
    constexpr double touch = 4;
    bool leftNeighbour = false, rightNeighbour = false, topNeighbour = false;
    for (const QRectF& n : screens) {
        if (n == f || n.width() <= 0 || n.height() <= 0)
            continue;
        const bool besideY = n.top() - touch <= p.y() && p.y() <= n.bottom() + touch;
        const bool besideX = n.left() - touch <= p.x() && p.x() <= n.right() + touch;
        // An edge shared with another screen at the pointer's position is no snap edge. With this
        // screen ending at x 1920 and a neighbour starting at 1922 and spanning y 0 to 1080, the
        // right edge is off at y 500 but on at y 1200.
        leftNeighbour = leftNeighbour || (std::abs(n.right() - f.left()) <= touch && besideY);
        rightNeighbour = rightNeighbour || (std::abs(n.left() - f.right()) <= touch && besideY);
        topNeighbour = topNeighbour || (std::abs(n.bottom() - f.top()) <= touch && besideX);
    }
    // Edges are measured from the full screen frame, corners from the visible one. The sides come
    // before the top, so a pointer in both bands is settled here.
    if (!leftNeighbour && p.x() <= f.left() + e) {
        if (p.y() <= v.top() + k)
            return WindowAction::topLeft;
        return p.y() >= v.bottom() - k ? WindowAction::bottomLeft : WindowAction::leftHalf;
    }
    if (!rightNeighbour && p.x() >= f.right() - e) {
        if (p.y() <= v.top() + k)
            return WindowAction::topRight;
        return p.y() >= v.bottom() - k ? WindowAction::bottomRight : WindowAction::rightHalf;
    }
    // The band reaches at least 6 below the visible top, so it extends past a top panel: with
    // f.top 0, e 10 and v.top 30 it ends at 36. Corners stay reachable here when a side has a
    // neighbour.
    if (!topNeighbour && p.y() <= std::max(f.top() + e, v.top() + 6)) {
        if (p.x() <= v.left() + k)
            return WindowAction::topLeft;
        return p.x() >= v.right() - k ? WindowAction::topRight : WindowAction::maximize;
    }
    return std::nullopt;
}

QRectF anchoredResizeFrame(EasyResizeEdges edges, const std::optional<QRectF>& bounds, const QRectF& initial,
                           const QPointF& delta, const QSizeF& minimumSize)
{
    // std::round takes halves away from zero.
    double minX = initial.left(), maxX = initial.right(), minY = initial.top(), maxY = initial.bottom();
    // No edges at all means the bottom right corner is dragged.
    const bool none = edges.rawValue == 0;
    if (edges.contains(EasyResizeEdge::left)) {
        double x = std::round(initial.left() + delta.x());
        // A window already beyond the bounds is not pulled back: with its left at -50 and the
        // bounds at 0, the limit is -50.
        if (bounds)
            x = std::max(x, std::min(initial.left(), bounds->left()));
        // The minimum comes last and so wins over the bounds, while the opposite edge stays put.
        // With maxX 500, a minimum width of 200 and x at 400, minX becomes 300.
        minX = std::min(maxX - minimumSize.width(), x);
    } else if (none || edges.contains(EasyResizeEdge::right)) {
        double x = std::round(initial.right() + delta.x());
        if (bounds)
            x = std::min(x, std::max(initial.right(), bounds->right()));
        maxX = std::max(minX + minimumSize.width(), x);
    }
    if (edges.contains(EasyResizeEdge::top)) {
        double y = std::round(initial.top() + delta.y());
        if (bounds)
            y = std::max(y, std::min(initial.top(), bounds->top()));
        minY = std::min(maxY - minimumSize.height(), y);
    } else if (none || edges.contains(EasyResizeEdge::bottom)) {
        double y = std::round(initial.bottom() + delta.y());
        if (bounds)
            y = std::min(y, std::max(initial.bottom(), bounds->bottom()));
        maxY = std::max(minY + minimumSize.height(), y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}
