// Screen captures on a real desktop (Xvfb + openbox, no compositor), taken in
// this process: exact areas, Brimora's own windows kept out or shown, the
// window picker with the window manager's frame, and the interactive busy flag.
// The suite also runs with QT_SCALE_FACTOR=2 (desktop.GrabOnDesktopScaled).
#include "platform/DisplayIdentity.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11LeaveOut.h"
#include "screenshot/capture/CaptureDesktopFixture.h"
#include "screenshot/capture/CaptureGeometry.h"
#include "screenshot/capture/ScreenCaptures.h"
#include "screenshot/capture/WindowPickerView.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <QPromise>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstring>
#include <ostream>

static void PrintTo(const QSize& size, std::ostream* os) { *os << size.width() << " x " << size.height(); }

using namespace CaptureDesktop;

namespace {

template <typename T>
std::unique_ptr<T, decltype(&std::free)> own(T* raw) { return {raw, &std::free}; }

// A window's outer box as the X server sees it: the client widened by the
// window manager's _NET_FRAME_EXTENTS, in device pixels.
QRect frameOnScreen(quint32 window)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto geometry = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    auto origin = own(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
    const char name[] = "_NET_FRAME_EXTENTS";
    auto atom = own(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    auto extents = own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    QRect frame;
    if (geometry && origin && extents && xcb_get_property_value_length(extents.get()) == 16) {
        const auto* e = static_cast<const uint32_t*>(xcb_get_property_value(extents.get()));
        frame = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height)
                    .adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
    }
    xcb_disconnect(c);
    return frame;
}

// A plain own window in one colour.
class FlatWindow : public QWidget {
public:
    FlatWindow(const QColor& colour, const QRect& geometry, Qt::WindowFlags flags = {}) : QWidget(nullptr, flags)
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, colour);
        setPalette(p);
        setAutoFillBackground(true);
        setGeometry(geometry);
    }
};

QRect clientRect(const QWidget& window) { return QRect(window.mapToGlobal(QPoint(0, 0)), window.size()); }

int run(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments);
}

QString number(int value) { return QString::number(value); }

// The window that has the X keyboard focus.
quint32 inputFocus()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    auto focus = own(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    const quint32 window = focus ? focus->focus : 0;
    xcb_disconnect(c);
    return window;
}

WindowPickerView* readyPicker()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* view = dynamic_cast<WindowPickerView*>(widget);
        if (view && view->isVisible() && view->isReady())
            return view;
    }
    return nullptr;
}

bool pickerShown()
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.cbegin(), widgets.cend(), [](QWidget* w) {
        return dynamic_cast<WindowPickerView*>(w) && w->isVisible();
    });
}

class GrabOnDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under scripts/with-display";
    }
};

} // namespace

TEST_F(GrabOnDesktop, SelectionsGiveExactlyTheirPixels)
{
    PatternWindow pattern(QRect(60, 80, 300, 200));
    ASSERT_TRUE(showAndSettle(pattern));
    const QImage expected = pattern.expected();
    const QRect client = clientRect(pattern);

    const quint32 display = DisplayIdentity::mainDisplayID();
    EXPECT_EQ(await(ScreenCaptures::captureSelection({display, QRectF(client)}, false)), expected);
    // A part of it, and a selection reaching past the screen's left edge is clipped there.
    const QRect part = client.adjusted(10, 20, -30, -40);
    EXPECT_EQ(await(ScreenCaptures::captureSelection({display, QRectF(part)}, true)),
              expected.copy(device(part.translated(-client.topLeft()))));
    const QImage clipped = await(ScreenCaptures::captureSelection({display, QRectF(-40, client.y(), 100 + client.x(), 50)}, false));
    EXPECT_EQ(clipped.size(), device(QRect(0, 0, 100 + client.x() - 40, 50)).size());
    // Under 4 wide once clipped: nothing.
    EXPECT_TRUE(await(ScreenCaptures::captureSelection({display, QRectF(-40, 0, 43, 50)}, false)).isNull());

    const QImage full = await(ScreenCaptures::captureFullScreen(false, CaptureTimerDelay::off));
    EXPECT_EQ(full.size(), CaptureGeometry::fullScreenPixelSize(QGuiApplication::primaryScreen()->size(), scale()));
    EXPECT_EQ(full.copy(device(client)), expected);
}

