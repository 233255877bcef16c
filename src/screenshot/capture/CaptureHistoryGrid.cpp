/*
 * Works out column count, width and left offset for a given width, then places cards row by row.
 */
#include "screenshot/capture/CaptureHistoryGrid.h"

#include <algorithm>

CaptureHistoryGrid captureHistoryGrid(int availableWidth)
{
    using G = CaptureHistoryGrid;
    CaptureHistoryGrid grid;
    // n columns need only n − 1 gaps, hence the added spacing: width 600 gives 610 / 194 = 3
    // columns, each 580 / 3 = 193 wide.
    grid.columns = std::max(1, (availableWidth + G::spacing) / (G::minimumColumnWidth + G::spacing));
    const int share = (availableWidth - (grid.columns - 1) * G::spacing) / grid.columns;
    grid.columnWidth = std::clamp(share, G::minimumColumnWidth, G::maximumColumnWidth);
    const int used = grid.columns * grid.columnWidth + (grid.columns - 1) * G::spacing;
    // Below 184 the remainder is negative, so the column starts at 0.
    grid.leading = std::max(0, (availableWidth - used) / 2);
    return grid;
}

QRect captureHistoryCardFrame(const CaptureHistoryGrid& grid, int index, int cardHeight)
{
    const int row = index / grid.columns;
    const int column = index % grid.columns;
    return {grid.leading + column * (grid.columnWidth + CaptureHistoryGrid::spacing),
            row * (cardHeight + CaptureHistoryGrid::spacing), grid.columnWidth, cardHeight};
}
