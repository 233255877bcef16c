// The display list and soft power on the dummy X server (scripts/with-display
// --dummy), side by side with xrandr: 100 refreshes of three outputs against
// `xrandr --current`, and a turn-off/turn-on cycle of DUMMY1 against
// `xrandr --output DUMMY1 --off` then `--mode 1024x768 --right-of DUMMY0`.

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "platform/SettingsStore.h"
#include "platform/x11/X11DisplayBackend.h"
#include "platform/x11/X11HotKeySystem.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"
#include "services/purge/TimerPurgeScheduler.h"
#include "tools/displays/DisplayManager.h"

#include <QTemporaryDir>
#include <QTextStream>

using namespace peertiming;

namespace {

bool xrandr(const QStringList& arguments) { return runPeer(QStringLiteral("xrandr"), arguments).has_value(); }

// DUMMY1 and DUMMY2 on beside DUMMY0, as the display tests set them up.
bool threeOutputs()
{
    for (const auto& [output, mode] : {std::pair{"DUMMY1", "1024x768"}, std::pair{"DUMMY2", "1024x768"}})
        runPeer(QStringLiteral("xrandr"), {QStringLiteral("--addmode"), QLatin1String(output), QLatin1String(mode)});
    // One probe afterwards, so the server reports them connected as plugged monitors.
    return xrandr({QStringLiteral("--output"), QStringLiteral("DUMMY1"), QStringLiteral("--mode"),
                   QStringLiteral("1024x768"), QStringLiteral("--right-of"), QStringLiteral("DUMMY0"),
                   QStringLiteral("--output"), QStringLiteral("DUMMY2"), QStringLiteral("--mode"),
                   QStringLiteral("1024x768"), QStringLiteral("--right-of"), QStringLiteral("DUMMY1")})
        && xrandr({});
}

int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!threeOutputs()) {
        err << "displayRefresh needs the dummy X server: scripts/with-display --dummy build/bin/brimora-bench displayRefresh\n";
        return 2;
    }
    const int runs = runsFrom(arguments, 100);
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("bench.conf")));
    GlobalHotKeyRegistry hotKeys(std::make_unique<X11HotKeySystem>());
    DisplayManager manager(settings, std::make_unique<X11DisplayBackend>(), std::make_unique<TimerPurgeScheduler>(),
                           hotKeys, BacklightBrightness(dir.filePath(QStringLiteral("none"))), {});
    manager.refresh(false);
    // DUMMY1 is the output that starts where the one at the origin ends.
    double originWidth = -1;
    for (const auto& d : manager.displays()) {
        if (d.screenBounds.topLeft() == QPointF(0, 0))
            originWidth = d.screenBounds.width();
    }
    quint32 dummy1 = 0;
    for (const auto& d : manager.displays()) {
        if (d.screenBounds.left() == originWidth)
            dummy1 = d.id;
    }
    if (manager.displays().size() != 3 || dummy1 == 0) {
        err << "expected DUMMY0 with DUMMY1 right of it and DUMMY2\n";
        return 1;
    }

    const auto oursRefresh = timed(runs, [&] {
        manager.refresh(false);
        return manager.displays().size() == 3;
    });
    const auto peerRefresh = timed(runs, [] { return xrandr({QStringLiteral("--current")}); });

    const int cycles = std::max(1, runs / 10);
    const auto oursCycle = timed(cycles, [&] {
        manager.turnOffDisplay(dummy1);
        manager.turnOnDisplay(dummy1);
        // The settle refresh that follows turning on, run here rather than on a timer.
        manager.refresh(false);
        return !manager.statusNote() && manager.displays().size() == 3;
    });
    const auto peerCycle = timed(cycles, [] {
        return xrandr({QStringLiteral("--output"), QStringLiteral("DUMMY1"), QStringLiteral("--off")})
            && xrandr({QStringLiteral("--output"), QStringLiteral("DUMMY1"), QStringLiteral("--mode"),
                       QStringLiteral("1024x768"), QStringLiteral("--right-of"), QStringLiteral("DUMMY0")});
    });
    if (oursRefresh.empty() || peerRefresh.empty() || oursCycle.empty() || peerCycle.empty()) {
        err << "a run failed\n";
        return 1;
    }
    const double refreshRatio = median(oursRefresh) / median(peerRefresh);
    const double cycleRatio = median(oursCycle) / median(peerCycle);
    out << QStringLiteral("displayRefresh: %1 refreshes of 3 outputs, %2 power cycles of DUMMY1 (medians)\n")
               .arg(runs)
               .arg(cycles);
    out << QStringLiteral("  refresh:        ours %1 ms, xrandr --current %2 ms, ratio ours/peer %3\n")
               .arg(median(oursRefresh), 0, 'f', 2)
               .arg(median(peerRefresh), 0, 'f', 2)
               .arg(refreshRatio, 0, 'f', 3);
    out << QStringLiteral("  off/on cycle:   ours %1 ms, xrandr %2 ms, ratio ours/peer %3\n")
               .arg(median(oursCycle), 0, 'f', 2)
               .arg(median(peerCycle), 0, 'f', 2)
               .arg(cycleRatio, 0, 'f', 3);
    return 0;
}

} // namespace

BRIMORA_BENCH(displayRefresh, "display list refresh and soft power cycle on the dummy server against xrandr", run);