TEST_F(GrabOnDesktop, OwnWindowsAreShownOrKeptOutWithoutMovingOrFocusing)
{
    PatternWindow pattern(QRect(60, 80, 300, 200));
    ASSERT_TRUE(showAndSettle(pattern));
    const QRect client = clientRect(pattern);
    // A frameless panel and a framed window of ours, the framed one's title bar over the pattern too.
    FlatWindow panel(Qt::red, QRect(client.x() + 40, client.y() + 40, 120, 80),
                     Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    FlatWindow framed(Qt::blue, QRect(client.x() + 150, client.y() + 120, 200, 150));
    ASSERT_TRUE(showAndSettle(panel));
    ASSERT_TRUE(showAndSettle(framed));
    ASSERT_TRUE(framed.frameGeometry().top() < client.bottom());
    const QImage expected = pattern.expected();
    const QPoint inPanel = device(QRect(panel.geometry().center(), QSize(1, 1))).topLeft();
    const QPoint inFramed = device(QRect(framed.geometry().center(), QSize(1, 1))).topLeft();
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == framed.windowHandle(); }));
    QWindow* focused = QGuiApplication::focusWindow();
    const QRect panelPlace = panel.frameGeometry(), framedPlace = framed.frameGeometry();

    const QImage with = await(ScreenCaptures::captureFullScreen(false, CaptureTimerDelay::off));
    EXPECT_EQ(QColor(with.pixel(inPanel)), QColor(Qt::red));
    EXPECT_EQ(QColor(with.pixel(inFramed)), QColor(Qt::blue));
    EXPECT_NE(with.copy(device(client)), expected);

    const QImage without = await(ScreenCaptures::captureFullScreen(true, CaptureTimerDelay::off));
    // The pattern whole again: what our windows and the frame covered was repainted for the shot.
    EXPECT_EQ(without.copy(device(client)), expected);
    EXPECT_NE(QColor(without.pixel(inFramed)), QColor(Qt::blue));
    // The same for a selection.
    EXPECT_EQ(await(ScreenCaptures::captureSelection({DisplayIdentity::mainDisplayID(), QRectF(client)}, true)), expected);

    // Ours came back at their places, drawn, and focus stayed where it was.
    EXPECT_EQ(panel.frameGeometry(), panelPlace);
    EXPECT_EQ(framed.frameGeometry(), framedPlace);
    EXPECT_EQ(QGuiApplication::focusWindow(), focused);
    EXPECT_TRUE(waitUntil([&] {
        const QImage again = await(ScreenCaptures::captureFullScreen(false, CaptureTimerDelay::off));
        return QColor(again.pixel(inPanel)) == QColor(Qt::red) && QColor(again.pixel(inFramed)) == QColor(Qt::blue);
    }));

    // A window marked to stay is in the picture like any other's.
    panel.setProperty(OwnWindows::staysInCapturesProperty, true);
    EXPECT_EQ(QColor(await(ScreenCaptures::captureFullScreen(true, CaptureTimerDelay::off)).pixel(inPanel)),
              QColor(Qt::red));
}

