/*
 * Turns a drag into a rectangle clipped to its screen and checks its size.
 */
#include "capture/AreaSelectionGeometry.h"

namespace AreaSelectionGeometry {

QRectF selectionRect(const QPointF& anchor, const QPointF& current, const QSizeF& screenSize)
{
    // Dragging from (100, 80) to (40, 20) gives 60 × 60 at (40, 20).
    const QRectF dragged = QRectF(anchor, current).normalized();
    const QRectF clipped = dragged.intersected(QRectF(QPointF(0, 0), screenSize));
    return clipped.isValid() ? clipped : QRectF();
}

bool isLargeEnough(const QRectF& rect) { return rect.width() >= minimumSide && rect.height() >= minimumSide; }

} // namespace AreaSelectionGeometry
