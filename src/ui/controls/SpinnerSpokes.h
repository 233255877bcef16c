#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The indeterminate spinner's drawing: a ring of fading spokes, the one at
// `step` darkest. Whoever shows it advances the step on a timer.
namespace SpinnerSpokes {

constexpr int count = 8;
constexpr int interval = 90;

void paint(QPainter& painter, const QRectF& rect, const QColor& ink, int step);

} // namespace SpinnerSpokes
