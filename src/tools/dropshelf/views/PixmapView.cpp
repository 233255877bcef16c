/*
 * Stretches its pixmap smoothly over a fixed square, so a picture that isn't square loses its
 * proportions.
 */
#include "tools/dropshelf/views/PixmapView.h"

#include <QPainter>

PixmapView::PixmapView(QPixmap pixmap, int side, QWidget* parent) : QWidget(parent), pixmap_(std::move(pixmap))
{
    setFixedSize(side, side);
}

void PixmapView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), pixmap_);
}
