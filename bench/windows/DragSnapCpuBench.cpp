// CPU time of the shipped brimora, started in the tray with drag snapping on,
// during a scripted 5 s title-bar drag of the fixture window back and forth
// along the screen (through every edge zone); side by side with the CPU time
// openbox spends moving the window on the same drag. Both read from the
// kernel's per-process CPU clock.
// Needs an X display with openbox and a tray: scripts/with-display.

#include "BenchRegistry.h"
#include "CpuTime.h"
#include "OnDisplay.h"
#include "PeerTiming.h"
#include "Waiting.h"
#include "TrayProgram.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11HotKeyKeymap.h"
#include "platform/x11/X11WindowAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <xcb/xtest.h>

#include <algorithm>
#include <cmath>

using namespace peertiming;
using namespace trayprogram;

namespace {

constexpr double dragSeconds = 5;
constexpr int stepMs = 8;

int run(const QStringList& arguments)
{
    if (const auto code = rerunOnDisplay(QStringLiteral("dragSnapCPU"), arguments))
        return *code;
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString brimora = argument(arguments, QStringLiteral("--brimora"),
                                     QCoreApplication::applicationDirPath() + QStringLiteral("/brimora"));
    X11WindowAccess* access = X11WindowAccess::shared();
    const QString wmctrl = QStandardPaths::findExecutable(QStringLiteral("wmctrl"));
    if (!access || wmctrl.isEmpty() || !QFile::exists(brimora)) {
        err << "dragSnapCPU needs an X display, wmctrl (bench/install-peers) and brimora at " << brimora << "\n";
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto keymap = X11HotKeyKeymap::read(c);
    const qint64 openbox = openboxPID(c, root);
    if (!keymap || openbox <= 0) {
        err << "dragSnapCPU needs openbox as the window manager (scripts/with-display)\n";
        xcb_disconnect(c);
        return 2;
    }

    QProcess fixture;
    const std::optional<xcb_window_t> started = startFixture(fixture, QCoreApplication::applicationDirPath(),
                                                             QStringLiteral("BenchDragSnap"));
    if (!started) {
        err << "the fixture window did not start\n";
        return 1;
    }
    const xcb_window_t window = *started;
    const QString id = QStringLiteral("0x%1").arg(window, 0, 16);

    QTemporaryDir home;
    QProcess app;
    trayprogram::start(app, brimora, home);
    const auto finish = [&](int code) {
        stop(app, fixture);
        xcb_disconnect(c);
        return code;
    };
    if (!app.waitForStarted(10000) || !waitFor([&] { return windowKeysHeld(*keymap); }, 20000)) {
        err << "brimora did not start its window manager\n";
        return finish(1);
    }

    runPeer(wmctrl, {QStringLiteral("-i"), QStringLiteral("-r"), id, QStringLiteral("-e"),
                     QStringLiteral("0,700,300,500,360")});
    runPeer(wmctrl, {QStringLiteral("-i"), QStringLiteral("-a"), id});
    if (!waitFor([&] { return access->activeWindow() == window && access->readFrame(window); }, 10000)) {
        err << "the fixture window did not become active\n";
        return finish(1);
    }
    const X11WindowAccess::FrameState state = access->readStates({window}, false).front();
    const QRect frame = *state.frame;
    const QPoint grab(frame.center().x(), frame.top() + state.extents.top() / 2);
    const QRect screen = access->screenAreas().value(0).frame;

    const auto fake = [&](uint8_t type, uint8_t detail, QPoint p) {
        xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, root, int16_t(p.x()), int16_t(p.y()), 0);
        xcb_flush(c);
    };
    // Idle first, so start-up work is not counted.
    QThread::msleep(1000);
    const double brimoraBefore = processCpuSeconds(app.processId());
    const double openboxBefore = processCpuSeconds(openbox);
    fake(XCB_MOTION_NOTIFY, 0, grab);
    fake(XCB_BUTTON_PRESS, 1, grab);
    QElapsedTimer clock;
    clock.start();
    int steps = 0;
    while (clock.elapsed() < qint64(dragSeconds * 1000)) {
        // Two sweeps out to the right edge and the left edge, dipping to the
        // middle of the screen and up to the top edge on the way.
        const double phase = double(clock.elapsed()) / (dragSeconds * 1000) * 2;
        const double x = screen.center().x() + std::sin(phase * 2 * M_PI) * (screen.width() / 2.0 - 1);
        const double y = grab.y() + std::sin(phase * M_PI) * (screen.height() / 2.0 - grab.y());
        // x = 0 is where openbox switches desktops.
        fake(XCB_MOTION_NOTIFY, 0,
             QPoint(std::clamp(int(x), 1, screen.right() - 1), std::clamp(int(y), 1, screen.bottom())));
        ++steps;
        QThread::msleep(stepMs);
    }
    fake(XCB_BUTTON_RELEASE, 1, grab);
    // The snap and the preview's fade after the release belong to the drag.
    QThread::msleep(500);
    const double brimoraAfter = processCpuSeconds(app.processId());
    const double openboxAfter = processCpuSeconds(openbox);
    if (brimoraBefore < 0 || brimoraAfter < 0 || openboxBefore < 0 || openboxAfter < 0) {
        err << "a process ended during the drag\n";
        return finish(1);
    }
    const double ours = brimoraAfter - brimoraBefore;
    const double peer = openboxAfter - openboxBefore;
    out << "dragSnapCPU: " << steps << " pointer steps in a " << dragSeconds << " s title-bar drag\n";
    out << QStringLiteral("  brimora  %1 s CPU\n").arg(ours, 0, 'f', 3);
    out << QStringLiteral("  openbox  %1 s CPU\n").arg(peer, 0, 'f', 3);
    out << QStringLiteral("  ratio ours / openbox  %1\n").arg(peer > 0 ? QString::number(ours / peer, 'f', 2)
                                                                        : QStringLiteral("n/a (openbox used no measurable CPU)"));
    return finish(0);
}

} // namespace

BRIMORA_BENCH(dragSnapCPU, "brimora's CPU time during a 5 s title-bar drag against openbox's", run);
