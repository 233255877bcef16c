#pragma once

#include <QList>

// The grids of the PDF Studio page: as many columns of at least `minimum` as
// the width takes, each stretched up to `maximum`, the row centred. Pure
// functions of the width so the numbers can be checked in tables.
struct PDFGridColumns {
    int count = 1;
    double width = 0;
    // Where the first column starts, centring the row in the width.
    double leading = 0;

    friend bool operator==(const PDFGridColumns&, const PDFGridColumns&) = default;
};

PDFGridColumns adaptiveGridColumns(double availableWidth, double minimum, double maximum, double spacing);
// The left edge of each column.
QList<double> gridColumnOffsets(const PDFGridColumns& columns, double spacing);

namespace PDFStudioGrid {

// Workflow tabs: 132 scaled by the font size in half points, never below 8.5.
double tabMinimum(double fontScale);
constexpr double tabMaximum = 220;
constexpr double tabSpacing = 7;
constexpr double tabRowSpacing = 7;
constexpr double tabMinimumHeight = 38;

// Page cards of the organise grid.
constexpr double pageMinimum = 136;
constexpr double pageMaximum = 160;
constexpr double pageSpacing = 12;

} // namespace PDFStudioGrid
