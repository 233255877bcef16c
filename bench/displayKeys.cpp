// The brightness key and the level writes on the dummy X server (scripts/with-display
// --dummy), with a simulated DDC monitor behind DUMMY1's connector: the time from
// `xdotool key XF86MonBrightnessDown` over DUMMY1 to the indicator's MapNotify, beside
// the same key's KeyPress reaching a focused `xev` while Brimora holds no key (the floor),
// in turns round by round, and the frames the monitor receives while a slider is
// dragged for 3 s at 60 Hz.

#include "BenchRegistry.h"
#include "OnDisplay.h"
#include "PeerTiming.h"
#include "../tests/tools/displays/DummyOutputs.h"
#include "../tests/tools/displays/FakeDisplayBackend.h"
#include "../tests/tools/displays/SimulatedDdcMonitor.h"

#include "platform/MediaKeyGrab.h"
#include "platform/SettingsStore.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11DisplayBackend.h"
#include "platform/x11/X11HotKeySystem.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"
#include "services/purge/TimerPurgeScheduler.h"
#include "tools/displays/DDCChannel.h"
#include "tools/displays/DisplayManager.h"
#include "tools/displays/DisplayOSDController.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <QFuture>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <xcb/xcb.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace peertiming;

namespace {

constexpr int timeoutMs = 5000;

bool xdotool(const QStringList& arguments) { return runPeer(QStringLiteral("xdotool"), arguments).has_value(); }

// Serves events until the condition holds; the elapsed ms, or none after the timeout.
std::optional<double> serveUntil(const std::function<bool()>& condition, const QElapsedTimer& clock)
{
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return std::nullopt;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return clock.nsecsElapsed() / 1e6;
}

// Starts `xdotool key` without waiting for it, so the clock runs from the launch.
void pressKey(QProcess& process)
{
    process.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("XF86MonBrightnessDown")});
}

// The windows mapped on the root, each with the moment its MapNotify came, read
// by a thread that waits on nothing else; it wakes the main thread's loop.
class MapWatch {
public:
    ~MapWatch()
    {
        if (reader_.joinable()) {
            const quint64 one = 1;
            [[maybe_unused]] auto written = ::write(wake_, &one, sizeof one);
            reader_.join();
        }
        if (wake_ >= 0)
            ::close(wake_);
    }

    bool start()
    {
        watch_ = X11::openOwnConnection();
        if (!watch_.connection)
            return false;
        xcb_connection_t* c = watch_.connection.get();
        const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, watch_.screen->root, XCB_CW_EVENT_MASK, &mask);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        wake_ = eventfd(0, EFD_CLOEXEC);
        reader_ = std::thread([this] { read(); });
        return true;
    }

    // When window was mapped after since, if it was.
    std::optional<std::chrono::steady_clock::time_point> mappedSince(xcb_window_t window,
                                                                      std::chrono::steady_clock::time_point since)
    {
        const std::lock_guard guard(lock_);
        for (const auto& [mappedWindow, at] : maps_) {
            if (mappedWindow == window && at >= since)
                return at;
        }
        return std::nullopt;
    }

private:
    void read()
    {
        xcb_connection_t* c = watch_.connection.get();
        pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {wake_, POLLIN, 0}};
        while (!xcb_connection_has_error(c)) {
            bool mapped = false;
            while (auto* event = xcb_poll_for_event(c)) {
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                    const auto at = std::chrono::steady_clock::now();
                    const std::lock_guard guard(lock_);
                    maps_.emplace_back(reinterpret_cast<xcb_map_notify_event_t*>(event)->window, at);
                    mapped = true;
                }
                std::free(event);
            }
            if (mapped)
                QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
            if ((::poll(fds, 2, -1) < 0 && errno != EINTR) || (fds[1].revents & POLLIN))
                return;
        }
    }

    X11::OwnConnection watch_;
    int wake_ = -1;
    std::thread reader_;
    std::mutex lock_;
    std::vector<std::pair<xcb_window_t, std::chrono::steady_clock::time_point>> maps_;
};

