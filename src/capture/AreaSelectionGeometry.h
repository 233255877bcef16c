#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The rectangle a drag makes on one screen, in that screen's logical pixels.
namespace AreaSelectionGeometry {

constexpr double minimumSide = 24;

// From the press to the pointer, whichever way it was dragged, clipped to the screen.
QRectF selectionRect(const QPointF& anchor, const QPointF& current, const QSizeF& screenSize);
// Whether a selection counts: at least 24 × 24.
bool isLargeEnough(const QRectF& rect);

} // namespace AreaSelectionGeometry
