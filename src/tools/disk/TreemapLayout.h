#pragma once

#include "tools/disk/DiskNode.h"

#include <QList>
#include <QRectF>

#include <functional>

// One tile of the treemap: the node shown and where it goes.
struct TreemapTileItem {
    qsizetype index = 0;
    DiskNode node;
    QRectF rect;

    bool operator==(const TreemapTileItem&) const = default;
};

// The squarified treemap: pure functions of their inputs.
namespace TreemapLayout {

// One rectangle per weight, in input order, tiling `rect` (y grows downward)
// with areas in proportion to the weights. Weights that are not finite and
// positive get zero rectangles. Empty for no weights or a rectangle 0.5 or less
// wide or high.
QList<QRectF> squarify(const QList<double>& weights, const QRectF& rect);

// make(k, rects[k]) for k from 0 while k is below both `count` and the rectangles.
QList<TreemapTileItem> tiles(qsizetype count, const QList<QRectF>& rects,
                             const std::function<TreemapTileItem(qsizetype, const QRectF&)>& make);

} // namespace TreemapLayout
