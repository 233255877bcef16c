/*
 * Paints a translucent two-tone checkerboard: the whole area gets one light fill, then the dark
 * squares from darkSquares go over it as a single path, shifted from the origin to the rectangle's
 * corner.
 */
#include "tools/images/pages/CheckerboardBackground.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

CheckerboardBackground::CheckerboardBackground(double tileSize, QWidget* parent)
    : QWidget(parent), tileSize_(tileSize)
{
}

QList<QRectF> CheckerboardBackground::darkSquares(QSizeF size, double tileSize)
{
    QList<QRectF> squares;
    // Leaves before the divisions below, so a zero tile size gives no dark squares instead of a
    // division by zero.
    if (tileSize <= 0)
        return squares;
    const int columns = int(std::ceil(size.width() / tileSize));
    const int rows = int(std::ceil(size.height() / tileSize));
    // A 25 by 20 area with tiles of 10 has 3 columns and 2 rows: row 0 darkens column 1, row 1
    // darkens columns 0 and 2.
    for (int row = 0; row < rows; ++row)
        for (int column = row % 2 == 0 ? 1 : 0; column < columns; column += 2)
            squares.append(QRectF(column * tileSize, row * tileSize, tileSize, tileSize));
    return squares;
}

void CheckerboardBackground::paint(QPainter& painter, const QRectF& rect, double tileSize)
{
    const auto grey = [](double white, double opacity) {
        return QColor::fromRgbF(float(white), float(white), float(white), float(opacity));
    };
    painter.fillRect(rect, grey(0.92, 0.35));
    // One path, one fill over the light one.
    QPainterPath dark;
    for (const QRectF& square : darkSquares(rect.size(), tileSize))
        dark.addRect(square.translated(rect.topLeft()));
    painter.fillPath(dark, grey(0.65, 0.22));
}

void CheckerboardBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), tileSize_);
}
