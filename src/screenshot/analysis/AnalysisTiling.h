#pragma once

#include <QRect>
#include <QRectF>

#include <vector>

// Tall captures are read in strips so that text stays legible to the engines.
constexpr int ocrMaxTileHeight = 2000;
constexpr int ocrTileOverlap = 180;

// The strips (pixels, top-left origin) an image of this size is read in:
// overlapping full-width strips when it is taller than maxTileHeight and more
// than 2.2 times as tall as wide, else the whole image; none when it is empty.
std::vector<QRect> ocrTileRects(int width, int height, int maxTileHeight, int overlap);

// A box normalised to one tile (top-left origin) in whole-image normalised terms.
QRectF tileBoxInImage(const QRectF& boxInTile, const QRect& tile, int imageHeight, bool severalTiles);

// The overlap of two strips in whole-image normalised units.
double tileOverlapFraction(int imageHeight);

// Whether a box found in a later strip repeats one found before: same centre
// within the given share of the overlap vertically and within maxDx horizontally.
bool isRepeatInOverlap(const QRectF& earlier, const QRectF& later, double overlapFraction, double overlapShare,
                       double maxDx);
