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

// The same in two steps, so the shadow can be worked out on another thread
// while the canvas is made: the blurred shadow for a painter whose transform
// to the device is `toDevice`, and its drawing.
struct PreparedShadow {
    QImage image;
    QRectF target;
};
PreparedShadow prepareShadow(const QTransform& toDevice, QSize deviceSize, const QPainterPath& path, QPointF offset,
                             double blur, const QColor& color, const QRect& coveredAfter = {});
void drawPreparedShadow(QPainter& painter, const PreparedShadow& shadow);
