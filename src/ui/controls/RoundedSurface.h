#pragma once

#include <QColor>
#include <QRectF>

#include <initializer_list>

class QPainter;

// The rounded rectangles every control is drawn from.
namespace RoundedSurface {

// Fills the shape with each colour in turn, bottom layer first.
void fill(QPainter& painter, const QRectF& rect, double radius, std::initializer_list<QColor> layers);
// A border of the width, lying inside the shape's edge.
void strokeInside(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double width);

} // namespace RoundedSurface
