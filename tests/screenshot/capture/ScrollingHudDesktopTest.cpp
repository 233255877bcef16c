// The scrolling capture's border and HUD on a real desktop (Xvfb + openbox, no
// compositor): the border sits above every window on every desktop, lets
// clicks and the wheel through to the page under it and stays out of captures
// that leave Brimora's windows out; the HUD never takes the focus, not even
// when clicked, and moves when its background is dragged. The suite also runs
// with QT_SCALE_FACTOR=2 (desktop.ScrollingHudOnDesktopScaled).
#include "recording/overlay/OtherApplication.h"
#include "screenshot/capture/CaptureDesktopFixture.h"

#include "platform/DisplayIdentity.h"
#include "platform/ScreenGrabbing.h"
#include "capture/OwnWindows.h"
#include "screenshot/capture/ScrollingAreaBorderController.h"
#include "screenshot/capture/ScrollingAreaBorderView.h"
#include "screenshot/capture/ScrollingCaptureGeometry.h"
#include "screenshot/capture/ScrollingCaptureHUDButton.h"
#include "screenshot/capture/ScrollingCaptureHUDPanel.h"
#include "screenshot/capture/ScrollingCaptureHUDView.h"
#include "screenshot/capture/ScrollingCaptureSessionController.h"
#include "services/theme/ToolTheme.h"
#include "support/X11Probe.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ScrollingHudDesktopTestFile {

using namespace desktop;
using CaptureDesktop::device;

namespace {

// The page under the capture: another client's window that prints the buttons it receives.
class ButtonWitness : public XevWitness {
public:
    ButtonWitness()
        : XevWitness(QStringLiteral("brimora-scrolled-page"), QStringLiteral("600x400+80+120"))
    {
    }
};

QString desktopOf(quint32 window)
{
    return run(QStringLiteral("xprop"), {QStringLiteral("-id"), hex(window), QStringLiteral("_NET_WM_DESKTOP")});
}

class ScrollingHudOnDesktop : public ::testing::Test {
protected:
    X11Probe x11;
    ButtonWitness page;
    std::unique_ptr<ScreenGrabbing> grabbing = ScreenGrabbing::create();
    quint32 display = 0;
    QPoint screenOrigin;
    // The page in Qt's logical coordinates.
    QRect pageRect;

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        ASSERT_TRUE(page.bringToFront());
        display = DisplayIdentity::mainDisplayID();
        screenOrigin = QGuiApplication::primaryScreen()->geometry().topLeft();
        const QRect onRoot = geometryOnRoot(page.window());
        const double scale = CaptureDesktop::scale();
        pageRect = QRect(QPoint(int(std::ceil(onRoot.left() / scale)), int(std::ceil(onRoot.top() / scale))),
                         QPoint(int(std::floor((onRoot.right() + 1) / scale)) - 1,
                                int(std::floor((onRoot.bottom() + 1) / scale)) - 1));
        ASSERT_FALSE(pageRect.isEmpty());
    }

    // One screen pixel, as a capture that leaves out these windows sees it.
    QColor pixel(const QPoint& at, const QList<quint32>& leftOut = {})
    {
        QFuture<QImage> shot = grabbing->grab(QRect(at, QSize(1, 1)), leftOut);
        if (!waitUntil([&] { return shot.isFinished(); }) || shot.result().isNull())
            return {};
        return shot.result().pixelColor(0, 0);
    }
};

bool near(const QColor& a, const QColor& b)
{
    return a.isValid() && std::abs(a.red() - b.red()) <= 28 && std::abs(a.green() - b.green()) <= 28
        && std::abs(a.blue() - b.blue()) <= 28;
}

