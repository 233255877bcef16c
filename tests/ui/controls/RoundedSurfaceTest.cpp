// Window shapes of rounded rectangles: the quick path for large whole-pixel
// rectangles covers exactly the pixels the polygon of the shape does.
#include "ui/controls/RoundedSurface.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RoundedSurfaceTestFile {

namespace {

QRegion scanned(const QRectF& rect, double radius)
{
    return QRegion(RoundedSurface::path(rect, radius).toFillPolygon().toPolygon());
}

TEST(RoundedSurface, ShapesAreThePixelsOfTheirPolygonWhereverAndHoweverLargeTheyAre)
{
    const struct {
        QRectF rect;
        double radius;
    } cases[] = {
        {{0, 0, 56, 56}, 14},         {{6, 6, 948, 1068}, 14},   {{-20, 37, 301, 90}, 12},
        {{1283, 7, 623, 1061}, 14},   {{8, 8, 944, 1064}, 12},   {{100, 200, 57, 58}, 14},
        {{6.5, 6, 948, 1068}, 14},    {{0, 0, 40, 40}, 14},      {{10, 10, 300, 200}, 13.5},
        {{400, 300, 158, 34}, 17},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundedSurface::region(c.rect, c.radius), scanned(c.rect, c.radius))
            << "rect " << c.rect.x() << "," << c.rect.y() << " " << c.rect.width() << "x" << c.rect.height()
            << " radius " << c.radius;
    }
    // The pattern kept for a radius does not leak into another.
    EXPECT_EQ(RoundedSurface::region(QRectF(0, 0, 80, 80), 20), scanned(QRectF(0, 0, 80, 80), 20));
    EXPECT_EQ(RoundedSurface::region(QRectF(0, 0, 80, 80), 14), scanned(QRectF(0, 0, 80, 80), 14));
}

} // namespace

} // namespace RoundedSurfaceTestFile
