// The squarified treemap: exact rectangles where they are easy to know, and
// for every layout that the tiles cover the rectangle without overlapping,
// each with the area its weight asks for.
#include "tools/disk/TreemapLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace TreemapLayoutTestFile {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

double area(const QRectF& rect) { return rect.width() * rect.height(); }

// Tiles inside R, pairwise disjoint, areas in proportion to the finite
// positive weights, and zero rectangles for the others.
void expectTiling(const QList<double>& weights, const QRectF& r)
{
    SCOPED_TRACE(::testing::Message() << "weights " << weights.size() << " in " << r.width() << "x" << r.height());
    const QList<QRectF> rects = TreemapLayout::squarify(weights, r);
    ASSERT_EQ(rects.size(), weights.size());
    double total = 0;
    for (double weight : weights)
        total += std::isfinite(weight) && weight > 0 ? weight : 0;
    const double tolerance = 1e-9 * area(r);
    double covered = 0;
    for (qsizetype i = 0; i < rects.size(); ++i) {
        const bool counts = std::isfinite(weights[i]) && weights[i] > 0;
        if (!counts) {
            EXPECT_EQ(rects[i], QRectF(0, 0, 0, 0)) << i;
            continue;
        }
        EXPECT_NEAR(area(rects[i]), weights[i] / total * area(r), tolerance) << i;
        EXPECT_GE(rects[i].left(), r.left() - 1e-9) << i;
        EXPECT_GE(rects[i].top(), r.top() - 1e-9) << i;
        EXPECT_LE(rects[i].right(), r.right() + 1e-9) << i;
        EXPECT_LE(rects[i].bottom(), r.bottom() + 1e-9) << i;
        for (qsizetype j = 0; j < i; ++j)
            EXPECT_LE(area(rects[i].intersected(rects[j])), tolerance) << i << " overlaps " << j;
        covered += area(rects[i]);
    }
    EXPECT_NEAR(covered, area(r), tolerance);
}

TEST(TreemapLayout, PlacesKnownLayoutsExactly)
{
    const QRectF wide(0, 0, 200, 100);
    EXPECT_TRUE(TreemapLayout::squarify({}, wide).isEmpty());
    EXPECT_TRUE(TreemapLayout::squarify({1}, QRectF(0, 0, 0.5, 100)).isEmpty());
    EXPECT_TRUE(TreemapLayout::squarify({1}, QRectF(0, 0, 100, 0.5)).isEmpty());
    EXPECT_EQ(TreemapLayout::squarify({0, 0}, wide), QList<QRectF>({QRectF(0, 0, 0, 0), QRectF(0, 0, 0, 0)}));
    EXPECT_EQ(TreemapLayout::squarify({-5, 10}, wide), QList<QRectF>({QRectF(0, 0, 0, 0), wide}));
    EXPECT_EQ(TreemapLayout::squarify({7}, QRectF(10, 20, 30, 40)), QList<QRectF>({QRectF(10, 20, 30, 40)}));
    EXPECT_EQ(TreemapLayout::squarify({1, 1}, wide),
              QList<QRectF>({QRectF(0, 0, 100, 100), QRectF(100, 0, 100, 100)}));

    // Placed largest first, returned in input order.
    const QList<QRectF> mixed = TreemapLayout::squarify({1, 3, 2}, wide);
    ASSERT_EQ(mixed.size(), 3);
    EXPECT_EQ(mixed[1].topLeft(), QPointF(0, 0));
    EXPECT_EQ(mixed[1], QRectF(0, 0, 100, 100));

    // Equal weights go in index order: the first takes the top-left corner.
    const QList<QRectF> equal = TreemapLayout::squarify({2, 2, 2}, QRectF(0, 0, 90, 300));
    ASSERT_EQ(equal.size(), 3);
    EXPECT_EQ(equal[0].topLeft(), QPointF(0, 0));
    EXPECT_LT(equal[0].top(), equal[1].top());
    EXPECT_LT(equal[1].top(), equal[2].top());
}

TEST(TreemapLayout, TilesTheRectangleForAnyWeights)
{
    const QList<QList<double>> weightLists{
        {1, 1},
        {1, 3, 2},
        {2, 2, 2},
        {6, 6, 4, 3, 2, 2, 1},
        {1, infinity, 2, notANumber, 3, -1, 0},
        {5000, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {1e6, 3e5, 7e4, 5e3, 10, 1},
    };
    const QList<QRectF> rects{QRectF(0, 0, 200, 100), QRectF(0, 0, 90, 300), QRectF(12.5, 7.25, 640.75, 411.5)};
    for (const QList<double>& weights : weightLists)
        for (const QRectF& r : rects)
            expectTiling(weights, r);
}

TEST(TreemapLayout, PairsTilesWithNodesByIndex)
{
    const auto make = [](qsizetype k, const QRectF& rect) { return TreemapTileItem{k, {}, rect}; };
    EXPECT_TRUE(TreemapLayout::tiles(5, {}, make).isEmpty());
    const QList<QRectF> rects = TreemapLayout::squarify({5, 4, 3, 2, 1}, QRectF(0, 0, 100, 100));
    const QList<TreemapTileItem> items = TreemapLayout::tiles(5, rects, make);
    ASSERT_EQ(items.size(), 5);
    for (qsizetype k = 0; k < 5; ++k) {
        EXPECT_EQ(items[k].index, k);
        EXPECT_EQ(items[k].rect, rects[k]);
    }
    EXPECT_EQ(TreemapLayout::tiles(3, rects, make).size(), 3);
}

} // namespace

} // namespace TreemapLayoutTestFile
