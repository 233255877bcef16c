#include "ui/controls/RoundedSurface.h"

#include <QPainter>
#include <QPainterPath>

namespace RoundedSurface {

QPainterPath path(const QRectF& rect, double radius)
{
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    return shape;
}

QRegion region(const QRectF& rect, double radius)
{
    return QRegion(path(rect, radius).toFillPolygon().toPolygon());
}

void fill(QPainter& painter, const QRectF& rect, double radius, std::initializer_list<QColor> layers)
{
    const QPainterPath shape = path(rect, radius);
    for (const QColor& layer : layers)
        if (layer.alpha() > 0)
            painter.fillPath(shape, layer);
}

void strokeInside(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double width)
{
    const double half = width / 2;
    painter.save();
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), radius - half, radius - half);
    painter.restore();
}

} // namespace RoundedSurface
