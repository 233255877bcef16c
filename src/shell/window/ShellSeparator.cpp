/*
 * Draws a line by filling its whole area with one palette colour. The orientation fixes the
 * thickness at one point and lets the layout stretch the other direction.
 */
#include "shell/window/ShellSeparator.h"

#include <QPainter>

ShellSeparator::ShellSeparator(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation)
{
    if (orientation_ == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

// Only a starting size: the expanding policy set in the constructor makes the line as long as its
// layout allows.
QSize ShellSeparator::sizeHint() const { return {1, 1}; }

void ShellSeparator::paintEvent(QPaintEvent*)
{
    // The theme palettes carry the separator colour as Mid.
    QPainter(this).fillRect(rect(), palette().color(QPalette::Mid));
}