int run(const QStringList& arguments)
{
    // The indicator is a widget on X.
    qputenv("BRIMORA_BENCH_WIDGETS", "1");
    if (const auto code = rerunOnDisplay(QStringLiteral("displayKeys"), arguments))
        return *code;
    QTextStream out(stdout);
    QTextStream err(stderr);
    DummyOutputs outputs;
    if (!outputs.setUp()) {
        err << "displayKeys needs the dummy X server: scripts/with-display --dummy build/bin/brimora-bench displayKeys ("
            << outputs.error << ")\n";
        return 2;
    }
    // Another maker's monitor on DUMMY2: a shared vendor alone would score enough to take the bus.
    if (!outputs.setEdid(QStringLiteral("DUMMY2"), makeEdid(0x4c2d, 8, 1002, "Monitor 2"))) {
        err << "DUMMY2's EDID refused\n";
        return 2;
    }
    if (!runPeer(QStringLiteral("setxkbmap"), {QStringLiteral("-rules"), QStringLiteral("evdev"), QStringLiteral("-model"),
                                              QStringLiteral("pc105"), QStringLiteral("-layout"), QStringLiteral("us")})) {
        err << "setxkbmap failed\n";
        return 2;
    }
    const int runs = runsFrom(arguments, 20);

    // The floor: the key reaching a focused xev, nothing grabbed yet.
    QProcess xev;
    struct Stop {
        QProcess& process;
        ~Stop()
        {
            process.kill();
            process.waitForFinished();
        }
    } stopXev{xev};
    xev.start(QStringLiteral("xev"), {QStringLiteral("-event"), QStringLiteral("keyboard"), QStringLiteral("-geometry"),
                                      QStringLiteral("300x200+100+100")});
    QByteArray window;
    QElapsedTimer wait;
    wait.start();
    while (window.isEmpty() && wait.elapsed() < timeoutMs) {
        window = runPeer(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                     QStringLiteral("--name"), QStringLiteral("^Event Tester$")})
                     .value_or(QByteArray())
                     .trimmed();
        QThread::msleep(20);
    }
    if (window.isEmpty() || !xdotool({QStringLiteral("windowactivate"), QString::fromUtf8(window)})
        || !xdotool({QStringLiteral("mousemove"), QStringLiteral("2300"), QStringLiteral("300")})) {
        err << "no focused xev window\n";
        return 1;
    }
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("bench.conf")));
    GlobalHotKeyRegistry hotKeys(std::make_unique<X11HotKeySystem>());
    FakeDrmTree drm;
    SimulatedDdcMonitor monitor;
    monitor.values = {{0x10, {100, 100}}, {0x62, {50, 100}}, {0x8D, {2, 2}}};
    drm.monitors[4] = &monitor;
    drm.addConnector(QStringLiteral("card0-HDMI-A-1"), 4, DummyOutputs::edidOf(QStringLiteral("DUMMY1")));
    DDCChannel ddc(drm.root(), drm.opener());
    DisplayHardware hardware;
    hardware.ddc = &ddc;
    hardware.keys = MediaKeyGrab::createX11();
    DisplayManager::AccessibilityAccess access{[] { return QtFuture::makeReadyFuture(true); },
                                               [] { return QtFuture::makeReadyFuture(true); }};
    DisplayManager manager(settings, std::make_unique<X11DisplayBackend>(), std::make_unique<TimerPurgeScheduler>(),
                           hotKeys, BacklightBrightness(dir.filePath(QStringLiteral("none"))), access,
                           std::move(hardware));
    manager.start();
    const quint32 dummy1 = outputs.id(QStringLiteral("DUMMY1"));
    auto shown = [&]() -> const ManagedDisplay* {
        for (const auto& d : manager.displays()) {
            if (d.id == dummy1)
                return &d;
        }
        return nullptr;
    };
    QElapsedTimer ready;
    ready.start();
    if (!serveUntil([&] { return manager.isMediaKeyTapActive() && shown()
                                 && shown()->brightnessMode == BrightnessControlMode::ddcHardware; },
                    ready)) {
        err << "the key tap (" << manager.isMediaKeyTapActive() << ") or the simulated monitor ("
            << (shown() ? toString(shown()->brightnessMode) : QStringLiteral("no DUMMY1")) << ") did not come up\n";
        return 1;
    }

    // The maps are read as they arrive, on a thread of their own: read on this
    // thread they would wait for the program's work after the map (the
    // indicator's painting), which the server has not waited for.
    MapWatch maps;
    if (!maps.start()) {
        err << "no X connection to watch the maps on\n";
        return 1;
    }
    auto waitFor = [&](const std::function<bool()>& condition) {
        QTimer giveUp;
        giveUp.start(timeoutMs);
        while (!condition() && giveUp.isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return condition();
    };
    // Each press is timed from the launch to its event; the waits around it are not.
    // The floor: the key reaching the focused xev with the keys not taken.
    auto floorPress = [&]() -> std::optional<double> {
        manager.setMediaKeysEnabled(false);
        if (!waitFor([&] { return !manager.isMediaKeyTapActive(); }))
            return std::nullopt;
        xev.readAllStandardOutput();
        QByteArray log;
        QProcess key;
        QElapsedTimer clock;
        clock.start();
        pressKey(key);
        while (!log.contains("KeyPress event") && clock.elapsed() < timeoutMs) {
            xev.waitForReadyRead(1);
            log += xev.readAllStandardOutput();
        }
        const double ms = clock.nsecsElapsed() / 1e6;
        key.waitForFinished();
        return log.contains("KeyPress event") ? std::optional(ms) : std::nullopt;
    };
    auto oursPress = [&]() -> std::optional<double> {
        manager.setMediaKeysEnabled(true);
        if (!waitFor([&] { return manager.isMediaKeyTapActive(); }))
            return std::nullopt;
        manager.osd().hide();
        QCoreApplication::processEvents();
        QThread::msleep(50);
        QProcess key;
        const auto launched = std::chrono::steady_clock::now();
        pressKey(key);
        // The indicator's own window tells its map apart from a frame's.
        std::optional<std::chrono::steady_clock::time_point> mapped;
        waitFor([&] {
            if (manager.osd().isShown() && manager.osd().panel())
                mapped = maps.mappedSince(xcb_window_t(manager.osd().panel()->winId()), launched);
            return mapped.has_value();
        });
        key.waitForFinished();
        if (!mapped)
            return std::nullopt;
        return std::chrono::duration<double, std::milli>(*mapped - launched).count();
    };
    // In turns, after one untimed round of each.
    std::vector<double> floor, ours;
    bool pressesRan = true;
    for (int round = 0; round <= runs && pressesRan; ++round) {
        const auto f = floorPress();
        const auto o = f ? oursPress() : std::nullopt;
        pressesRan = f && o;
        if (pressesRan && round > 0) {
            floor.push_back(*f);
            ours.push_back(*o);
        }
    }

    // A slider dragged from 100 % down to 10 % and back over 3 s, 60 positions a second.
    manager.osd().hide();
    const size_t before = monitor.setFrames().size();
    QElapsedTimer drag;
    drag.start();
    int positions = 0;
    while (drag.elapsed() < 3000) {
        const double t = drag.elapsed() / 3000.0;
        manager.setBrightness(1.0 - 0.9 * (t < 0.5 ? 2 * t : 2 - 2 * t), dummy1, false);
        ++positions;
        const qint64 next = positions * 1000 / 60;
        while (drag.elapsed() < next)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    QElapsedTimer settle;
    settle.start();
    serveUntil([&] { return settle.elapsed() > 300; }, settle);
    const size_t frames = monitor.setFrames().size() - before;

    if (!pressesRan) {
        err << "a run failed\n";
        return 1;
    }
    out << QStringLiteral("displayKeys: %1 rounds of XF86MonBrightnessDown, the floor and ours in turns (medians)\n")
               .arg(runs);
    out << QStringLiteral("  key to indicator MapNotify: ours %1 ms, key to xev KeyPress %2 ms\n")
               .arg(median(ours), 0, 'f', 2)
               .arg(median(floor), 0, 'f', 2);
    out << "  ratio ours/floor: " << ratioText(ours, floor) << "\n";
    // What ours adds to the same key reaching a focused window, round by round.
    std::vector<double> added;
    for (size_t i = 0; i < std::min(ours.size(), floor.size()); ++i)
        added.push_back(ours[i] - floor[i]);
    std::sort(added.begin(), added.end());
    if (!added.empty())
        out << QStringLiteral("  indicator after the floor: median %1 ms, 95th percentile %2 ms of %3 rounds\n")
                   .arg(median(added), 0, 'f', 2)
                   .arg(added[std::min(added.size() - 1, size_t(std::ceil(0.95 * double(added.size()))) - 1)], 0, 'f', 2)
                   .arg(added.size());
    out << QStringLiteral("  3 s slider drag: %1 positions, %2 set frames to the monitor (%3 a second; a pair per pause)\n")
               .arg(positions)
               .arg(frames)
               .arg(frames / 3.0, 0, 'f', 1);
    return 0;
}

} // namespace

BRIMORA_BENCH(displayKeys, "brightness key to indicator against xev, and DDC frames during a slider drag, on the dummy server",
              run);
