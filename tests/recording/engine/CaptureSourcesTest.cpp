// The pure rules of the capture sources: fitted sizes, which windows are
// listed, labels and titles, and the values' equality.
#include "platform/ScreenGrabbing.h"
#include "recording/engine/CaptureSources.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace CaptureSourcesTestFile {

namespace {

struct SizeCase {
    QSizeF points;
    double scale;
    QSize expected;
};

TEST(FittedPixelSize, FitsIntoTheLargestFrameKeepingTheAspect)
{
    const SizeCase cases[] = {
        {{5120, 2880}, 1, {4096, 2304}},
        {{3024, 1964}, 1, {3024, 1964}},
        {{200, 151}, 2, {400, 302}},
        {{3840, 2160}, 2, {4096, 2304}},
        {{1920, 1080}, 2, {3840, 2160}},
        // Odd sizes go down to even; nothing is smaller than 2 × 2.
        {{801, 601}, 1, {800, 600}},
        {{0.4, 1}, 1, {2, 2}},
        // Taller than wide: the height limits.
        {{1000, 4608}, 1, {500, 2304}},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(fittedPixelSize(c.points, c.scale), c.expected) << c.points.width() << "x" << c.points.height();
}

struct WindowCase {
    const char* name;
    std::optional<qint32> owner;
    QRectF frame;
    bool ordinaryLayer;
    bool listed;
};

TEST(RecordableWindow, NeedsAnotherOwnerEightyPixelsAndTheOrdinaryLayer)
{
    constexpr qint32 ownPid = 4242;
    const WindowCase cases[] = {
        {"exactly 80 × 80", 77, {10, 10, 80, 80}, true, true},
        {"79.5 wide", 77, {10, 10, 79.5, 200}, true, false},
        {"79.5 high", 77, {10, 10, 200, 79.5}, true, false},
        {"own process", ownPid, {10, 10, 800, 600}, true, false},
        {"no owner", std::nullopt, {10, 10, 800, 600}, true, false},
        {"dock layer", 77, {10, 10, 800, 600}, false, false},
    };
    for (const WindowCase& c : cases)
        EXPECT_EQ(isRecordableWindow(c.owner, ownPid, c.frame, c.ordinaryLayer), c.listed) << c.name;
}

TEST(WindowInfo, LabelsAndSizes)
{
    StackedWindow stacked;
    WindowInfo window{7, 77, QStringLiteral("  Notes.txt \n"), QStringLiteral("Editor"), QRectF(0, 0, 800.7, 600.2),
                      800, 600};
    EXPECT_EQ(window.label(), QStringLiteral("Editor \u2014 Notes.txt"));
    window.title = QStringLiteral(" \t\n");
    EXPECT_EQ(window.label(), QStringLiteral("Editor (800\u00D7600)"));
    window.appName = QStringLiteral("Preview");
    window.title.clear();
    EXPECT_EQ(window.label(), QStringLiteral("Preview (800\u00D7600)"));

    stacked.client = 9;
    stacked.pid = 77;
    stacked.frame = QRect(5, 6, 801, 601);
    stacked.title = QStringLiteral("T");
    stacked.appName = QStringLiteral("A");
    const WindowInfo made = windowInfoFrom(stacked);
    EXPECT_EQ(made.width, 801);
    EXPECT_EQ(made.height, 601);
    EXPECT_EQ(made.frame, QRectF(5, 6, 801, 601));

    // Same id, another frame: different values.
    WindowInfo moved = made;
    moved.frame.translate(1, 0);
    EXPECT_NE(made, moved);
    EXPECT_EQ(made.id, moved.id);
    EXPECT_EQ(qHash(made), qHash(WindowInfo(made)));
}

TEST(DisplayTitle, CountsFromOneWithTheMultiplicationSign)
{
    EXPECT_EQ(displayTitle(2, 1920, 1080), QStringLiteral("Display 2 (1920\u00D71080)"));
    EXPECT_EQ(displayTitle(1, 12000, 800), QStringLiteral("Display 1 (12000\u00D7800)"));
}

} // namespace

} // namespace CaptureSourcesTestFile
