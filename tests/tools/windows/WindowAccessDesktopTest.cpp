/*
 * Runs the window access code against a real X server and window manager, with a helper process
 * supplying the window. Frames the code reads or sets are compared with outerFrame(), which gets
 * them from separate command line tools, so a mistake in the code cannot confirm itself. The
 * window manager answers in its own time, hence nearly every change is followed by waitUntil. Call
 * counters, shared by the whole process, show how often the server was asked or written to.
 */
#include "menubar/FixtureProcess.h"
#include "platform/DisplayIdentity.h"
#include "platform/x11/X11WindowAccess.h"
#include "capture/AreaSelectionPrinters.h"
#include "recording/overlay/OtherApplication.h"
#include "tools/windows/ManagedWindow.h"
#include "tools/windows/ScreenGeometryCache.h"
#include "tools/windows/WindowCallCounters.h"
#include "tools/windows/WindowListSnapshotCache.h"
#include "tools/windows/WindowResizePreset.h"
#include "tools/windows/OuterFrame.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace WindowAccessDesktopTestFile {

namespace {

bool isViewable(quint32 window) { return desktop::serverProbe().isViewable(window); }

// Each test gets a helper window of its own, so a minimised or moved window does not carry over to
// the next test.
class WindowAccessOnDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(fixture.window().isEmpty()) << "the fixture window did not map";
        id = fixture.window().toUInt();
        window = {fixture.pid(), id};
        // Managed: in the client list with its process, and framed.
        ASSERT_TRUE(waitUntil([&] { return windowsOf(fixture.pid()).contains(window); }));
        // The window can be listed before its decorations are known. Starting only when both
        // readings agree keeps a test from taking a frame without its borders as its base.
        ASSERT_TRUE(waitUntil([&] { return readFrame(window) == outerFrame(id); }));
    }
    // Runs even when an ASSERT ended the test early, so counting does not go on into the next one.
    void TearDown() override { WindowCallCounters::stop(); }

    // Writes and waits until the window manager has placed the window there.
    bool placeAt(const QRectF& frame)
    {
        // The second argument is the frame the window is taken to have now; setFrame compares
        // against it to decide whether there is anything to write.
        window.setFrame(frame, readFrame(window));
        // Both views must agree, as a test that goes on after only one of them has changed could
        // still read the old frame through the other.
        return waitUntil([&] { return outerFrame(id) == frame && readFrame(window) == frame; }, 5000);
    }

    FixtureWindow fixture{{QStringLiteral("--class"), QStringLiteral("WindowAccessFixture")}};
    quint32 id = 0;
    ManagedWindow window;
};

} // namespace

TEST_F(WindowAccessOnDesktop, FrameAndStateReadsMatchTheServerAndMinimisedWindowsComeBack)
{
    const QRectF frame = outerFrame(id);
    // Shows that there are borders to account for. On an undecorated window the next comparison
    // would also pass for code that ignored them.
    EXPECT_GT(frame.width(), desktop::geometryOnRoot(id).width()) << "openbox decorates the window";
    const WindowFrameState state = window.readFrameAndState(true);
    EXPECT_EQ(state.frame, frame);
    EXPECT_EQ(state.subrole, standardWindowSubrole);
    EXPECT_FALSE(state.isMinimized);
    EXPECT_EQ(ManagedWindow::focusedWindow(fixture.pid()), window);

    desktop::xdotool({QStringLiteral("windowminimize"), desktop::hex(id)});
    // The state and the mapping are awaited together, because the checks that follow rely on the
    // window being both marked minimised and gone from the screen.
    ASSERT_TRUE(waitUntil([&] { return window.readFrameAndState(false).isMinimized && !isViewable(id); }));
    EXPECT_FALSE(resizableFrame(window));
    // The minimised window is the helper's only one, so there is no resizable window left to
    // offer.
    EXPECT_FALSE(ManagedWindow::primaryResizableWindow(fixture.pid()));
    unminimizeFirstWindow(fixture.pid());
    EXPECT_TRUE(waitUntil([&] { return isViewable(id) && !window.readFrameAndState(false).isMinimized; }));
    EXPECT_TRUE(waitUntil([&] { return ManagedWindow::primaryResizableWindow(fixture.pid()).has_value(); }));
    EXPECT_EQ(ManagedWindow::primaryResizableWindow(fixture.pid())->window, window);
}

TEST_F(WindowAccessOnDesktop, SetFramePlacesTheOuterFrameExactlyAlsoFromMaximised)
{
    const QRect work = desktop::workArea();
    ASSERT_FALSE(work.isEmpty());
    // The division is between integers and yields whole pixels, which the exact comparison in
    // placeAt() needs.
    const QRectF leftHalf(work.x(), work.y(), work.width() / 2, work.height());
    EXPECT_TRUE(placeAt(leftHalf)) << "placed at " << outerFrame(id).x() << "," << outerFrame(id).y() << " "
                                   << outerFrame(id).width() << "×" << outerFrame(id).height();

    ASSERT_TRUE(placeAt(QRectF(300, 200, 700, 500)));
    desktop::run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), desktop::hex(id),
                                            QStringLiteral("-b"), QStringLiteral("add,maximized_vert,maximized_horz")});
    // Makes sure that the window really is maximised; otherwise the placement below would repeat
    // the plain case above.
    ASSERT_TRUE(waitUntil([&] { return outerFrame(id).size() == QSizeF(work.size()); }));
    EXPECT_TRUE(placeAt(leftHalf)) << "placed at " << outerFrame(id).x() << "," << outerFrame(id).y() << " "
                                   << outerFrame(id).width() << "×" << outerFrame(id).height();

    // Within 2 px of the known frame nothing is written; a real change is one write.
    WindowCallCounters::resetAndStart();
    window.setFrame(leftHalf.translated(2, -2), leftHalf);
    // Position and size each have the tolerance: the call before differs by 2 px in place, this
    // one by 2 px in size, and neither may write.
    window.setFrame(QRectF(leftHalf.x(), leftHalf.y(), leftHalf.width() - 2, leftHalf.height() + 2), leftHalf);
    EXPECT_EQ(WindowCallCounters::read().attributeWriteCalls, 0);
    // The known frame is still right, since the two calls before wrote nothing. A shift of 40 px
    // with the size unchanged must then cost a single write.
    window.setFrame(leftHalf.translated(40, 0), leftHalf);
    EXPECT_EQ(WindowCallCounters::read().attributeWriteCalls, 1);
    EXPECT_TRUE(waitUntil([&] { return readFrame(window) == leftHalf.translated(40, 0); }));
}

