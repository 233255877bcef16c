// The numeric rules of the captures: output sizes, clipping, rounding and the
// choice of display.
#include "screenshot/capture/CaptureGeometry.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace GrabGeometryTestFile {

using namespace CaptureGeometry;

TEST(CaptureGeometry, FullScreenSizeIsTruncatedNotRounded)
{
    struct Case {
        QSizeF display;
        double scale;
        QSize pixels;
    };
    const Case cases[] = {
        {{1512, 982}, 2.0, {3024, 1964}},
        {{1280, 720}, 1.5, {1920, 1080}},
        {{1000.3, 500.7}, 1.5, {1500, 751}}, // 1500.45 and 751.05
        {{100.9, 50.9}, 1.0, {100, 50}},
        {{683, 384}, 1.25, {853, 480}}, // 853.75: no rounding up
    };
    for (const Case& c : cases)
        EXPECT_EQ(fullScreenPixelSize(c.display, c.scale), c.pixels) << c.display.width() << " x " << c.scale;
}

TEST(CaptureGeometry, SelectionIsClippedToItsDisplayAndTooThinGivesNothing)
{
    const QSizeF display(1920, 1080);
    struct Case {
        QRectF selection;
        std::optional<QRectF> clipped;
    };
    const Case cases[] = {
        {{100, 100, 300, 200}, QRectF(100, 100, 300, 200)},
        {{1800, 1000, 400, 300}, QRectF(1800, 1000, 120, 80)},   // partly outside
        {{-50, -20, 100, 100}, QRectF(0, 0, 50, 80)},            // left of and above the display
        {{1917, 100, 50, 50}, std::nullopt},                     // 3 wide remains
        {{1916, 100, 50, 50}, QRectF(1916, 100, 4, 50)},         // 4 wide is enough
        {{100, 1077, 50, 50}, std::nullopt},                     // 3 high remains
        {{2000, 100, 50, 50}, std::nullopt},                     // entirely outside
        {{100, 100, 0, 50}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clippedSelection(c.selection, display), c.clipped) << c.selection.x() << "," << c.selection.y();
}

TEST(CaptureGeometry, SelectionSizeRoundsHalvesAwayFromZeroAndIsNeverEmpty)
{
    EXPECT_EQ(selectionPixelSize({10.25, 10.75}, 2.0), QSize(21, 22)); // 20.5 and 21.5 go up
    EXPECT_EQ(selectionPixelSize({10.2, 10.7}, 2.0), QSize(20, 21));
    EXPECT_EQ(selectionPixelSize({4, 5}, 1.5), QSize(6, 8));            // 7.5 goes up
    EXPECT_EQ(selectionPixelSize({0.2, 0.3}, 1.0), QSize(1, 1));
}

TEST(CaptureGeometry, SelectionLandsOnItsDisplaysPixels)
{
    const QRect secondDisplay(1920, 0, 3840, 2160);
    EXPECT_EQ(selectionDeviceRect({10, 20, 100, 50}, 2.0, secondDisplay), QRect(1940, 40, 200, 100));
    EXPECT_EQ(selectionDeviceRect({0, 0, 1920, 1080}, 2.0, secondDisplay), secondDisplay);
    // Rounding at the far edge never reaches past the display: 1910.5 and 9.5 both round up.
    EXPECT_EQ(selectionDeviceRect({955.25, 0, 4.75, 10}, 2.0, QRect(0, 0, 1920, 1080)), QRect(1911, 0, 9, 20));
}

TEST(CaptureGeometry, DisplayChoice)
{
    const QList<quint32> ids{71, 72, 73};
    // Full screen: under the pointer, else the main display, else the first.
    EXPECT_EQ(fullScreenDisplayIndex(ids, 72, 73), 1);
    EXPECT_EQ(fullScreenDisplayIndex(ids, 99, 73), 2);
    EXPECT_EQ(fullScreenDisplayIndex(ids, 99, 98), 0);
    EXPECT_EQ(fullScreenDisplayIndex({}, 72, 73), -1);
    // Selection: its own display, else the first (not the main one).
    EXPECT_EQ(selectionDisplayIndex(ids, 73), 2);
    EXPECT_EQ(selectionDisplayIndex(ids, 99), 0);
    EXPECT_EQ(selectionDisplayIndex({}, 73), -1);
}

} // namespace GrabGeometryTestFile
