#include "tools/images/pages/CheckerboardBackground.h"

#include <gtest/gtest.h>

TEST(CheckerboardBackground, DarkSquaresAlternateFromALightTopLeft)
{
    EXPECT_EQ(CheckerboardBackground::darkSquares({25, 15}, 10),
              (QList<QRectF>{{10, 0, 10, 10}, {0, 10, 10, 10}, {20, 10, 10, 10}}));
    EXPECT_EQ(CheckerboardBackground::darkSquares({10, 10}, 10), QList<QRectF>{});
}
