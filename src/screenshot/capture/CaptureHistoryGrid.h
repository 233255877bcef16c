#pragma once

#include <QRect>

// The history's adaptive grid: as many columns of 184 to 230 points as fit with
// 10 points between them, centred when the columns stop at their largest.
struct CaptureHistoryGrid {
    static constexpr int minimumColumnWidth = 184;
    static constexpr int maximumColumnWidth = 230;
    static constexpr int spacing = 10;

    int columns = 1;
    int columnWidth = minimumColumnWidth;
    // Where the first column starts inside the width.
    int leading = 0;

    friend bool operator==(const CaptureHistoryGrid&, const CaptureHistoryGrid&) = default;
};

// The grid for an available width; a single column of at least the minimum width when too narrow.
CaptureHistoryGrid captureHistoryGrid(int availableWidth);
// The frame of the index-th card of the given height.
QRect captureHistoryCardFrame(const CaptureHistoryGrid& grid, int index, int cardHeight);
