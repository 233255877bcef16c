#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

// The renderer draws on a canvas whose y axis points up. Images and text must
// still come out upright, so these flip them back locally.

// Draws the image filling target (canvas coordinates, y up).
void drawImageUpright(QPainter& painter, const QRectF& target, const QImage& image);
// Draws one line of text starting at baselineStart (canvas coordinates, y up).
void drawTextLine(QPainter& painter, const QString& text, const QFont& font, const QColor& color, QPointF baselineStart);

// The shadow a fill of path (painter coordinates) casts, offset by offset
// (painter coordinates) and blurred the way a drawing context's shadow "blur"
// is: a Gaussian of sigma blur / 2 in device pixels. Drawn under the current clip.
// `coveredAfter` (device pixels) is painted over opaquely afterwards, so the
// shadow there need not be worked out.
void drawShadow(QPainter& painter, const QPainterPath& path, QPointF offset, double blur, const QColor& color,
                const QRect& coveredAfter = {});
