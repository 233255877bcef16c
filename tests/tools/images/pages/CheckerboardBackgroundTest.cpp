#include "tools/images/pages/CheckerboardBackground.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace CheckerboardBackgroundTestFile {

TEST(CheckerboardBackground, DarkSquaresAlternateFromALightTopLeft)
{
    EXPECT_EQ(CheckerboardBackground::darkSquares({25, 15}, 10),
              (QList<QRectF>{{10, 0, 10, 10}, {0, 10, 10, 10}, {20, 10, 10, 10}}));
    EXPECT_EQ(CheckerboardBackground::darkSquares({10, 10}, 10), QList<QRectF>{});
}

} // namespace CheckerboardBackgroundTestFile
