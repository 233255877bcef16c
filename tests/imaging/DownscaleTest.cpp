#include "imaging/Downscale.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DownscaleTestFile {

TEST(Downscale, TheLongerSideBecomesTheLimit)
{
    const struct {
        QSize in;
        int limit;
        QSize out;
    } cases[] = {
        {{3000, 1000}, 2400, {2400, 800}},
        {{1000, 3000}, 2200, {733, 2200}},
        {{4800, 2401}, 2400, {2400, 1201}}, // 1200.5 rounds away from zero
        {{10000, 3}, 2400, {2400, 2}},     // at least 2 pixels
        {{10000, 1}, 100, {100, 2}},
    };
    for (const auto& c : cases) {
        QImage image(c.in, QImage::Format_RGB32);
        image.fill(Qt::gray);
        const QImage scaled = downscaleImage(image, c.limit);
        EXPECT_EQ(scaled.size(), c.out) << c.in.width() << "x" << c.in.height();
        EXPECT_EQ(scaled.format(), QImage::Format_RGBA8888_Premultiplied);
    }
}

TEST(Downscale, SmallEnoughImagesComeBackAsTheyAre)
{
    QImage image(2400, 100, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    EXPECT_EQ(downscaleImage(image, 2400).cacheKey(), image.cacheKey());
    EXPECT_TRUE(downscaleImage(QImage(), 10).isNull());
}

TEST(Downscale, FineDetailIsAveragedNotDropped)
{
    // One-pixel black and white columns halve to grey, not to one of the two.
    QImage stripes(400, 10, QImage::Format_RGB32);
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 10; ++y)
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QImage half = downscaleImage(stripes, 200);
    ASSERT_EQ(half.size(), QSize(200, 5));
    EXPECT_NEAR(qRed(half.pixel(100, 2)), 128, 20);
}

} // namespace DownscaleTestFile