TEST_F(WindowAccessOnDesktop, ResizePresetCentresOnTheWindowAndReportsTheFrame)
{
    const QRectF start(300, 100, 1000, 800);
    ASSERT_TRUE(placeAt(start));
    // A generous bound for the placement, which ends as soon as the window is there.
    const auto result = WindowResizePresets::apply(WindowResizePreset::hd16x9, fixture.pid(), std::nullopt, start,
                                                   std::chrono::seconds(5));
    ASSERT_TRUE(result);
    // The centre of the start frame is 300 + 500 = 800 and 100 + 400 = 500. Half of 1280 × 720
    // taken from it gives 160, 140.
    EXPECT_EQ(*result, QRectF(160, 140, 1280, 720));
    EXPECT_TRUE(waitUntil([&] { return outerFrame(id) == QRectF(160, 140, 1280, 720); }))
        << ::testing::PrintToString(outerFrame(id));

    // A minimised window is left alone.
    desktop::xdotool({QStringLiteral("windowminimize"), desktop::hex(id)});
    ASSERT_TRUE(waitUntil([&] { return window.readFrameAndState(false).isMinimized; }));
    // An empty result tells the caller that nothing was resized, and the window must not be
    // brought back as a side effect.
    EXPECT_FALSE(WindowResizePresets::apply(WindowResizePreset::square1x1, fixture.pid(), std::nullopt, start));
    EXPECT_FALSE(isViewable(id));
}

TEST_F(WindowAccessOnDesktop, WindowListSnapshotIsReusedBrieflyAndListsOnlyStandardWindows)
{
    ASSERT_TRUE(placeAt(QRectF(200, 150, 640, 480)));
    double now = 10;
    // The cache reads time through this lambda, so its age is set by the test and not by how long
    // the desktop takes.
    WindowListSnapshotCache cache(X11WindowAccess::shared(), [&] { return now; });
    WindowCallCounters::resetAndStart();
    // Needs the process among those on screen and its window with the exact frame; either alone is
    // not enough.
    const auto listed = [&] {
        const auto snapshot = cache.current();
        for (const auto& w : snapshot.standardWindows) {
            if (w.pid == fixture.pid())
                return snapshot.onScreenPIDs.contains(w.pid) && w.rect == QRectF(200, 150, 640, 480);
        }
        return false;
    };
    EXPECT_TRUE(listed());
    now += 0.05;
    cache.current();
    EXPECT_EQ(WindowCallCounters::read().windowListCalls, 1);
    // Now 0.2 s after the first reading, which is too old, while 0.05 s was still fresh.
    now += 0.15;
    cache.current();
    EXPECT_EQ(WindowCallCounters::read().windowListCalls, 2);
    // The clock stands still here, so the third reading can only come from the invalidation.
    cache.invalidate();
    cache.current();
    EXPECT_EQ(WindowCallCounters::read().windowListCalls, 3);

    // Narrower than 320 px: not a standard window, its process not on screen.
    ASSERT_TRUE(placeAt(QRectF(200, 150, 300, 500)));
    // Without this the unchanged clock would bring back the snapshot in which the window was still
    // 640 px wide.
    cache.invalidate();
    EXPECT_FALSE(listed());
    EXPECT_FALSE(cache.current().onScreenPIDs.contains(fixture.pid()));
}

// The numbers assume a desktop with a single monitor of 1920 × 1080 and a panel that reserves part
// of its height.
TEST_F(WindowAccessOnDesktop, ScreensAreTheMonitorsWithTheDocksLeftOut)
{
    // One monitor: the work area (the tray's strut along the top is not in it).
    const auto snapshot = ScreenGeometryCache(&systemScreenAreas).current();
    ASSERT_EQ(snapshot.screensWithIDs.size(), 1);
    EXPECT_EQ(snapshot.primaryHeight, 1080);
    EXPECT_EQ(snapshot.screensWithIDs[0].frame, QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(snapshot.visibleAreas, QList<QRectF>{QRectF(desktop::workArea())});
    // Makes sure that something is really reserved; with a work area as tall as the screen, the
    // comparison above could not tell the two apart.
    EXPECT_LT(snapshot.visibleAreas[0].height(), 1080);
    EXPECT_EQ(snapshot.screensWithIDs[0].id, DisplayIdentity::displayID(QGuiApplication::primaryScreen()));
}

} // namespace WindowAccessDesktopTestFile
