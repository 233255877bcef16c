/*
 * Lays child tiles out in equal columns and tells the surrounding layout how high the grid is at a
 * given width. heightForWidth() and place() share columnCount() and rowHeight(), so the height
 * reported matches the rows laid out. Adding a tile or resizing the grid places every tile again.
 */
#include "ui/controls/AdaptiveTileGrid.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

AdaptiveTileGrid::AdaptiveTileGrid(double minimumColumnWidth, double spacing, QWidget* parent)
    : AdaptiveTileGrid(minimumColumnWidth, spacing, spacing, parent)
{
}

AdaptiveTileGrid::AdaptiveTileGrid(double minimumColumnWidth, double spacing, double rowSpacing, QWidget* parent)
    : QWidget(parent), minimumColumnWidth_(minimumColumnWidth), spacing_(spacing), rowSpacing_(rowSpacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int AdaptiveTileGrid::columnCount(double width, double minimumColumnWidth, double spacing)
{
    // n columns need n minimum widths and n - 1 gaps; adding one gap to both sides gives this
    // division. With a minimum of 100 and spacing 10, a width of 320 gives 330 / 110 = 3 columns,
    // and 319 gives 2.
    return std::max(1, int(std::floor((width + spacing) / (minimumColumnWidth + spacing))));
}

void AdaptiveTileGrid::addTile(QWidget* tile)
{
    tile->setParent(this);
    tiles_.append(tile);
    updateGeometry();
    place();
}

// The tallest size hint sets the height of every row, not just of its own.
int AdaptiveTileGrid::rowHeight() const
{
    int height = 0;
    for (const QWidget* tile : tiles_)
        height = std::max(height, tile->sizeHint().height());
    return height;
}

int AdaptiveTileGrid::heightForWidth(int width) const
{
    if (tiles_.isEmpty())
        return 0;
    const int columns = columnCount(width, minimumColumnWidth_, spacing_);
    // Rounded up, so a part-filled row counts: 7 tiles in 3 columns make 9 / 3 = 3 rows.
    const int rows = int((tiles_.size() + columns - 1) / columns);
    return rows * rowHeight() + int(std::lround((rows - 1) * rowSpacing_));
}

QSize AdaptiveTileGrid::sizeHint() const
{
    // Asks for all tiles in one row, each at the minimum width; an empty grid still asks for one
    // column.
    const int columns = int(std::max<qsizetype>(1, tiles_.size()));
    const int width = int(std::lround(columns * minimumColumnWidth_ + (columns - 1) * spacing_));
    return {width, heightForWidth(width)};
}

QSize AdaptiveTileGrid::minimumSizeHint() const
{
    return {int(std::lround(minimumColumnWidth_)), heightForWidth(int(std::lround(minimumColumnWidth_)))};
}

void AdaptiveTileGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void AdaptiveTileGrid::place()
{
    const int columns = this->columns();
    const double columnWidth = std::max(0.0, (width() - (columns - 1) * spacing_) / columns);
    const int height = rowHeight();
    for (qsizetype i = 0; i < tiles_.size(); ++i) {
        const int row = int(i / columns);
        const int column = int(i % columns);
        const int x = int(std::lround(column * (columnWidth + spacing_)));
        // Both edges are rounded, not the width, so rounding errors do not add up. At width 325
        // with 3 columns and spacing 10, the tiles span 0 to 102, 112 to 213 and 223 to 325.
        const int right = int(std::lround(column * (columnWidth + spacing_) + columnWidth));
        tiles_[i]->setGeometry(x, int(std::lround(row * (height + rowSpacing_))), right - x, height);
    }
}
