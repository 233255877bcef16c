// CPU time of the shipped brimora, started in the tray with easy move on
// (Super+Alt), and the ConfigureNotify events of the moved window's frame
// during a scripted 2 s Super+Alt drag inside the fixture window; side by side
// with openbox's own Alt-drag over the same path, openbox's CPU time read the
// same way. Needs an X display with openbox and a tray:
// scripts/with-display build/bin/brimora-bench easyMoveCPU

#include "BenchRegistry.h"
#include "CpuTime.h"
#include "OnDisplay.h"
#include "PeerTiming.h"
#include "TrayProgram.h"
#include "Waiting.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11HotKeyKeymap.h"
#include "platform/x11/X11WindowAccess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <xcb/xtest.h>

#include <cmath>
#include <vector>

using namespace peertiming;
using namespace trayprogram;

namespace {

// One full loop of the pointer takes this long, and drag() turns it into milliseconds for its
// clock.
constexpr double dragSeconds = 2;
// Pause between two pointer steps: 2000 ms / 8 ms allows about 250 steps at the most, and fewer in
// practice because sending and counting take time too.
constexpr int stepMs = 8;

// Result of one drag. cpu stays at -1 unless both clock readings succeeded, and run() takes a
// value below 0 as a process that ended.
struct DragFigures {
    double cpu = -1;
    int configures = 0;
    int steps = 0;
};

// Holds the keys, presses at start, moves along a loop for two seconds and
// lets go, counting the frame's ConfigureNotify events meanwhile.
DragFigures drag(xcb_connection_t* c, xcb_window_t root, xcb_window_t frame, const std::vector<xcb_keycode_t>& keys,
                 QPoint start, qint64 measuredPID)
{
    // detail is a keycode for key events and a button number for button events. XTEST uses the
    // point for motion only, so a press lands wherever the last motion left the pointer. The flush
    // sends each event at once instead of leaving it in xcb's buffer.
    const auto fake = [&](uint8_t type, uint8_t detail, QPoint p) {
        xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, root, int16_t(p.x()), int16_t(p.y()), 0);
        xcb_flush(c);
    };
    // Event masks are kept per client, so selecting these events here leaves the window manager's
    // own selection on the frame alone.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, frame, XCB_CW_EVENT_MASK, &mask);
    // A round trip: once this reply is in, the server has handled the mask change and earlier
    // events are already queued here. The loop below drops them, so the count starts at zero for
    // this drag.
    X11::reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    while (auto stale = X11::reply(xcb_poll_for_event(c)))
        ;
    DragFigures figures;
    const double before = processCpuSeconds(measuredPID);
    // The pointer goes to the start before any key or button is down, so the press falls inside
    // the window.
    fake(XCB_MOTION_NOTIFY, 0, start);
    for (xcb_keycode_t key : keys)
        fake(XCB_KEY_PRESS, key, {});
    fake(XCB_BUTTON_PRESS, 1, start);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < qint64(dragSeconds * 1000)) {
        // One loop of 250 × 150 px around the start, so the window stays on screen.
        const double phase = double(clock.elapsed()) / (dragSeconds * 1000) * 2 * M_PI;
        // Offsets from the start: (0, 0) at 0 s, (250, 75) at 0.5 s, (0, 150) at 1 s, (-250, 75)
        // at 1.5 s, then back to about (0, 0).
        fake(XCB_MOTION_NOTIFY, 0, start + QPoint(int(std::sin(phase) * 250), int((1 - std::cos(phase)) * 75)));
        ++figures.steps;
        QThread::msleep(stepMs);
        // Polling does not block, so the step rate holds. The mask 0x7f strips the bit that marks
        // events sent by another client, so those count as well.
        while (auto event = X11::reply(xcb_poll_for_event(c)))
            figures.configures += (event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY;
    }
    fake(XCB_BUTTON_RELEASE, 1, start);
    // Keys come up in the reverse order of the presses: Super, Alt down gives Alt, Super up.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        fake(XCB_KEY_RELEASE, *key, {});
    // Moves still under way after the release get 300 ms to arrive, so their events and their CPU
    // time belong to this drag.
    QThread::msleep(300);
    while (auto event = X11::reply(xcb_poll_for_event(c)))
        figures.configures += (event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY;
    const double after = processCpuSeconds(measuredPID);
    // Deselects the events, so none pile up on the connection between the two drags.
    const uint32_t none = 0;
    xcb_change_window_attributes(c, frame, XCB_CW_EVENT_MASK, &none);
    xcb_flush(c);
    if (before >= 0 && after >= 0)
        figures.cpu = after - before;
    return figures;
}

// Exit codes: 2 when something the bench needs is absent, 1 when a step fails on the way, 0 once
// the figures are printed.
int run(const QStringList& arguments)
{
    if (const auto code = rerunOnDisplay(QStringLiteral("easyMoveCPU"), arguments))
        return *code;
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString brimora = argument(arguments, QStringLiteral("--brimora"),
                                     QCoreApplication::applicationDirPath() + QStringLiteral("/brimora"));
    X11WindowAccess* access = X11WindowAccess::shared();
    const QString wmctrl = QStandardPaths::findExecutable(QStringLiteral("wmctrl"));
    if (!access || wmctrl.isEmpty() || !QFile::exists(brimora)) {
        err << "easyMoveCPU needs an X display, wmctrl (bench/install-peers) and brimora at " << brimora << "\n";
        return 2;
    }
    // drag() throws away whatever is queued on this connection, so nothing else may wait for
    // events on it.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto keymap = X11HotKeyKeymap::read(c);
    const qint64 openbox = openboxPID(c, root);
    // Keysyms of the left Super and left Alt keys, looked up as keycodes because XTEST presses
    // keys by keycode.
    const auto superKey = keymap ? keymap->keycodeFor(0xffeb) : std::nullopt;
    const auto altKey = keymap ? keymap->keycodeFor(0xffe9) : std::nullopt;
    if (!keymap || openbox <= 0 || !superKey || !altKey) {
        err << "easyMoveCPU needs openbox as the window manager (scripts/with-display) and Super and Alt keys\n";
        xcb_disconnect(c);
        return 2;
    }

    QProcess fixture;
    const std::optional<xcb_window_t> started = startFixture(fixture, QCoreApplication::applicationDirPath(),
                                                             QStringLiteral("BenchEasyMove"));
    if (!started) {
        err << "the fixture window did not start\n";
        return 1;
    }
    const xcb_window_t window = *started;
    // wmctrl -i takes the window as a number; 41943043 becomes 0x2800003.
    const QString id = QStringLiteral("0x%1").arg(window, 0, 16);

    // Declared before app, so the folder is removed only after the process object using it is
    // gone.
    QTemporaryDir home;
    QProcess app;
    trayprogram::start(app, brimora, home);
    // Way out for every return from here on, since both processes and the connection are now open.
    const auto finish = [&](int code) {
        stop(app, fixture);
        xcb_disconnect(c);
        return code;
    };
    // A started process is not enough: until brimora holds its window keys, a Super+Alt drag could
    // go unanswered.
    if (!app.waitForStarted(10000) || !waitFor([&] { return windowKeysHeld(*keymap); }, 20000)) {
        err << "brimora did not start its window manager\n";
        return finish(1);
    }
    // Left edge at 500, top at 200, size 500 × 360. Only x is compared. The loop of 250 px to
    // either side then takes the left edge between about 250 and 750.
    const auto place = [&] {
        runPeer(wmctrl, {QStringLiteral("-i"), QStringLiteral("-r"), id, QStringLiteral("-e"),
                         QStringLiteral("0,500,200,500,360")});
        return waitFor([&] { return access->readFrame(window) && access->readFrame(window)->x() == 500; }, 10000);
    };
    if (!place()) {
        err << "the fixture window could not be placed\n";
        return finish(1);
    }
    // openbox wraps the window in a frame of its own and moves that frame, so the ConfigureNotify
    // events of a move are counted there and not on the fixture's window.
    const xcb_window_t frame = X11::topLevelAncestor(c, window);
    // Read once and used for both drags, which gives them the same path; the window therefore has
    // to be placed again before the second one.
    const QPoint start = access->readFrame(window)->center();
    // Idle first, so start-up work is not counted.
    QThread::msleep(1000);
    // Only the CPU time of the process named last is read, so what openbox spends during this drag
    // is not part of brimora's figure.
    const DragFigures ours = drag(c, root, frame, {*superKey, *altKey}, start, app.processId());
    place();
    QThread::msleep(300);
    // Alt alone is openbox's own binding, so here openbox does the moving and is the process
    // measured.
    const DragFigures peer = drag(c, root, frame, {*altKey}, start, openbox);
    if (ours.cpu < 0 || peer.cpu < 0) {
        err << "a process ended during the drag\n";
        return finish(1);
    }
    out << "easyMoveCPU: " << ours.steps << " pointer steps in a " << dragSeconds << " s drag inside the window\n";
    out << QStringLiteral("  brimora Super+Alt drag  %1 s CPU, %2 ConfigureNotify\n").arg(ours.cpu, 0, 'f', 3).arg(ours.configures);
    out << QStringLiteral("  openbox Alt drag        %1 s CPU, %2 ConfigureNotify\n").arg(peer.cpu, 0, 'f', 3).arg(peer.configures);
    // The CPU clock may not advance at all in so short a drag, and the check keeps a zero out of
    // the division. 0.060 s against 0.030 s prints 2.00.
    out << QStringLiteral("  ratio ours / openbox  %1\n")
               .arg(peer.cpu > 0 ? QString::number(ours.cpu / peer.cpu, 'f', 2)
                                 : QStringLiteral("n/a (openbox used no measurable CPU)"));
    return finish(0);
}

} // namespace

BRIMORA_BENCH(easyMoveCPU, "brimora's CPU time during a 2 s Super+Alt window drag against openbox's Alt-drag", run);
