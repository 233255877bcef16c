#include "tools/dropshelf/views/ShelfBox.h"

#include "tools/dropshelf/views/ShelfViewStyle.h"
#include "ui/controls/RoundedSurface.h"

#include <QPainter>

ShelfBox::ShelfBox(double radius, std::function<QColor(bool dark)> fill, std::function<QColor(bool dark)> border,
                   QWidget* parent)
    : QWidget(parent), radius_(radius), fill_(std::move(fill)), border_(std::move(border))
{
}

void ShelfBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = ShelfViewStyle::isDark(*this);
    RoundedSurface::fill(p, QRectF(rect()), radius_, {fill_(dark)});
    if (border_)
        RoundedSurface::strokeInside(p, QRectF(rect()), radius_, border_(dark), 1);
}
