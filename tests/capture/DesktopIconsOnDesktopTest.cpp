// Hiding the desktop icons on a real desktop (Xvfb + openbox): a wallpaper set
// with feh, a desktop-type window of another client drawing "icons" and
// counting clicks, and the covers between it and ordinary windows.
#include "platform/DisplayIdentity.h"
#include "platform/SettingsStore.h"
#include "platform/Workspace.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11DesktopPicture.h"
#include "platform/x11/X11ScreenImage.h"
#include "screenshot/capture/CaptureDesktopFixture.h"
#include "capture/DesktopIconCover.h"
#include "capture/DesktopIconHider.h"
#include "screenshot/capture/ScreenCaptures.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"

#include <QApplication>
#include <QPalette>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DesktopIconsOnDesktopTestFile {

using namespace CaptureDesktop;

namespace {

template <typename T>
std::unique_ptr<T, decltype(&std::free)> own(T* raw) { return {raw, &std::free}; }

// A connection of the test's own, as another program would have.
struct Connection {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    ~Connection() { xcb_disconnect(c); }

    xcb_atom_t atom(const char* name) const
    {
        auto r = own(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    QImage root(const QRect& area) const { return readRootImage(c, screen, area); }
    QImage wallpaper(const QRect& area) const { return X11DesktopPicture::readRootPicture(c, screen->root, area); }
    // The rectangles of a window's input shape; -1 when the window is gone.
    int inputRectangles(xcb_window_t w) const
    {
        auto reply = own(xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, w, XCB_SHAPE_SK_INPUT), nullptr));
        return reply ? int(reply->rectangles_len) : -1;
    }
};

// Another client's desktop window (_NET_WM_WINDOW_TYPE_DESKTOP) over the whole
// screen: dark with coloured squares for icons, drawn by the server from its
// background pixmap; it counts the button presses it receives.
class DesktopWindow {
public:
    DesktopWindow(const QList<QRect>& icons)
    {
        xcb_connection_t* c = x_.c;
        const xcb_screen_t* s = x_.screen;
        const auto w = s->width_in_pixels, h = s->height_in_pixels;
        pixmap_ = xcb_generate_id(c);
        xcb_create_pixmap(c, s->root_depth, pixmap_, s->root, w, h);
        const xcb_gcontext_t gc = xcb_generate_id(c);
        uint32_t colour = 0x202020;
        xcb_create_gc(c, gc, pixmap_, XCB_GC_FOREGROUND, &colour);
        const xcb_rectangle_t all{0, 0, w, h};
        xcb_poly_fill_rectangle(c, pixmap_, gc, 1, &all);
        for (qsizetype i = 0; i < icons.size(); ++i) {
            colour = QColor::fromHsv(int(i * 70) % 360, 255, 255).rgb() & 0xffffff;
            xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
            const QRect& r = icons.at(i);
            const xcb_rectangle_t icon{int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())};
            xcb_poly_fill_rectangle(c, pixmap_, gc, 1, &icon);
        }
        xcb_free_gc(c, gc);
        window_ = xcb_generate_id(c);
        const uint32_t values[] = {pixmap_, XCB_EVENT_MASK_BUTTON_PRESS};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, s->root, 0, 0, w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          s->root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
        const xcb_atom_t type = x_.atom("_NET_WM_WINDOW_TYPE_DESKTOP");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, x_.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                            &type);
        xcb_map_window(c, window_);
        xcb_flush(c);
    }
    ~DesktopWindow()
    {
        xcb_destroy_window(x_.c, window_);
        xcb_free_pixmap(x_.c, pixmap_);
        xcb_flush(x_.c);
    }
    int clicks()
    {
        while (auto event = own(xcb_poll_for_event(x_.c))) {
            if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS)
                ++clicks_;
        }
        return clicks_;
    }

private:
    Connection x_;
    xcb_pixmap_t pixmap_ = 0;
    xcb_window_t window_ = 0;
    int clicks_ = 0;
};

