// 100 placements of the active fixture window by the window hot keys: an XTest
// Super+Alt+Left or +Right (alternating), timed until the window reads at the
// new half; side by side with `wmctrl -r :ACTIVE: -e 0,x,y,w,h` to the same
// frames, each waited for until its ConfigureNotify.
// Needs an X display with a window manager (best: scripts/with-display).

#include "BenchRegistry.h"
#include "OnDisplay.h"
#include "PeerTiming.h"

#include "platform/SettingsStore.h"
#include "platform/Workspace.h"
#include "platform/x11/X11HotKeyKeymap.h"
#include "platform/x11/X11WindowAccess.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"
#include "tools/windows/ManagedWindow.h"
#include "tools/windows/ScreenGeometryCache.h"
#include "tools/windows/WindowManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <xcb/xtest.h>

using namespace peertiming;

namespace {

// Kept as a plain number because serveUntil compares it with QElapsedTimer. The peer loop wraps
// the same value in a chrono duration, so both sides have one limit.
constexpr qint64 placedWithinMs = 2000;

// Polls the condition and runs this process's event loop in between. The hot keys are handled by a
// WindowManager living in this same process, so a sleeping wait would keep the key press from ever
// being acted on. The condition is tested before the clock, so one that already holds succeeds
// even with a timeout of 0.
template <typename Condition>
bool serveUntil(Condition&& condition, qint64 timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

int run(const QStringList& arguments)
{
    // A value here is the finished result of a run elsewhere, so this process returns it and
    // measures nothing. Without one the benchmark goes on here.
    if (const auto code = rerunOnDisplay(QStringLiteral("windowHotKey"), arguments))
        return *code;
    QTextStream out(stdout);
    QTextStream err(stderr);
    X11WindowAccess* access = X11WindowAccess::shared();
    const QString wmctrl = QStandardPaths::findExecutable(QStringLiteral("wmctrl"));
    if (!access || wmctrl.isEmpty()) {
        err << "windowHotKey needs an X display and wmctrl (bench/install-peers)\n";
        return 2;
    }
    const int placements = runsFrom(arguments, 100);

    QProcess fixture;
    fixture.start(QCoreApplication::applicationDirPath() + QStringLiteral("/brimora-bench-fixture-window"),
                  {QStringLiteral("--class"), QStringLiteral("BenchWindowHotKey")});
    if (!fixture.waitForStarted(10000) || !fixture.waitForReadyRead(10000)) {
        err << "the fixture window did not start\n";
        return 1;
    }
    const ManagedWindow window{qint32(fixture.processId()), fixture.readLine().trimmed().toUInt()};
    const QString id = QStringLiteral("0x%1").arg(window.window, 0, 16);
    if (!serveUntil([&] { return windowsOf(window.pid).contains(window) && readFrame(window); }, 10000)) {
        err << "the window manager did not take the fixture window\n";
        return 1;
    }
    // The result is not checked, because the wait below tests what matters: that the fixture's
    // process has become the frontmost one.
    runPeer(wmctrl, {QStringLiteral("-i"), QStringLiteral("-a"), id});
    // The hot keys and wmctrl's :ACTIVE: both act on whichever window is active, so timing must
    // not begin until that is the fixture.
    if (!serveUntil([&] { return Workspace::shared().frontmostApplicationPID() == window.pid; }, 10000)) {
        err << "the fixture window did not become active\n";
        return 1;
    }

    // Settings go to a throwaway folder, so the manager starts without the user's own and leaves
    // them untouched. The folder is declared before the store and the manager and so is removed
    // after both are destroyed.
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("bench.conf")));
    WindowManager manager(settings, GlobalHotKeyRegistry::shared(), Workspace::shared());
    manager.start();
    // Conflicts are known only after start() has tried to take the keys. Without this check a key
    // held by another client would show up as 2 s misses in the loop.
    if (manager.hotKeys().conflictedActions().contains(WindowAction::leftHalf)
        || manager.hotKeys().conflictedActions().contains(WindowAction::rightHalf)) {
        err << "Super+Alt+Left or +Right is held by another client\n";
        return 1;
    }

