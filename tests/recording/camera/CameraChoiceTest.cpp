// The mode a camera is recorded in and where the bubble goes.
#include "recording/camera/CameraBubbleWindow.h"
#include "recording/camera/CameraSystem.h"
#include "recording/camera/RecordingCameraBubbleController.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace CameraChoiceTestFile {

namespace {

using Format = CameraMode::Format;

// Checks three free functions on plain values: picking one of a camera's offered modes, placing
// the bubble in a corner of the work area, and scaling a picture over the bubble's circle. Each
// test walks a table of inputs beside expected results, so a new rule usually needs just one more
// row. The tests share no state, and their order does not matter.
CameraMode mode(Format format, int width, int height, double fps) { return {format, QSize(width, height), fps}; }

// A mode fits when it is within 1280 wide and 720 high and runs at about 30 fps; 30000/1001 is
// roughly 29.97, so a strict comparison with 30 would lose it. Among fitting modes size decides
// first, then rate, then YUYV over MJPEG. If none fits, the largest is taken even at 2 fps.
TEST(CameraChoice, TheRecordingModeIsTheLargestUpTo720pAtThirtyFrames)
{
    const struct {
        const char* name;
        QList<CameraMode> offered;
        // Empty only in the row that offers no modes.
        std::optional<CameraMode> chosen;
    } cases[] = {
        {"720p at 30 over 1080p and 480p",
         {mode(Format::mjpeg, 1920, 1080, 30), mode(Format::mjpeg, 1280, 720, 30), mode(Format::yuyv, 640, 480, 30)},
         mode(Format::mjpeg, 1280, 720, 30)},
        // YUYV at 720p is often slow over USB 2: the fast MJPEG one wins, a slow one is passed over.
        {"720p only slowly in YUYV",
         {mode(Format::yuyv, 1280, 720, 10), mode(Format::yuyv, 640, 480, 30), mode(Format::mjpeg, 1280, 720, 30)},
         mode(Format::mjpeg, 1280, 720, 30)},
        {"720p only slowly", {mode(Format::yuyv, 1280, 720, 10), mode(Format::yuyv, 960, 540, 30)},
         mode(Format::yuyv, 960, 540, 30)},
        {"NTSC rate counts as 30", {mode(Format::yuyv, 1280, 720, 30000.0 / 1001), mode(Format::yuyv, 640, 360, 30)},
         mode(Format::yuyv, 1280, 720, 30000.0 / 1001)},
        {"equal modes: the faster, then YUYV",
         {mode(Format::mjpeg, 640, 480, 30), mode(Format::yuyv, 640, 480, 30), mode(Format::mjpeg, 640, 480, 60)},
         mode(Format::mjpeg, 640, 480, 60)},
        {"same rate: YUYV", {mode(Format::mjpeg, 640, 480, 30), mode(Format::yuyv, 640, 480, 30)},
         mode(Format::yuyv, 640, 480, 30)},
        {"nothing fits: the largest", {mode(Format::yuyv, 1920, 1080, 5), mode(Format::yuyv, 2560, 1440, 2)},
         mode(Format::yuyv, 2560, 1440, 2)},
        {"taller than 720 does not fit", {mode(Format::mjpeg, 720, 1280, 30), mode(Format::mjpeg, 480, 640, 30)},
         mode(Format::mjpeg, 480, 640, 30)},
        {"no modes", {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseCameraMode(c.offered), c.chosen) << c.name;
}

// The expected points imply a bubble 176 px square: 1440 - 24 - 176 = 1240 across and 875 - 24 -
// 176 = 675 down. The second screen shows that the area's own origin must be added: 1440 + 1920 -
// 200 = 3160 and 30 + 1050 - 200 = 880. QRect::right() and bottom() are one less than x + width
// and y + height, so using them would land a pixel off.
TEST(CameraChoice, BubbleSitsTwentyFourInsideTheWorkAreaCorner)
{
    // A 1440 × 900 screen with a 25 px panel at the bottom.
    const QRect workArea(0, 0, 1440, 875);
    const struct {
        CameraCorner corner;
        QPoint origin;
    } cases[] = {
        {CameraCorner::bottomRight, QPoint(1240, 675)},
        {CameraCorner::topLeft, QPoint(24, 24)},
        {CameraCorner::topRight, QPoint(1240, 24)},
        {CameraCorner::bottomLeft, QPoint(24, 675)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cameraBubbleOrigin(workArea, c.corner), c.origin) << toString(c.corner).toStdString();
    // A second screen to the right, below a top panel.
    EXPECT_EQ(cameraBubbleOrigin(QRect(1440, 30, 1920, 1050), CameraCorner::bottomRight), QPoint(3160, 880));
}

// The larger of the two side ratios sets the scale, so no gap is left. For 1280 × 720 that is 176
// / 720, giving a width of 312.889 and a left edge of (176 - 312.889) / 2 = -68.444. The 88 × 88
// row shows that small pictures are enlarged too.
TEST(CameraChoice, PictureFillsTheCircleAndIsCutAtTheLongerSide)
{
    const QRectF circle(0, 0, 176, 176);
    const struct {
        QSizeF picture;
        QRectF drawn;
    } cases[] = {
        {QSizeF(1280, 720), QRectF(-68.444, 0, 312.889, 176)},
        {QSizeF(480, 640), QRectF(0, -29.333, 176, 234.667)},
        {QSizeF(88, 88), circle},
    };
    for (const auto& c : cases) {
        const QRectF drawn = aspectFillRect(c.picture, circle);
        // The table's values are rounded to three decimals, so an exact comparison would fail.
        EXPECT_NEAR(drawn.x(), c.drawn.x(), 0.01);
        EXPECT_NEAR(drawn.y(), c.drawn.y(), 0.01);
        EXPECT_NEAR(drawn.width(), c.drawn.width(), 0.01);
        EXPECT_NEAR(drawn.height(), c.drawn.height(), 0.01);
    }
}

} // namespace

} // namespace CameraChoiceTestFile