// Whether two images of one size differ by at most tolerance in every channel.
bool nearlyEqual(const QImage& a, const QImage& b, int tolerance = 2)
{
    if (a.isNull() || a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            if (qAbs(qRed(p[col]) - qRed(q[col])) > tolerance || qAbs(qGreen(p[col]) - qGreen(q[col])) > tolerance
                || qAbs(qBlue(p[col]) - qBlue(q[col])) > tolerance)
                return false;
        }
    }
    return true;
}

// A wallpaper with detail everywhere, so a shifted or scaled copy shows.
QImage wallpaperPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int y = 0; y < size.height(); y += 16) {
        for (int x = 0; x < size.width(); x += 16)
            painter.fillRect(x, y, 16, 16, QColor::fromHsv((x / 4 + y / 3) % 360, 90 + (x / 16) % 120, 90 + (y / 16) % 120));
    }
    return image;
}

class DesktopIconsOnDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("feh")).isEmpty())
            GTEST_SKIP() << "feh is not installed (scripts/install-deps brings it); it sets the wallpaper here";
        ASSERT_TRUE(x.c && !xcb_connection_has_error(x.c));
        const QString file = dir.filePath(QStringLiteral("wallpaper.png"));
        ASSERT_TRUE(wallpaperPicture(QSize(x.screen->width_in_pixels, x.screen->height_in_pixels)).save(file));
        ASSERT_EQ(QProcess::execute(QStringLiteral("feh"), {QStringLiteral("--no-fehbg"), QStringLiteral("--bg-fill"), file}), 0);
        ASSERT_TRUE(waitUntil([&] { return !x.wallpaper(iconArea).isNull(); }));
    }

    QTemporaryDir dir;
    Connection x;
    SettingsStore defaults{dir.filePath(QStringLiteral("Brimora.conf"))};
    // Where the desktop draws its icons, in device pixels (the suite runs at scale 1).
    const QList<QRect> icons{QRect(100, 100, 48, 48), QRect(180, 100, 48, 48), QRect(260, 100, 48, 48)};
    const QRect iconArea{80, 80, 260, 90};
};

} // namespace

TEST_F(DesktopIconsOnDesktop, CoversShowTheWallpaperBetweenTheDesktopAndOrdinaryWindowsAndLetClicksThrough)
{
    ASSERT_DOUBLE_EQ(scale(), 1.0);
    DesktopWindow desktop(icons);
    const QImage wallpaper = x.wallpaper(iconArea);
    // The desktop shows its icons, not the wallpaper.
    ASSERT_TRUE(waitUntil([&] { return !x.root(iconArea).isNull() && !nearlyEqual(x.root(iconArea), wallpaper, 30); }));
    const QImage withIcons = x.root(iconArea);
    const QPoint icon = icons.at(1).center();
    const auto click = [&] {
        return QProcess::execute(QStringLiteral("xdotool"),
                                 {QStringLiteral("mousemove"), QString::number(icon.x()), QString::number(icon.y()),
                                  QStringLiteral("click"), QStringLiteral("1")});
    };
    // The desktop hears a click without covers (the window manager lets it through).
    ASSERT_EQ(click(), 0);
    ASSERT_TRUE(waitUntil([&] { return desktop.clicks() == 1; }, 5000));

    // An ordinary window of Brimora's own stays above the covers.
    QWidget ordinary(nullptr, Qt::FramelessWindowHint);
    QPalette palette = ordinary.palette();
    palette.setColor(QPalette::Window, QColor(250, 20, 200));
    ordinary.setPalette(palette);
    ordinary.setAutoFillBackground(true);
    ordinary.setGeometry(600, 300, 120, 80);
    ASSERT_TRUE(showAndSettle(ordinary));

    DesktopIconHider hider(defaults);
    QSignalSpy applied(&hider, &DesktopIconHider::wallpapersApplied);
    hider.toggle();
    ASSERT_EQ(hider.overlayWindows().size(), QGuiApplication::screens().size());
    ASSERT_TRUE(waitUntil([&] { return applied.count() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return nearlyEqual(x.root(iconArea), wallpaper); }))
        << "the icons still show through, or the cover shows something else";
    EXPECT_TRUE(nearlyEqual(x.root(QRect(610, 310, 100, 60)), [] {
        QImage pink(100, 60, QImage::Format_RGB32);
        pink.fill(QColor(250, 20, 200));
        return pink;
    }())) << "the cover rose above an ordinary window";

    X11Probe probe;
    QWidget* cover = hider.overlayWindows().front();
    const QStringList states = probe.netWmState(quint32(cover->winId()));
    EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_BELOW"))) << states.join(u' ').toStdString();
    EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))) << states.join(u' ').toStdString();

    // A click on an icon reaches the desktop through the cover, once the window
    // manager has framed it and its frame lets clicks through as well.
    ASSERT_TRUE(waitUntil([&] {
        return x.inputRectangles(X11::topLevelAncestor(x.c, xcb_window_t(cover->winId()))) == 0;
    })) << "the cover's frame still takes clicks";
    ASSERT_EQ(click(), 0);
    EXPECT_TRUE(waitUntil([&] { return desktop.clicks() == 2; }, 5000)) << "the click did not reach the desktop";
    EXPECT_FALSE(cover->isActiveWindow());

    // A capture that leaves Brimora's windows out keeps the covers.
    const QImage area = await(ScreenCaptures::captureSelection({DisplayIdentity::mainDisplayID(), QRectF(iconArea)}, true));
    EXPECT_TRUE(nearlyEqual(area, wallpaper)) << "the capture shows the icons";

    const QList<quint32> coverIds{quint32(cover->winId())};
    hider.toggle();
    EXPECT_TRUE(hider.overlayWindows().isEmpty());
    EXPECT_TRUE(waitUntil([&] {
        const QList<quint32> ours = probe.clientWindows(QCoreApplication::applicationPid());
        return !ours.contains(coverIds.front()) && nearlyEqual(x.root(iconArea), withIcons);
    })) << "a cover is still on screen";
}

