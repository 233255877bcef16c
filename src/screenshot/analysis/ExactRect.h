#pragma once

#include <QRectF>

// QRectF's own == is fuzzy; result records compare their rectangles exactly.
inline bool exactlyEqual(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// Overlap or a shared edge counts (QRectF::intersects needs an overlapping area).
inline bool rectsIntersect(const QRectF& a, const QRectF& b)
{
    const QRectF r = a.normalized();
    const QRectF s = b.normalized();
    return r.left() <= s.right() && s.left() <= r.right() && r.top() <= s.bottom() && s.top() <= r.bottom();
}