    // The fake keys go out on a connection of their own, apart from the one the window access
    // uses.
    xcb_connection_t* keys = xcb_connect(nullptr, nullptr);
    const auto keymap = X11HotKeyKeymap::read(keys);
    // These are keysyms, which the keymap turns into the keycodes XTest needs, since keycodes
    // depend on the server's keyboard map. A keymap that could not be read leaves all four empty,
    // so the one check below covers that case too.
    const auto super = keymap ? keymap->keycodeFor(0xffeb) : std::nullopt;
    const auto alt = keymap ? keymap->keycodeFor(0xffe9) : std::nullopt;
    const auto left = keymap ? keymap->keycodeFor(0xff51) : std::nullopt;
    const auto right = keymap ? keymap->keycodeFor(0xff53) : std::nullopt;
    if (!super || !alt || !left || !right) {
        err << "the keyboard map lacks Super, Alt or the arrows\n";
        xcb_disconnect(keys);
        return 1;
    }
    // The modifiers go down before the arrow, so the server sees the full chord when the arrow
    // arrives, and come up in reverse order. Releasing all three keeps a modifier from staying
    // held into the next press.
    auto press = [&](xcb_keycode_t key) {
        for (xcb_keycode_t k : {*super, *alt, key})
            xcb_test_fake_input(keys, XCB_KEY_PRESS, k, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (xcb_keycode_t k : {key, *alt, *super})
            xcb_test_fake_input(keys, XCB_KEY_RELEASE, k, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // xcb only buffers requests. Without the flush the keys might not leave while the loop is
        // already waiting for their effect.
        xcb_flush(keys);
    };

    const QRectF area = ScreenGeometryCache::shared().current().visibleAreas.value(0);
    // Rounding keeps whole pixels. For an area 1921 wide at x 0, half is 961: the left target
    // covers 0 to 961 and the right one starts at 1921 - 961 = 960, so each touches its outer edge
    // and they overlap by one pixel.
    const double half = std::round(area.width() / 2);
    const QRectF targets[2] = {QRectF(area.x(), area.y(), half, area.height()),
                               QRectF(area.x() + area.width() - half, area.y(), half, area.height())};
    // Allows one pixel of difference on each value, so a frame rounded another way still counts as
    // placed. A frame that could not be read never matches.
    auto near = [](const std::optional<QRectF>& a, const QRectF& b) {
        return a && std::abs(a->x() - b.x()) <= 1 && std::abs(a->y() - b.y()) <= 1 &&
               std::abs(a->width() - b.width()) <= 1 && std::abs(a->height() - b.height()) <= 1;
    };

    int missed = 0;
    QElapsedTimer ours;
    ours.start();
    for (int i = 0; i < placements; ++i) {
        // Even rounds press Left and wait for targets[0], odd rounds press Right and wait for
        // targets[1]. The clock thus covers the key's way through the server, the hot-key handling
        // and the move itself.
        press(i % 2 ? *right : *left);
        missed += serveUntil([&] { return near(readFrame(window), targets[i % 2]); }, placedWithinMs) ? 0 : 1;
    }
    const double oursMs = ours.nsecsElapsed() / 1e6;
    xcb_disconnect(keys);

    // Read once before the peer's clock starts, as the borders are needed to turn each frame into
    // the client size wmctrl expects.
    const QMargins extents = access->readStates({window.window}, false).front().extents;
    access->watchConfigure(window.window);
    int peerMissed = 0;
    QElapsedTimer peer;
    peer.start();
    for (int i = 0; i < placements; ++i) {
        // wmctrl takes whole numbers, so the target is rounded to the nearest pixel first.
        const QRect target = targets[(i + 1) % 2].toRect();
        const QRect client = target.marginsRemoved(extents);
        const QString geometry = QStringLiteral("0,%1,%2,%3,%4").arg(target.x()).arg(target.y()).arg(client.width()).arg(client.height());
        // With :ACTIVE: wmctrl looks up the active window itself on each run, as the hot key has
        // to do, instead of being handed an ID.
        if (!runPeer(wmctrl, {QStringLiteral("-r"), QStringLiteral(":ACTIVE:"), QStringLiteral("-e"), geometry})) {
            err << "wmctrl failed\n";
            return 1;
        }
        peerMissed += access->waitForConfigure(window.window, std::chrono::milliseconds(placedWithinMs), target) ? 0 : 1;
    }
    const double peerMs = peer.nsecsElapsed() / 1e6;
    fixture.kill();
    fixture.waitForFinished(5000);

    out << "windowHotKey: " << placements << " placements alternating Super+Alt+Left and Super+Alt+Right\n";
    out << QStringLiteral("  ours  %1 ms per placement, key to frame (%2 not placed in time)\n")
               .arg(oursMs / placements, 0, 'f', 3)
               .arg(missed);
    out << QStringLiteral("  peer  %1 ms per placement, wmctrl -r :ACTIVE: -e, start-up included (%2 not placed in time)\n")
               .arg(peerMs / placements, 0, 'f', 3)
               .arg(peerMissed);
    out << QStringLiteral("  ratio ours/peer: %1\n").arg(oursMs / peerMs, 0, 'f', 3);
    // A single missed placement on either side fails the run, because its time is then the limit
    // and not a placement.
    return missed || peerMissed ? 1 : 0;
}

} // namespace

BRIMORA_BENCH(windowHotKey, "100 hot-key window placements until placed, vs wmctrl -r :ACTIVE: -e", run);
