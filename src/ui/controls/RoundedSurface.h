#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QRegion>

#include <initializer_list>
#include <optional>

class QPainter;

// The rounded rectangles every control is drawn from.
namespace RoundedSurface {

QPainterPath path(const QRectF& rect, double radius);
// The shape as a window mask, for windows without a compositor to blend their corners.
QRegion region(const QRectF& rect, double radius);

// Fills the shape with each colour in turn, bottom layer first.
void fill(QPainter& painter, const QRectF& rect, double radius, std::initializer_list<QColor> layers);
// A border of the width, lying inside the shape's edge.
void strokeInside(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double width);

// How far a shadow blurred by the radius reaches past its shape, on every side.
int shadowMargin(double blur);
// The soft shadow of the shape at `size`: black at the opacity, blurred by the
// radius, with the margin around it. An opaque shape drawn over the shadow at
// `drawnOver` (the shadow's pixels, the shape's size) hides the shadow's middle,
// which is then left out of the blur.
QImage shadow(QSize size, double radius, double blur, double opacity, std::optional<QPoint> drawnOver = {});

} // namespace RoundedSurface
