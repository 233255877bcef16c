#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>

class QPainter;

// Where the two stacked lines of the tray icon go: upload above download,
// overlapping by about 1.5 pixels, centred vertically, never above the top.
struct NetworkStatusLineRects {
    QRectF upload;
    QRectF download;
};
NetworkStatusLineRects lineRects(const QRectF& bounds, double ascender, double descender);

// The points of one graph series, right-aligned: one step of width / (slots − 1)
// per value, the newest at the right edge, 0 two pixels above the bottom and
// maxValue (or more) two pixels below the top. Empty for fewer than two values.
QList<QPointF> sparklinePoints(const QList<double>& values, int capacity, double maxValue, double width, double height);
// Strokes the series; with fill, also the area under it at 14 % opacity.
void drawSparklineSeries(QPainter& painter, const QList<double>& values, const QColor& color, int capacity, bool fill,
                         double maxValue, double width, double height);
