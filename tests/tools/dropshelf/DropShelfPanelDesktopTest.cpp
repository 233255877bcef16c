// The shelf's panel on a real desktop (Xvfb + openbox), shown by a controller
// of the test's own while another application has the focus: where it sits,
// what it does to the focus, and what closes it.
#include "recording/overlay/OtherApplication.h"
#include "tools/dropshelf/DropShelfFixture.h"

#include "support/X11Probe.h"
#include "tools/dropshelf/ScreenDropShelfPanel.h"

#include <QProcess>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DropShelfPanelDesktopTestFile {

using namespace desktop;

namespace {

// Members are destroyed in reverse order of declaration, so the controller goes before the fixture
// whose services it was built with, and both go before the X connection. Keep the controller last.
class DropShelfPanelOnDesktop : public ::testing::Test {
protected:
    X11Probe x11;
    XevWitness other{QStringLiteral("brimora-shelf-other"), QStringLiteral("500x300+100+300")};
    DropShelfFixture fixture;
    std::unique_ptr<ScreenDropShelfController> shelf;

    // A fatal failure here stops the test body from running, so the tests can take the connection,
    // the controller and the other application's focus for granted.
    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        shelf = std::make_unique<ScreenDropShelfController>(fixture.services());
        ASSERT_TRUE(other.bringToFront());
        // The pointer is parked over the other application, so a click sent without moving it
        // first lands there and not on the panel.
        movePointer(geometryOnRoot(other.window()).center());
    }

    // The expected size of 500 by 176 in the tests belongs to exactly these texts; longer ones may
    // wrap and change it.
    static ShelfStage failedStage()
    {
        QuickDropFailure failure;
        failure.title = QStringLiteral("Could not convert");
        failure.message = QStringLiteral("The file is damaged.");
        return ShelfStage::failed(failure);
    }

    // Looked up afresh on each call, because the panel can go away when the shelf closes; 0 stands
    // for no panel. A test that follows a window past its closing must keep the id in a local
    // first.
    quint32 panelWindow() const { return shelf->placement().panel() ? quint32(shelf->placement().panel()->winId()) : 0; }
    bool onScreen() const { return panelWindow() != 0 && x11.isViewable(panelWindow()); }
    QRect panelGeometry() const { return geometryOnRoot(panelWindow()); }
};

} // namespace

TEST_F(DropShelfPanelOnDesktop, AFailedStageSitsAtTheConfiguredEdgeAndGoesOnEscapeOrAClickElsewhere)
{
    shelf->placement().show(failedStage(), false);
    ASSERT_TRUE(waitUntil([&] { return onScreen(); }));
    const QRect area = workArea();
    ASSERT_FALSE(area.isEmpty());
    // Centred across the work area and 12 px below its top. In an area 1280 wide starting at x 0,
    // the left edge is (1280 - 500) / 2 = 390.
    const QRect top(area.x() + (area.width() - 500) / 2, area.y() + 12, 500, 176);
    EXPECT_TRUE(waitUntil([&] { return panelGeometry() == top; }, 5000)) << panelGeometry().x() << "," << panelGeometry().y();
    EXPECT_EQ(x11.title(panelWindow()), QStringLiteral("Brimora Quick Drop"));
    EXPECT_TRUE(x11.netWmState(panelWindow()).contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    // 4294967295 is 0xFFFFFFFF, the value by which _NET_WM_DESKTOP says that a window is on all
    // desktops.
    const QString desktopProperty =
        run(QStringLiteral("xprop"), {QStringLiteral("-id"), hex(panelWindow()), QStringLiteral("_NET_WM_DESKTOP")});
    EXPECT_TRUE(desktopProperty.contains(QStringLiteral("4294967295"))) << desktopProperty.toStdString();
    // Watched over a stretch of time, since a panel that took the focus a moment after appearing
    // would pass a single check.
    EXPECT_TRUE(holdsFor(300, [&] { return onScreen() && other.inFront(); }));

    // The panel is not shown again here: the change of setting alone has to move the one already
    // up. The gap to the right is 14 px, and the centres may differ by 1 because QRect::center()
    // rounds to whole pixels.
    fixture.shelfSettings.setScreenDropShelfPosition(DropShelfPosition::rightEdge);
    EXPECT_TRUE(waitUntil([&] {
        const QRect g = panelGeometry();
        return g.size() == QSize(500, 176) && area.x() + area.width() - (g.x() + g.width()) == 14
            && std::abs(g.center().y() - area.center().y()) <= 1;
    }, 3000)) << panelGeometry().x() << "," << panelGeometry().y();

    // Escape goes to the application in front, and closes the shelf too.
    const int escapes = other.keyPresses(QStringLiteral("Escape"));
    desktop::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return !shelf->placement().isVisible() && !onScreen(); }, 5000));
    // The count must grow by exactly one: the shelf notices the key without swallowing it or
    // causing a second press.
    EXPECT_TRUE(waitUntil([&] { return other.keyPresses(QStringLiteral("Escape")) == escapes + 1; }));
    EXPECT_FALSE(shelf->dismissal().dismissMonitorsInstalled());

    // A click inside keeps it; a right click in the other application closes it.
    shelf->placement().show(failedStage(), false);
    // Once it has slid into place at the right edge.
    ASSERT_TRUE(waitUntil([&] {
        const QRect g = panelGeometry();
        return onScreen() && g.width() == 500 && area.x() + area.width() - (g.x() + g.width()) == 14;
    }));
    // The pointer has to be moved onto the panel first, as it still rests on the other
    // application.
    movePointer(panelGeometry().center());
    desktop::xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(holdsFor(400, [&] { return shelf->placement().isVisible() && onScreen(); }));
    movePointer(geometryOnRoot(other.window()).center());
    desktop::xdotool({QStringLiteral("click"), QStringLiteral("3")});
    EXPECT_TRUE(waitUntil([&] { return !shelf->placement().isVisible() && !onScreen(); }, 5000));

    // Switching the shelf off takes it away at once, without a fade.
    shelf->placement().show(failedStage(), false);
    ASSERT_TRUE(waitUntil([&] { return onScreen(); }));
    // Kept because panelWindow() gives 0 once the panel is gone, and the last check needs the real
    // window.
    const quint32 window = panelWindow();
    fixture.shelfSettings.setScreenDropShelfEnabled(false);
    // No waiting here: the setter itself must have hidden the shelf by the time it returns. Only
    // the X server's unmapping of the window is given time.
    EXPECT_FALSE(shelf->placement().isVisible());
    EXPECT_TRUE(shelf->placement().panel() == nullptr || !shelf->placement().panel()->isVisible());
    EXPECT_TRUE(waitUntil([&] { return !x11.isViewable(window); }, 1000));
}

