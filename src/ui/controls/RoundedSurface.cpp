#include "ui/controls/RoundedSurface.h"

#include <QPainter>
#include <QPainterPath>

namespace RoundedSurface {

void fill(QPainter& painter, const QRectF& rect, double radius, std::initializer_list<QColor> layers)
{
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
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