TEST_F(GrabOnDesktop, OverlappingCapturesKeepOursOutOfBothAndBringThemBack)
{
    FlatWindow backdrop(Qt::darkGreen, QRect(40, 60, 400, 300), Qt::FramelessWindowHint);
    backdrop.setProperty(OwnWindows::staysInCapturesProperty, true);
    ASSERT_TRUE(showAndSettle(backdrop));
    FlatWindow panel(Qt::red, QRect(120, 140, 160, 100), Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    ASSERT_TRUE(showAndSettle(panel));
    const QPoint inPanel = device(QRect(panel.geometry().center(), QSize(1, 1))).topLeft();
    const auto redAt = [&](const QImage& image) { return QColor(image.pixel(inPanel)) == QColor(Qt::red); };

    // Two shots leaving ours out, the second asked for while the first is still waiting.
    QFuture<QImage> first = ScreenCaptures::captureFullScreen(true, CaptureTimerDelay::off);
    QFuture<QImage> second = ScreenCaptures::captureFullScreen(true, CaptureTimerDelay::off);
    const QImage one = await(first), two = await(second);
    ASSERT_FALSE(one.isNull());
    ASSERT_FALSE(two.isNull());
    EXPECT_EQ(QColor(one.pixel(inPanel)), QColor(Qt::darkGreen));
    EXPECT_EQ(QColor(two.pixel(inPanel)), QColor(Qt::darkGreen));

    // And the panel is on the screen again afterwards, whichever shot ended last.
    EXPECT_TRUE(waitUntil([&] { return redAt(await(ScreenCaptures::captureFullScreen(false, CaptureTimerDelay::off))); },
                          3000));
}

// The window's bounding shape as the X server holds it, merged into a region.
QRegion boundingShape(xcb_connection_t* c, xcb_window_t window)
{
    QRegion region;
    auto rectangles = X11::reply(
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_BOUNDING), nullptr));
    if (!rectangles)
        return region;
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(rectangles.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(rectangles.get()); ++i)
        region += QRect(r[i].x, r[i].y, r[i].width, r[i].height);
    return region;
}