// Xfce keeps a picture per desktop: a stand-in xfconf-query names a red one
// for the first desktop and a green one for the second.
TEST_F(DesktopIconsOnDesktop, ShowingAnotherDesktopWhileHiddenBringsItsOwnPicture)
{
    for (const auto& [name, colour] : {std::pair{"red.png", Qt::red}, std::pair{"green.png", Qt::green}}) {
        QImage picture(64, 36, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(dir.filePath(QLatin1String(name))));
    }
    const QString tool = dir.filePath(QStringLiteral("xfconf-query"));
    {
        QFile script(tool);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ncase \"$4\" in\n  */workspace0/last-image) echo "
                     + QFile::encodeName(dir.filePath(QStringLiteral("red.png")))
                     + " ;;\n  */workspace1/last-image) echo " + QFile::encodeName(dir.filePath(QStringLiteral("green.png")))
                     + " ;;\n  *) exit 1 ;;\nesac\n");
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH"), desktopName = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + path);
    qputenv("XDG_CURRENT_DESKTOP", "XFCE");
    const auto restore = qScopeGuard([&] {
        qputenv("PATH", path);
        qputenv("XDG_CURRENT_DESKTOP", desktopName);
        QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QStringLiteral("0")});
    });
    ASSERT_EQ(QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QStringLiteral("0")}), 0);

    DesktopIconHider hider(defaults);
    hider.followDesktopSwitches(Workspace::shared());
    QSignalSpy applied(&hider, &DesktopIconHider::wallpapersApplied);
    const auto shownColour = [&] {
        const auto* cover = static_cast<DesktopIconCover*>(hider.overlayWindows().front());
        return cover->picture().isNull() ? QColor() : cover->picture().pixelColor(8, 8);
    };
    hider.toggle();
    ASSERT_TRUE(waitUntil([&] { return applied.count() == 1; }));
    EXPECT_EQ(shownColour(), QColor(Qt::red));

    ASSERT_EQ(QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QStringLiteral("1")}), 0);
    ASSERT_TRUE(waitUntil([&] { return applied.count() == 2; })) << "the switch of desktop rebuilt nothing";
    EXPECT_EQ(shownColour(), QColor(Qt::green));
    hider.toggle();
}

