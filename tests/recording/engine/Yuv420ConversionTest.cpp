// The writer's RGB32 to BT.709 video-range 4:2:0 conversion, against the
// well-known values of pure colours and a double-precision reference.
#include "recording/engine/Yuv420Conversion.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <vector>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace Yuv420ConversionTestFile {

namespace {

// Planes with a padded stride, so a write past a row's end shows.
struct Planes {
    static constexpr uint8_t kUntouched = 7;
    Planes(int width, int height)
        : strides{width + 16, width / 2 + 16, width / 2 + 16}
        , luma(size_t(strides[0]) * height, kUntouched)
        , u(size_t(strides[1]) * (height / 2), kUntouched)
        , v(size_t(strides[2]) * (height / 2), kUntouched)
    {
    }
    void convert(const QImage& image)
    {
        uint8_t* const planes[] = {luma.data(), u.data(), v.data()};
        rgb32ToYuv420(image, planes, strides);
    }
    int strides[3];
    std::vector<uint8_t> luma, u, v;
};

struct Expected {
    const char* name;
    QRgb colour;
    int y, u, v;
};

TEST(Yuv420Conversion, PureColoursTakeTheirVideoRangeValues)
{
    // Width 10: eight pixels through the wide path, two through the plain one.
    const Expected table[] = {
        {"black", qRgb(0, 0, 0), 16, 128, 128},     {"white", qRgb(255, 255, 255), 235, 128, 128},
        {"grey", qRgb(128, 128, 128), 126, 128, 128}, {"red", qRgb(255, 0, 0), 63, 102, 240},
        {"green", qRgb(0, 255, 0), 173, 42, 26},    {"blue", qRgb(0, 0, 255), 32, 240, 118},
    };
    for (const Expected& colour : table) {
        QImage image(10, 4, QImage::Format_RGB32);
        image.fill(colour.colour);
        Planes planes(10, 4);
        planes.convert(image);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 10; ++x)
                EXPECT_EQ(planes.luma[size_t(y * planes.strides[0] + x)], colour.y) << colour.name << " at " << x;
        }
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 5; ++x) {
                EXPECT_EQ(planes.u[size_t(y * planes.strides[1] + x)], colour.u) << colour.name << " at " << x;
                EXPECT_EQ(planes.v[size_t(y * planes.strides[2] + x)], colour.v) << colour.name << " at " << x;
            }
        }
    }
}

TEST(Yuv420Conversion, LumaPerPixelChromaPerBlockAlphaIgnoredNothingPastTheRow)
{
    // 22 columns: two wide steps and a plain tail; random pixels with random
    // alpha, so a lane taken from the wrong pixel or channel shows.
    constexpr int kWidth = 22;
    constexpr int kHeight = 6;
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    QRandomGenerator random(20261216);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            image.setPixel(x, y, random.generate());
    }
    Planes planes(kWidth, kHeight);
    planes.convert(image);

    const double kr = 0.2126, kb = 0.0722, kg = 1 - kr - kb;
    auto lumaOf = [&](QRgb p) { return 16 + 219.0 / 255 * (kr * qRed(p) + kg * qGreen(p) + kb * qBlue(p)); };
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            EXPECT_NEAR(planes.luma[size_t(y * planes.strides[0] + x)], lumaOf(image.pixel(x, y)), 0.52)
                << "luma at " << x << ", " << y;
        }
        EXPECT_EQ(planes.luma[size_t(y * planes.strides[0] + kWidth)], Planes::kUntouched);
    }
    for (int y = 0; y < kHeight / 2; ++y) {
        for (int x = 0; x < kWidth / 2; ++x) {
            double red = 0, green = 0, blue = 0;
            for (QRgb p : {image.pixel(2 * x, 2 * y), image.pixel(2 * x + 1, 2 * y), image.pixel(2 * x, 2 * y + 1),
                           image.pixel(2 * x + 1, 2 * y + 1)}) {
                red += qRed(p) / 4.0;
                green += qGreen(p) / 4.0;
                blue += qBlue(p) / 4.0;
            }
            const double luma = kr * red + kg * green + kb * blue;
            const double u = 128 + 224.0 / 255 * (blue - luma) / (2 * (1 - kb));
            const double v = 128 + 224.0 / 255 * (red - luma) / (2 * (1 - kr));
            EXPECT_NEAR(planes.u[size_t(y * planes.strides[1] + x)], u, 0.52) << "u at " << x << ", " << y;
            EXPECT_NEAR(planes.v[size_t(y * planes.strides[2] + x)], v, 0.52) << "v at " << x << ", " << y;
        }
        EXPECT_EQ(planes.u[size_t(y * planes.strides[1] + kWidth / 2)], Planes::kUntouched);
        EXPECT_EQ(planes.v[size_t(y * planes.strides[2] + kWidth / 2)], Planes::kUntouched);
    }
}

} // namespace

} // namespace Yuv420ConversionTestFile
