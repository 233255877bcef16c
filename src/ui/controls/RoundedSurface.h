#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QRegion>

#include <initializer_list>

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

} // namespace RoundedSurface