TEST_F(DesktopIconsOnDesktop, AWindowManagerWithoutWindowsKeptBelowShowsNoCoverAndSaysSoOnce)
{
    // Stand in for such a window manager: take BELOW out of what openbox announced.
    const xcb_atom_t supported = x.atom("_NET_SUPPORTED");
    auto reply = own(xcb_get_property_reply(x.c, xcb_get_property(x.c, 0, x.screen->root, supported, XCB_ATOM_ATOM, 0, 4096),
                                            nullptr));
    ASSERT_TRUE(reply && reply->format == 32);
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const std::vector<xcb_atom_t> announced(values, values + xcb_get_property_value_length(reply.get()) / 4);
    std::vector<xcb_atom_t> without;
    for (xcb_atom_t atom : announced) {
        if (atom != x.atom("_NET_WM_STATE_BELOW"))
            without.push_back(atom);
    }
    ASSERT_LT(without.size(), announced.size());
    const auto announce = [&](const std::vector<xcb_atom_t>& atoms) {
        xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, x.screen->root, supported, XCB_ATOM_ATOM, 32,
                            uint32_t(atoms.size()), atoms.data());
        // A round trip: the change is in place before anyone reads it.
        own(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr));
    };
    announce(without);
    struct Restore {
        std::function<void()> run;
        ~Restore() { run(); }
    } restore{[&] { announce(announced); }};

    DesktopIconHider hider(defaults);
    QStringList reports;
    hider.setFailureReporter([&](const QString& title, const QString& message) { reports.append(title + u'|' + message); });
    QSignalSpy changes(&hider, &DesktopIconHider::stateChanged);
    hider.toggle();
    hider.beginTemporaryHide();
    EXPECT_FALSE(hider.state().hidesIcons());
    EXPECT_TRUE(hider.overlayWindows().isEmpty());
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(reports, QStringList{QStringLiteral(
                           "Desktop Icons Not Hidden|The window manager cannot keep a window below the others.")});
    // The recording's end stays balanced.
    hider.endTemporaryHide();
    EXPECT_EQ(hider.state(), DesktopIconHiderState{});
}

TEST_F(DesktopIconsOnDesktop, OnlyTheCoversOwnFrameLetsClicksThroughNeverAVirtualRootAboveIt)
{
    // A window manager with a virtual root holds every client's frame in it:
    // root > virtual root > frame > cover. Emptying the virtual root's input
    // shape would take the clicks from every window on the desktop.
    const auto make = [&](xcb_window_t parent) {
        const xcb_window_t w = xcb_generate_id(x.c);
        const uint32_t overrideRedirect = 1;
        xcb_create_window(x.c, XCB_COPY_FROM_PARENT, w, parent, 0, 0, 400, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          x.screen->root_visual, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        return w;
    };
    const xcb_window_t virtualRoot = make(x.screen->root);
    xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, virtualRoot, x.atom("__SWM_VROOT"), XCB_ATOM_WINDOW, 32, 1,
                        &virtualRoot);
    struct Cleanup {
        const Connection& x;
        xcb_window_t w;
        ~Cleanup() { xcb_destroy_window(x.c, w); xcb_flush(x.c); }
    } cleanup{x, virtualRoot};
    const xcb_window_t frame = make(virtualRoot);
    QWindow cover;
    cover.setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    cover.setGeometry(0, 0, 200, 100);
    xcb_reparent_window(x.c, xcb_window_t(cover.winId()), frame, 0, 0);
    own(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr));

    ASSERT_TRUE(X11DesktopPicture::letInputThroughFrame(&cover));
    // Sent on the application's connection: this one sees it once the server has read it.
    EXPECT_TRUE(waitUntil([&] { return x.inputRectangles(frame) == 0; })) << "the cover's frame still takes clicks";
    EXPECT_EQ(x.inputRectangles(virtualRoot), 1) << "the virtual root lost its input shape";
}

} // namespace DesktopIconsOnDesktopTestFile