TEST_F(ScrollingHudOnDesktop, BorderIsAboveOnEveryDesktopAndLetsClicksAndTheWheelThrough)
{
    ScrollingAreaBorderController border;
    const QRect area = pageRect.adjusted(60, 60, -60, -60);
    border.show(display, QRectF(area.translated(-screenOrigin)));
    ASSERT_NE(border.panel(), nullptr);
    const auto panel = quint32(border.panel()->winId());
    ASSERT_TRUE(waitUntil([&] { return x11.isViewable(panel); }));
    EXPECT_TRUE(waitUntil([&] { return geometryOnRoot(panel) == device(area.adjusted(-3, -3, 3, 3)); }))
        << geometryOnRoot(panel).x() << "," << geometryOnRoot(panel).y();
    EXPECT_TRUE(x11.netWmState(panel).contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    EXPECT_TRUE(desktopOf(panel).contains(QStringLiteral("4294967295"))) << desktopOf(panel);
    EXPECT_TRUE(holdsFor(300, [&] { return page.inFront(); }));

    // A point in the middle of a dash on the left side.
    const QRegion dashes = ScrollingAreaBorderView::dashRegion(border.panel()->size());
    std::optional<QPoint> onDash;
    for (int y = 20; y < border.panel()->height() - 20 && !onDash; ++y) {
        if (dashes.intersected(QRect(0, y - 2, 2, 5)) == QRegion(0, y - 2, 2, 5))
            onDash = geometryOnRoot(panel).topLeft() + device(QPoint(1, y));
    }
    ASSERT_TRUE(onDash.has_value());
    // The dash is drawn there in the theme's colour (without a compositor its
    // opacity shows as a darker shade, blended it shows lighter).
    const QColor primary = ToolTheme::forKey(ToolThemeKey::screenshot).primary;
    const QColor shaded = QColor::fromRgbF(primary.redF() * 0.92f, primary.greenF() * 0.92f, primary.blueF() * 0.92f);
    EXPECT_TRUE(waitUntil([&] { return near(pixel(*onDash), shaded) || near(pixel(*onDash), primary); }))
        << pixel(*onDash).name();

    movePointer(*onDash);
    const int clicks = page.presses(1);
    const int wheelSteps = page.presses(5);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return page.presses(1) == clicks + 1; }));
    xdotool({QStringLiteral("click"), QStringLiteral("5")});
    EXPECT_TRUE(waitUntil([&] { return page.presses(5) == wheelSteps + 1; }));
    EXPECT_TRUE(page.inFront());

    // A capture that leaves Brimora's windows out sees the page there, and the
    // border comes back with its shape, still letting clicks through.
    const QColor underneath = pixel(*onDash, OwnWindows::toLeaveOut());
    EXPECT_FALSE(near(underneath, shaded) || near(underneath, primary)) << underneath.name();
    EXPECT_TRUE(waitUntil([&] { return near(pixel(*onDash), shaded) || near(pixel(*onDash), primary); }));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return page.presses(1) == clicks + 2; }));

    border.hide();
    EXPECT_EQ(border.panel(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return !near(pixel(*onDash), shaded) && !near(pixel(*onDash), primary); }));
}

TEST_F(ScrollingHudOnDesktop, HudNeverTakesTheFocusAndMovesByItsBackground)
{
    const QRectF source = QRectF(pageRect.adjusted(60, 60, -60, -60).translated(-screenOrigin));
    const QRect frame = ScrollingCaptureGeometry::hudPanelFrame(display, source);
    auto hud = std::make_unique<ScrollingCaptureHUDPanel>(ScrollingCaptureSessionController::shared(), frame);
    const auto panel = quint32(hud->winId());
    ASSERT_TRUE(waitUntil([&] { return x11.isViewable(panel); }));
    EXPECT_TRUE(waitUntil([&] { return geometryOnRoot(panel) == device(frame); })) << geometryOnRoot(panel).x();
    EXPECT_TRUE(x11.netWmState(panel).contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    EXPECT_TRUE(desktopOf(panel).contains(QStringLiteral("4294967295"))) << desktopOf(panel);
    EXPECT_TRUE(holdsFor(400, [&] { return page.inFront(); }));

    // A click on its background goes to the HUD, and the page keeps the focus.
    const int clicks = page.presses(1);
    const QPoint background = geometryOnRoot(panel).topLeft() + device(QPoint(5, frame.height() / 2));
    movePointer(background);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(holdsFor(500, [&] { return page.inFront(); }));
    EXPECT_EQ(page.presses(1), clicks);

    // So does a click on a button. Its place is taken from where the server has
    // the window: Qt's own record of it can lag behind on a busy machine (it was
    // seen at the origin), which put the click on the root window.
    ScrollingCaptureHUDButton* autoScroll = hud->view()->autoScrollButton();
    movePointer(geometryOnRoot(panel).topLeft() + device(autoScroll->mapTo(hud.get(), autoScroll->rect().center())));
    ASSERT_TRUE(waitUntil([&] { return autoScroll->underMouse(); })) << "the pointer is not over the button";
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(holdsFor(500, [&] { return page.inFront(); }));

    // Dragged by the background, 60 right and 40 down.
    movePointer(background);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 4; ++step)
        movePointer(background + QPoint(15 * step, 10 * step));
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return geometryOnRoot(panel).topLeft() == device(frame).topLeft() + QPoint(60, 40); }))
        << geometryOnRoot(panel).x() << "," << geometryOnRoot(panel).y();
    EXPECT_TRUE(page.inFront());
}

} // namespace

} // namespace ScrollingHudDesktopTestFile
