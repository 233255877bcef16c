/*
 * Turns raw mouse events into two reports, hover changes and clicks, using tile items handed over
 * by configure(). Enter and move events go through pointerAt(), which compares the tile found with
 * lastHoveredURL_ and calls back only on a difference; leaving reports an empty hover. A press
 * stores its point, and the release decides between click and drag. configure() also overwrites
 * lastHoveredURL_, so the owner's highlight is the baseline for the next comparison.
 */
#include "tools/disk/pages/TreemapPointerView.h"

#include <QEnterEvent>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace {

// Serves both as the size a tile must exceed to be hit and as the clamp distance at the far edges
// in itemAt().
constexpr double minimumSide = 0.5;

bool usable(const QRectF& rect) { return rect.width() > minimumSide && rect.height() > minimumSide; }

// Left and top edges in, right and bottom out.
bool containsHalfOpen(const QRectF& rect, const QPointF& point)
{
    // Neighbours sharing an edge never both match: with tiles 0 to 50 and 50 to 100, x = 50
    // belongs to the second.
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom();
}

} // namespace

TreemapPointerView::TreemapPointerView(QWidget* parent)
    : QWidget(parent)
{
    // Without tracking, Qt sends moves only while a button is held, and mouseMoveEvent() ignores
    // exactly those, so moving between tiles would report nothing.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TreemapPointerView::configure(const QList<TreemapTileItem>& items, const std::optional<QUrl>& hoveredURL,
                                   HoverCallback onHover, SelectCallback onSelect)
{
    items_ = items;
    onHover_ = std::move(onHover);
    onSelect_ = std::move(onSelect);
    // Set without a callback: the owner already knows this value.
    lastHoveredURL_ = hoveredURL;
}

std::optional<TreemapTileItem> TreemapPointerView::itemAt(const QList<TreemapTileItem>& items, const QRectF& bounds,
                                                          const QPointF& point)
{
    if (!containsHalfOpen(bounds, point) || !usable(bounds))
        return std::nullopt;
    // The last half point at the right and bottom edges still belongs to the tiles there.
    const QPointF clamped(std::min(std::max(point.x(), bounds.left()), std::max(bounds.left(), bounds.right() - minimumSide)),
                          std::min(std::max(point.y(), bounds.top()), std::max(bounds.top(), bounds.bottom() - minimumSide)));
    // With bounds 0 to 100, x = 99.8 is tested as 99.5, so a last tile that ends at 99.7 through
    // rounding is still found. The first match wins.
    for (const TreemapTileItem& item : items)
        if (usable(item.rect) && containsHalfOpen(item.rect, clamped))
            return item;
    return std::nullopt;
}

std::optional<TreemapTileItem> TreemapPointerView::itemAt(const QPointF& point) const
{
    return itemAt(items_, QRectF(rect()), point);
}

bool TreemapPointerView::tracks() const
{
    // Hover follows the pointer only in the active window, as a key window's tracking does.
    return window() && window()->isActiveWindow();
}

void TreemapPointerView::setPointingHand(bool on)
{
    if (on)
        setCursor(Qt::PointingHandCursor);
    else
        setCursor(Qt::ArrowCursor);
}

void TreemapPointerView::pointerAt(const QPointF& point)
{
    const std::optional<TreemapTileItem> hit = itemAt(point);
    // Set before the early return, so the cursor is right even when the hovered tile has not
    // changed.
    setPointingHand(hit.has_value());
    const std::optional<QUrl> url = hit ? std::optional<QUrl>(hit->node.url) : std::nullopt;
    if (url == lastHoveredURL_)
        return;
    // Recorded before the callback, so a configure() call made from within it has the last word.
    lastHoveredURL_ = url;
    if (onHover_)
        onHover_(hit ? std::optional<DiskNode>(hit->node) : std::nullopt);
}

void TreemapPointerView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (tracks() && event->buttons() == Qt::NoButton)
        pointerAt(event->position());
}

void TreemapPointerView::mouseMoveEvent(QMouseEvent* event)
{
    // A held button is a press in progress: no hover reports until it is let go.
    if (tracks() && event->buttons() == Qt::NoButton)
        pointerAt(event->position());
    event->accept();
}

void TreemapPointerView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!tracks())
        return;
    setPointingHand(false);
    // Nothing was reported as hovered, so there is no hover to end.
    if (!lastHoveredURL_)
        return;
    lastHoveredURL_.reset();
    if (onHover_)
        onHover_(std::nullopt);
}

void TreemapPointerView::mousePressEvent(QMouseEvent* event)
{
    // Kept for the release, which measures how far the pointer has moved.
    mouseDownPoint_ = event->position();
    event->accept();
}

void TreemapPointerView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF release = event->position();
    // Taking the point out uses each press once, so it cannot affect a later release.
    const std::optional<QPointF> press = std::exchange(mouseDownPoint_, std::nullopt);
    event->accept();
    if (press) {
        const QPointF d = release - *press;
        // Squared distances avoid a root: a move of 4 and 4 gives 32, within 36, and is a click; 5
        // and 4 gives 41 and is a drag.
        if (d.x() * d.x() + d.y() * d.y() > clickSlop * clickSlop)
            return;
    }
    if (const std::optional<TreemapTileItem> hit = itemAt(release); hit && onSelect_)
        onSelect_(hit->node);
}
