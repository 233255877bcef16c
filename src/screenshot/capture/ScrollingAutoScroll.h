#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

// The numeric rules of auto-scroll, kept pure so their numbers can be held in
// tables. Points and rectangles are in Qt's global logical coordinates
// (origin at the top-left, y down).
namespace ScrollingAutoScroll {

inline constexpr double stepFraction = 0.24;
inline constexpr int minimumStep = 40;
inline constexpr int maximumStep = 220;
inline constexpr double stepScaleFactor = 0.6;
inline constexpr double stepScaleFloor = 0.35;

// X11 has no pixel-precise wheel: a step goes out as whole clicks. One click
// is taken as Qt's default scroll of 3 lines of 20 pixels (QScrollArea's line
// step), the smallest of the common toolkits (GTK and the browsers scroll
// further), so a step never moves a Qt page further than asked.
inline constexpr int pixelsPerWheelClick = 60;

// The scroll per step in pixels: the area's height × 0.24 × the step scale,
// raised to 40, capped at 220, fraction dropped.
int step(double areaHeight, double stepScale);
// The step scale after a frame that could not be matched.
double reducedStepScale(double stepScale);
// Whole wheel clicks for a step, at least one.
int wheelClicks(int stepPixels);

// Where events are posted: the centre of the area (display-local `area` on the
// display whose top-left corner is displayOrigin). When the HUD, grown by 8
// on every side, covers that point, x moves to 22 % or 78 % of the area's
// width, whichever is farther from the HUD's centre (ties go left).
QPointF target(const QPointF& displayOrigin, const QRectF& area, const std::optional<QRectF>& hudFrame);

// The pointer rests on the HUD (its frame grown by 4 on every side).
bool pointerOverHUD(const QRectF& hudFrame, const QPointF& pointer);

} // namespace ScrollingAutoScroll
