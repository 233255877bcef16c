/*
 * Computes how far to scroll, how many wheel clicks that takes, and where to send them clear of
 * the HUD.
 */
#include "screenshot/capture/ScrollingAutoScroll.h"

#include <algorithm>
#include <cmath>

namespace ScrollingAutoScroll {

int step(double areaHeight, double stepScale)
{
    const double raw = areaHeight * stepFraction * stepScale;
    // At scale 1, a height of 500 gives 120, 100 gives 24 and is raised to 40, and 1000 gives 240
    // and is capped at 220.
    const double bounded = raw < maximumStep ? std::max(raw, double(minimumStep)) : double(maximumStep);
    return int(bounded);
}

double reducedStepScale(double stepScale) { return std::max(stepScale * stepScaleFactor, stepScaleFloor); }

// Integer division rounds down: 220 pixels become 3 clicks, while 40 would become 0 and is lifted
// to 1.
int wheelClicks(int stepPixels) { return std::max(1, stepPixels / pixelsPerWheelClick); }

QPointF target(const QPointF& displayOrigin, const QRectF& area, const std::optional<QRectF>& hudFrame)
{
    const QPointF centre = displayOrigin + area.center();
    if (!hudFrame || !hudFrame->adjusted(-8, -8, 8, 8).contains(centre))
        return centre;
    const double left = displayOrigin.x() + area.left() + 0.22 * area.width();
    const double right = displayOrigin.x() + area.left() + 0.78 * area.width();
    const double hudMid = hudFrame->center().x();
    return QPointF(std::abs(left - hudMid) >= std::abs(right - hudMid) ? left : right, centre.y());
}

bool pointerOverHUD(const QRectF& hudFrame, const QPointF& pointer)
{
    return hudFrame.adjusted(-4, -4, 4, 4).contains(pointer);
}

} // namespace ScrollingAutoScroll
