// A camera's pictures as the driver hands them over, made here: YUYV rows
// (with the padding some drivers add) and JPEG, red on the left, blue on the right.
#include "recording/camera/CameraFrameDecoder.h"

#include <QBuffer>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace CameraFrameDecoderTestFile {

namespace {

bool isRed(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }
bool isBlue(const QColor& c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; }

// Video-range BT.601 red and blue, two pixels (Y0 U Y1 V) at a time.
std::vector<uint8_t> yuyvHalves(QSize size, int bytesPerLine)
{
    std::vector<uint8_t> data(size_t(bytesPerLine) * size_t(size.height()), 0);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); x += 2) {
            const bool left = x < size.width() / 2;
            uint8_t* pair = data.data() + y * bytesPerLine + x * 2;
            pair[0] = pair[2] = left ? 81 : 41;
            pair[1] = left ? 90 : 240;
            pair[3] = left ? 240 : 110;
        }
    }
    return data;
}

TEST(CameraFrameDecoder, YUYVRowsWithAndWithoutPadding)
{
    const QSize size(64, 32);
    for (const int bytesPerLine : {128, 160}) {
        SCOPED_TRACE(bytesPerLine);
        CameraFrameDecoder decoder(CameraMode::Format::yuyv, size, bytesPerLine);
        const std::vector<uint8_t> data = yuyvHalves(size, bytesPerLine);
        const QImage image = decoder.decode(data.data(), data.size());
        ASSERT_EQ(image.size(), size);
        EXPECT_TRUE(isRed(image.pixelColor(8, 16))) << image.pixelColor(8, 16).name().toStdString();
        EXPECT_TRUE(isBlue(image.pixelColor(56, 16))) << image.pixelColor(56, 16).name().toStdString();
        // A picture cut short is no picture.
        EXPECT_TRUE(decoder.decode(data.data(), data.size() - 1).isNull());
    }
}

TEST(CameraFrameDecoder, HeldPicturesKeepTheirPixelsAndReleasedBuffersComeBack)
{
    const QSize size(64, 32);
    auto decoder = std::make_unique<CameraFrameDecoder>(CameraMode::Format::yuyv, size, 128);
    const std::vector<uint8_t> redLeft = yuyvHalves(size, 128);
    // The same rows mirrored: blue on the left.
    std::vector<uint8_t> blueLeft(redLeft.size());
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); x += 2)
            std::copy_n(redLeft.data() + y * 128 + (size.width() - 2 - x) * 2, 4, blueLeft.data() + y * 128 + x * 2);
    }

    QImage held = decoder->decode(redLeft.data(), redLeft.size());
    const QImage next = decoder->decode(blueLeft.data(), blueLeft.size());
    ASSERT_FALSE(held.isNull());
    ASSERT_FALSE(next.isNull());
    EXPECT_NE(held.constBits(), next.constBits());
    EXPECT_TRUE(isRed(held.pixelColor(8, 16))) << "a later frame wrote into a picture still held";
    EXPECT_TRUE(isBlue(next.pixelColor(8, 16)));

    const uchar* released = held.constBits();
    held = QImage();
    QImage reused = decoder->decode(blueLeft.data(), blueLeft.size());
    EXPECT_EQ(reused.constBits(), released) << "a buffer nobody holds is used again";
    EXPECT_TRUE(isBlue(reused.pixelColor(8, 16)));

    // A picture may outlive its decoder.
    decoder.reset();
    reused.fill(Qt::green);
    EXPECT_EQ(reused.pixelColor(8, 16), QColor(Qt::green));
}

TEST(CameraFrameDecoder, JPEGPicturesAndBrokenOnes)
{
    QImage halves(64, 32, QImage::Format_RGB32);
    halves.fill(Qt::blue);
    QPainter(&halves).fillRect(0, 0, 32, 32, Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(halves.save(&buffer, "JPEG", 95));

    CameraFrameDecoder decoder(CameraMode::Format::mjpeg, halves.size(), 0);
    const QByteArray broken(512, '\x55');
    EXPECT_TRUE(decoder.decode(reinterpret_cast<const uint8_t*>(broken.constData()), size_t(broken.size())).isNull());
    const QImage image = decoder.decode(reinterpret_cast<const uint8_t*>(jpeg.constData()), size_t(jpeg.size()));
    ASSERT_EQ(image.size(), halves.size());
    EXPECT_TRUE(isRed(image.pixelColor(8, 16))) << image.pixelColor(8, 16).name().toStdString();
    EXPECT_TRUE(isBlue(image.pixelColor(56, 16))) << image.pixelColor(56, 16).name().toStdString();
}

} // namespace

} // namespace CameraFrameDecoderTestFile
