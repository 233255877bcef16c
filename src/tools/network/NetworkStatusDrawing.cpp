/*
 * Computes where the tray lines and graph points go, and paints a graph series from those points.
 * drawSparklineSeries() repeats the slot arithmetic of sparklinePoints() for its fill, so the two
 * must change together.
 */
#include "tools/network/NetworkStatusDrawing.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

NetworkStatusLineRects lineRects(const QRectF& bounds, double ascender, double descender)
{
    // The descender is negative, so this is the font's full height.
    const double lineHeight = std::max(std::ceil(ascender - descender), 10.0);
    const double lineStep = std::max(std::floor(lineHeight - 1.5), 9.5);
    // With an ascender of 9.2 and a descender of -2.5 the line height is 12 and the step 10, so
    // bounds 24 high leave a top of 1.
    const double top = std::max(std::floor((bounds.height() - (lineHeight + lineStep)) * 0.5), 0.0);
    const double width = std::max(bounds.width() - 5, 20.0);
    return {QRectF(bounds.x() + 2, bounds.y() + top, width, lineHeight),
            QRectF(bounds.x() + 2, bounds.y() + top + lineStep, width, lineHeight)};
}

QList<QPointF> sparklinePoints(const QList<double>& values, int capacity, double maxValue, double width, double height)
{
    QList<QPointF> points;
    if (values.size() < 2)
        return points;
    const int slots = std::max(capacity, 2);
    const double step = width / (slots - 1);
    // With 60 slots and 10 values the first point sits in slot 50 and the last in slot 59, at the
    // full width. More values than slots make this negative: the oldest points fall left of zero.
    const qsizetype offset = slots - values.size();
    for (qsizetype k = 0; k < values.size(); ++k) {
        double ratio = values[k] / maxValue;
        if (!(ratio > 0)) // negative, zero or not a number
            ratio = 0;
        ratio = std::min(ratio, 1.0);
        // At a height of 40, ratio 1 gives y = 2, 0.5 gives 20 and 0 gives 38.
        points.append(QPointF(step * double(offset + k), height - (height - 4) * ratio - 2));
    }
    return points;
}

void drawSparklineSeries(QPainter& painter, const QList<double>& values, const QColor& color, int capacity, bool fill,
                         double maxValue, double width, double height)
{
    const QList<QPointF> points = sparklinePoints(values, capacity, maxValue, width, height);
    if (points.isEmpty())
        return;
    QPainterPath line;
    line.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        line.lineTo(points[i]);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill) {
        const int slots = std::max(capacity, 2);
        const double step = width / (slots - 1);
        QPainterPath area = line;
        // Drops from the newest point to the bottom edge, then runs back to beneath the oldest
        // one.
        area.lineTo(step * (slots - 1), height);
        area.lineTo(step * double(slots - values.size()), height);
        area.closeSubpath();
        QColor faint = color;
        faint.setAlphaF(float(color.alphaF() * 0.14));
        painter.fillPath(area, faint);
    }
    QPen pen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.strokePath(line, pen);
    painter.restore();
}
