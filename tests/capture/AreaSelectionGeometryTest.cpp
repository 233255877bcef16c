// The rectangle a drag makes: either direction, clipped to its screen, and the 24 × 24 floor.
#include "capture/AreaSelectionGeometry.h"

#include "capture/AreaSelectionPrinters.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace AreaSelectionGeometryTestFile {

TEST(AreaSelectionGeometry, DragsInAnyDirectionAreClippedToTheScreen)
{
    const QSizeF screen(1920, 1080);
    struct Case {
        const char* name;
        QPointF anchor;
        QPointF current;
        QRectF expected;
        bool largeEnough;
    };
    const Case cases[] = {
        {"down and right", {100, 200}, {420, 354}, {100, 200, 320, 154}, true},
        {"up and left", {420, 354}, {100, 200}, {100, 200, 320, 154}, true},
        {"half pixels of a scaled screen", {50.5, 100.5}, {210.5, 177.5}, {50.5, 100.5, 160, 77}, true},
        {"past the right and bottom edges", {1900, 1000}, {2400, 1300}, {1900, 1000, 20, 80}, false},
        {"past the top left", {40, 30}, {-100, -100}, {0, 0, 40, 30}, true},
        {"exactly 24 x 24", {10, 10}, {34, 34}, {10, 10, 24, 24}, true},
        {"23.5 tall", {10, 10}, {500, 33.5}, {10, 10, 490, 23.5}, false},
        {"a click", {10, 10}, {10, 10}, {}, false},
        {"entirely off the screen", {2000, 10}, {2100, 100}, {}, false},
    };
    for (const Case& c : cases) {
        const QRectF rect = AreaSelectionGeometry::selectionRect(c.anchor, c.current, screen);
        EXPECT_EQ(rect, c.expected) << c.name;
        EXPECT_EQ(AreaSelectionGeometry::isLargeEnough(rect), c.largeEnough) << c.name;
    }
}

} // namespace AreaSelectionGeometryTestFile