TEST_F(GrabOnDesktop, AMaskSetWhileLeftOutIsKeptAndAnUntouchedOneComesBack)
{
    // A frameless panel that masks itself, as the pins and cards do without a compositor.
    FlatWindow panel(Qt::red, QRect(100, 100, 200, 120), Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    panel.setMask(QRegion(10, 10, 180, 100));
    ASSERT_TRUE(showAndSettle(panel));
    const xcb_window_t window = xcb_window_t(panel.winId());
    X11::OwnConnection own = X11::openOwnConnection();
    ASSERT_TRUE(own.connection);
    xcb_connection_t* c = own.connection.get();
    const qreal ratio = panel.devicePixelRatioF();
    const auto deviceRegion = [ratio](const QRect& logical) {
        return QRegion(QRectF(logical.topLeft() * ratio, logical.size() * ratio).toRect());
    };
    ASSERT_TRUE(waitUntil([&] { return boundingShape(c, window) == deviceRegion(QRect(10, 10, 180, 100)); }));

    // A session that never sees the area repainted waits its longest, so the
    // test can act inside it.
    const auto leaveOut = [&] {
        QPromise<QImage> promise;
        QFuture<QImage> shot = promise.future();
        auto* session = new X11LeaveOut(own.connection, own.screen, QRect(0, 0, 10, 10), {window},
                                        QRegion(-50, -50, 10, 10), std::move(promise));
        session->start();
        EXPECT_TRUE(boundingShape(c, window).isEmpty()) << "the panel is off the screen for the shot";
        return shot;
    };

    // Nothing touched the panel: its own mask comes back.
    QFuture<QImage> untouched = leaveOut();
    ASSERT_TRUE(waitUntil([&] { return untouched.isFinished(); }, 5000));
    EXPECT_EQ(boundingShape(c, window), deviceRegion(QRect(10, 10, 180, 100)));

    // Resized and masked anew while left out: the new mask stands.
    QFuture<QImage> resized = leaveOut();
    panel.resize(300, 160);
    panel.setMask(QRegion(5, 5, 290, 150));
    ASSERT_TRUE(waitUntil([&] { return !boundingShape(c, window).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return resized.isFinished(); }, 5000));
    EXPECT_EQ(boundingShape(c, window), deviceRegion(QRect(5, 5, 290, 150)));
}

TEST_F(GrabOnDesktop, PickerTakesTheWindowUnderThePointerWithItsFrame)
{
    PatternWindow pattern(QRect(60, 80, 300, 200));
    FlatWindow other(Qt::darkGreen, QRect(420, 100, 200, 150));
    ASSERT_TRUE(showAndSettle(other));
    ASSERT_TRUE(showAndSettle(pattern));
    const QRect client = device(clientRect(pattern));
    const QRect frame = frameOnScreen(quint32(pattern.winId()));
    ASSERT_GT(frame.height(), client.height()) << "openbox draws a title bar";
    ASSERT_EQ(run({QStringLiteral("windowactivate"), QStringLiteral("--sync"), number(int(pattern.winId()))}), 0);
    const quint32 focusBefore = inputFocus();
    ASSERT_EQ(focusBefore, quint32(pattern.winId())) << "the pattern window has the keyboard before the picker opens";

    QFuture<QImage> picked = ScreenCaptures::captureInteractive(true);
    ASSERT_TRUE(waitUntil([] { return readyPicker() != nullptr; }));
    // Over the other window first, then over the pattern, and a click.
    ASSERT_EQ(run({QStringLiteral("mousemove"), number(device(other.geometry()).center().x()),
                   number(device(other.geometry()).center().y())}), 0);
    ASSERT_EQ(run({QStringLiteral("mousemove"), number(client.center().x()), number(client.center().y())}), 0);
    ASSERT_TRUE(waitUntil([&] { return readyPicker() && readyPicker()->isVisible(); }));
    // What the picker shows: the desktop as it was when it opened. openbox may
    // repaint the title bar as active some time after the activation, so a later
    // grab of the screen can differ there.
    const QImage shown = readyPicker()->frozen();
    ASSERT_EQ(run({QStringLiteral("click"), QStringLiteral("1")}), 0);

    const QImage image = await(picked);
    EXPECT_EQ(image.size(), frame.size());
    EXPECT_EQ(image, shown.copy(frame));
    EXPECT_EQ(image.copy(QRect(client.topLeft() - frame.topLeft(), client.size())), pattern.expected());
    EXPECT_FALSE(pickerShown());
    EXPECT_FALSE(ScreenCaptures::isInteractiveCaptureBusy());
    // The picker never took the focus, so the window in front keeps it.
    EXPECT_EQ(inputFocus(), focusBefore);
}

TEST_F(GrabOnDesktop, OneInteractiveCaptureAtATime)
{
    QFuture<QImage> first = ScreenCaptures::captureInteractive(true);
    ASSERT_TRUE(waitUntil([] { return readyPicker() != nullptr; }));
    EXPECT_TRUE(ScreenCaptures::isInteractiveCaptureBusy());

    // A second request while the picker is open: nothing at once, the picker stays.
    QFuture<QImage> second = ScreenCaptures::captureInteractive(true);
    ASSERT_TRUE(second.isFinished());
    EXPECT_TRUE(second.result().isNull());
    EXPECT_TRUE(ScreenCaptures::captureInteractive(false).result().isNull());
    EXPECT_TRUE(pickerShown());

    ASSERT_EQ(run({QStringLiteral("key"), QStringLiteral("Escape")}), 0);
    EXPECT_TRUE(await(first).isNull());
    EXPECT_FALSE(pickerShown());
    EXPECT_FALSE(ScreenCaptures::isInteractiveCaptureBusy());

    // No Screenshot portal on this private session bus: nothing, and the flag is not left set.
    EXPECT_TRUE(await(ScreenCaptures::captureInteractive(false)).isNull());
    EXPECT_FALSE(ScreenCaptures::isInteractiveCaptureBusy());
}