TEST_F(DropShelfPanelOnDesktop, ARunningStageLeavesTheFocusAloneAndStaysUp)
{
    shelf->placement().show(ShelfStage::running({}), false);
    ASSERT_TRUE(waitUntil([&] { return onScreen(); }));
    EXPECT_TRUE(holdsFor(500, [&] { return onScreen() && other.inFront(); }));
    // Unlike the failed stage, a running one installs no dismiss monitors, so the Escape and the
    // click below reach the other application and leave the shelf up.
    EXPECT_FALSE(shelf->dismissal().dismissMonitorsInstalled());

    const int escapes = other.keyPresses(QStringLiteral("Escape"));
    desktop::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return other.keyPresses(QStringLiteral("Escape")) == escapes + 1; }));
    const int clicks = other.presses(1);
    // The pointer has not moved since SetUp, so this click goes to the other application.
    desktop::xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return other.presses(1) == clicks + 1; }));
    EXPECT_TRUE(holdsFor(400, [&] { return shelf->placement().isVisible() && onScreen(); }));
    shelf->placement().hide(false);
}

TEST_F(DropShelfPanelOnDesktop, AStageShownWhileTheShelfFadesOutStaysUp)
{
    shelf->placement().show(failedStage(), false);
    ASSERT_TRUE(waitUntil([&] { return onScreen(); }));
    shelf->placement().hide(true);
    // Checked without waiting, so the fade has started but the window is still up when the next
    // stage is shown.
    EXPECT_TRUE(onScreen());
    shelf->placement().show(failedStage(), false);
    // Long enough for an ending left over from the interrupted fade to show itself by taking the
    // window away. The opacity must also be back at full, not stuck where the fade had got to.
    EXPECT_TRUE(holdsFor(600, [&] { return shelf->placement().isVisible() && onScreen(); }));
    EXPECT_EQ(shelf->placement().panel()->windowOpacity(), 1.0);

    // Left alone, the fade ends with the window gone.
    const quint32 window = panelWindow();
    shelf->placement().hide(true);
    EXPECT_TRUE(waitUntil([&] { return !x11.isViewable(window) && shelf->placement().panel() == nullptr; }, 3000));
    // Once faded out, the shelf is back at the drop targets, not at the failure it last showed.
    EXPECT_EQ(shelf->placement().stage().kind(), ShelfStage::Kind::dropTargets);
}

TEST_F(DropShelfPanelOnDesktop, CopiedFilesReachTheClipboardInOrderAndTheResultGoesByItself)
{
    const QUrl first = fixture.image(QStringLiteral("first.png"));
    const QUrl second = fixture.unknownFile(QStringLiteral("second"));
    shelf->routing().copyToClipboard({first, second});
    ASSERT_TRUE(waitUntil([&] { return onScreen(); }));
    EXPECT_EQ(panelGeometry().size(), QSize(424, 66));
    EXPECT_TRUE(other.inFront());

    // xclip asks this process, which answers while the test serves its events.
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), QStringLiteral("text/uri-list"), QStringLiteral("-o")});
    // Polled, because a blocking waitForFinished() would keep this process from answering xclip. A
    // failed start also counts as not running; its empty output then splits into one line, not
    // two, and stops the test.
    ASSERT_TRUE(waitUntil([&] { return xclip.state() == QProcess::NotRunning; }, 5000));
    const QList<QByteArray> lines = xclip.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    // The lines of a text/uri-list end in CR LF, so splitting at the line feed leaves a carriage
    // return for trimmed() to remove.
    EXPECT_EQ(lines[0].trimmed(), first.toEncoded());
    EXPECT_EQ(lines[1].trimmed(), second.toEncoded());

    // Nothing in the test closes the result; it has to leave by itself within the 6 seconds.
    EXPECT_TRUE(waitUntil([&] { return !shelf->placement().isVisible() && !onScreen(); }, 6000));
}

} // namespace DropShelfPanelDesktopTestFile
