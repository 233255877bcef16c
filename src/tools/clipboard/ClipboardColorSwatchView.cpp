/*
 * Paints one colour as a rounded square with an outline. The widget's side is fixed at
 * construction from the requested size, and paintEvent fills first and strokes second, so the
 * outline stays visible on top of the fill.
 */
#include "tools/clipboard/ClipboardColorSwatchView.h"

#include "ui/controls/RoundedSurface.h"

#include <QPainter>

#include <cmath>

ClipboardColorSwatchView::ClipboardColorSwatchView(ClipboardColorInfo color, double size, double cornerRadius,
                                                   QColor borderColor, QWidget* parent)
    : QWidget(parent), color_(color), size_(size), cornerRadius_(cornerRadius), borderColor_(std::move(borderColor))
{
    setFixedSize(sizeHint());
}

void ClipboardColorSwatchView::setBorderColor(const QColor& color)
{
    borderColor_ = color;
    update();
}

QColor ClipboardColorSwatchView::fillColor(const ClipboardColorInfo& color)
{
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.alpha));
}

QSize ClipboardColorSwatchView::sizeHint() const
{
    // Rounded up so that a fractional size is not cut off: 33.5 gives a widget of 34, and
    // paintEvent centres the square with 0.25 left on each side.
    const int side = int(std::ceil(size_));
    return {side, side};
}

void ClipboardColorSwatchView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square((width() - size_) / 2, (height() - size_) / 2, size_, size_);
    RoundedSurface::fill(painter, square, cornerRadius_, {fillColor(color_)});
    RoundedSurface::strokeInside(painter, square, cornerRadius_, borderColor_, 1);
}
