/*
 * Paints a rounded background whose fill and border colours are asked for at each paint, with the
 * current scheme. An empty border function ends the painting after the fill; the fill function
 * must be callable.
 */
#include "tools/dropshelf/views/ShelfBox.h"

#include "tools/dropshelf/views/ShelfViewStyle.h"
#include "ui/controls/RoundedSurface.h"

#include <QPainter>

ShelfBox::ShelfBox(double radius, std::function<QColor(bool dark)> fill, std::function<QColor(bool dark)> border,
                   QWidget* parent, Stroke stroke)
    : QWidget(parent), radius_(radius), fill_(std::move(fill)), border_(std::move(border)), stroke_(stroke)
{
}

void ShelfBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = ShelfViewStyle::isDark(*this);
    RoundedSurface::fill(p, QRectF(rect()), radius_, {fill_(dark)});
    if (!border_)
        return;
    if (stroke_ == Stroke::solid) {
        RoundedSurface::strokeInside(p, QRectF(rect()), radius_, border_(dark), 1);
        return;
    }
    QPen pen(border_(dark), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setDashPattern({4, 3});
    pen.setMiterLimit(10);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The 1-wide pen is centred on its path, so half a pixel of inset keeps it inside the widget;
    // a radius of 10 becomes 9.5 to stay parallel to the edge.
    p.drawPath(RoundedSurface::path(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_ - 0.5));
}
