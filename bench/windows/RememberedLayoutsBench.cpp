// The window manager's "position all" over ten fixture applications, each with
// a remembered place of its own (ten desktop entries in a data folder of the
// benchmark's own), timed until every window reads at its place; side by side
// with a `wmctrl -i -r ID -e 0,x,y,w,h` loop to the same frames, waited for the
// same way. The result toast is not shown (the presenter only counts it).
// Needs an X display with a window manager (best: scripts/with-display).

#include "BenchRegistry.h"
#include "OnDisplay.h"
#include "PeerTiming.h"
#include "Waiting.h"

#include "platform/SettingsStore.h"
#include "platform/Workspace.h"
#include "platform/x11/X11WindowAccess.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/windows/ManagedWindow.h"
#include "tools/windows/ScreenGeometryCache.h"
#include "tools/windows/WindowManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>
#include <vector>

using namespace peertiming;

namespace {

// Also the size of the actions table in run(), which needs one action per window.
constexpr int windowCount = 10;
// Limit for each single wait, not for all ten windows together.
constexpr std::chrono::milliseconds placedWithin(2000);

// One ID in three roles: the name of the desktop entry, the bundleID of the rule, and the
// bundleIdentifier the workspace must report for the fixture.
QString entryID(int i) { return QStringLiteral("bench-memory-%1").arg(i); }
QString windowClass(int i) { return QStringLiteral("BenchMemory%1").arg(i); }
// Staggered so that no two windows start alike: window 0 at (100, 100), window 9 at (460, 370).
QRectF startFrame(int i) { return QRectF(100 + 40 * i, 100 + 30 * i, 500, 350); }

// Puts every window back where a run starts; false when one did not get there.
bool resetWindows(const std::vector<ManagedWindow>& windows)
{
    // All moves are asked for first and waited for afterwards, so the windows travel at the same
    // time.
    for (int i = 0; i < windowCount; ++i)
        setFrameDirect(startFrame(i), windows[i]);
    // The wait stands left of &&, so every window is still waited for after one has missed.
    bool all = true;
    for (int i = 0; i < windowCount; ++i)
        all = windows[i].waitForFrame(startFrame(i), placedWithin) && all;
    return all;
}

int run(const QStringList& arguments)
{
    // The name is the one the bench is registered under at the end, and a code returned here ends
    // the run at once.
    if (const auto code = rerunOnDisplay(QStringLiteral("rememberedLayouts"), arguments))
        return *code;
    QTextStream out(stdout);
    QTextStream err(stderr);
    X11WindowAccess* access = X11WindowAccess::shared();
    const QString wmctrl = QStandardPaths::findExecutable(QStringLiteral("wmctrl"));
    if (!access || wmctrl.isEmpty()) {
        err << "rememberedLayouts needs an X display and wmctrl (bench/install-peers)\n";
        return 2;
    }
    const int runs = runsFrom(arguments, 5);

    // Ten applications the workspace knows by their entries.
    QTemporaryDir data;
    QDir().mkpath(data.filePath(QStringLiteral("applications")));
    // The bench's folder goes in front of the existing ones, and before the first use of
    // Workspace::shared() in this function, so that the ten entries can be found.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(data.path()) + ":" + qgetenv("XDG_DATA_DIRS"));
    const QString fixtureProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/brimora-bench-fixture-window");
    // A different action for each window, in the order of the window indexes.
    static const WindowAction actions[windowCount] = {
        WindowAction::leftHalf, WindowAction::rightHalf, WindowAction::topHalf,    WindowAction::bottomHalf,
        WindowAction::topLeft,  WindowAction::topRight,  WindowAction::bottomLeft, WindowAction::bottomRight,
        WindowAction::maximize, WindowAction::center};
    QJsonArray rules;
    std::vector<AppWindowRule> ruleList;
    for (int i = 0; i < windowCount; ++i) {
        QFile entry(data.filePath(QStringLiteral("applications/%1.desktop").arg(entryID(i))));
        entry.open(QIODevice::WriteOnly);
        // StartupWMClass repeats the class the fixture is started with, which ties window to
        // entry: for i = 3, bench-memory-3.desktop names BenchMemory3. The file closes at the end
        // of each pass, so its text is on disk before a fixture starts.
        entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Bench Memory %1\nExec=%2 --class %3\n"
                                   "StartupWMClass=%3\n")
                        .arg(i)
                        .arg(fixtureProgram, windowClass(i))
                        .toUtf8());
        // Each rule is kept twice: as JSON for the settings the manager reads, and as an object
        // from which the expected frame is worked out below.
        AppWindowRule rule;
        rule.bundleID = entryID(i);
        rule.appName = entryID(i);
        rule.action = actions[i];
        // Only fractional actions carry an index, here the first; the others leave it unset.
        rule.fractionIndex = WindowActions::isFractional(actions[i]) ? std::optional(0) : std::nullopt;
        rule.updatedAt = 1;
        rules.append(rule.toJson());
        ruleList.push_back(rule);
    }

    std::vector<std::unique_ptr<QProcess>> fixtures;
    std::vector<ManagedWindow> windows;
    // Called before each return once fixtures may be running.
    auto stopFixtures = [&] {
        for (auto& fixture : fixtures) {
            fixture->kill();
            fixture->waitForFinished(5000);
        }
    };
    for (int i = 0; i < windowCount; ++i) {
        auto fixture = std::make_unique<QProcess>();
        fixture->start(fixtureProgram, {QStringLiteral("--class"), windowClass(i)});
        // The fixture prints its window ID as its first line, so readable output means that the
        // window exists. One that fails here is not in the list yet; its QProcess kills it when
        // destroyed.
        if (!fixture->waitForStarted(10000) || !fixture->waitForReadyRead(10000)) {
            err << "a fixture window did not start\n";
            stopFixtures();
            return 1;
        }
        windows.push_back({qint32(fixture->processId()), fixture->readLine().trimmed().toUInt()});
        fixtures.push_back(std::move(fixture));
    }
    for (int i = 0; i < windowCount; ++i) {
        const ManagedWindow& w = windows[i];
        // Three things must hold before anything is timed: the workspace knows the process by its
        // entry, it lists the window, and the frame can be read. Otherwise a rule might find no
        // window to place.
        if (!waitFor([&] {
                const auto app = Workspace::shared().runningApplication(w.pid);
                return app && app->bundleIdentifier == entryID(i) && windowsOf(w.pid).contains(w) && readFrame(w);
            }, 10000)) {
            err << "the window manager or the workspace did not take fixture " << i << "\n";
            stopFixtures();
            return 1;
        }
    }

    QTemporaryDir dir;
    // A settings file in a temporary folder, so the user's own remembered places are neither read
    // nor changed.
    SettingsStore settings(dir.filePath(QStringLiteral("bench.conf")));
    settings.setData(QStringLiteral("windows.appMemory.v1"),
                     QJsonDocument(QJsonObject{{QStringLiteral("rules"), rules}, {QStringLiteral("mutedApps"), QJsonArray()}})
                         .toJson(QJsonDocument::Compact));
    WindowManager::Environment env = WindowManager::Environment::system();
    QString lastToast;
    // Keeps the title for the check after the untimed run. lastToast is captured by reference and
    // so has to outlive the manager, which it does by being declared first.
    env.showToast = [&](const WindowManager::Toast& toast) { lastToast = toast.title; };
    WindowManager manager(settings, GlobalHotKeyRegistry::shared(), Workspace::shared(), env);

    // The places both sides go to, from where every run starts.
    QList<RuleScreen> screens;
    for (const auto& screen : ScreenGeometryCache::shared().current().screensWithIDs)
        screens.append({screen.id, screen.visibleArea});
    std::vector<QRectF> targets;
    // Worked out from the start frames, which is why every run has to begin with resetWindows(). A
    // rule that yields no frame leaves an empty one.
    for (int i = 0; i < windowCount; ++i)
        targets.push_back(ruleList[i].targetFrame(screens, startFrame(i)).value_or(QRectF()));

    // A first, untimed run.
    if (!resetWindows(windows)) {
        err << "the windows did not reach their start frames\n";
        stopFixtures();
        return 1;
    }
    manager.applyAllSavedLayouts();
    // The title carries the count, so this fails unless the manager reports all ten windows as
    // positioned.
    if (lastToast != countText(LocalizationCenter::shared(), QStringLiteral("Positioned %n app window(s)"), windowCount)) {
        err << "position all said \"" << lastToast << "\"\n";
        stopFixtures();
        return 1;
    }
    // A miss ends the bench here, while in the timed runs it is only counted: the setup has to
    // work once before its times mean anything.
    for (int i = 0; i < windowCount; ++i) {
        if (!windows[i].waitForFrame(targets[i], placedWithin)) {
            err << "fixture " << i << " did not reach its place\n";
            stopFixtures();
            return 1;
        }
    }

    std::vector<double> ours, peer;
    int missed = 0, peerMissed = 0;
    // Each round times ours and then wmctrl, so a slow spell of the machine tends to touch both
    // sides.
    for (int r = 0; r < runs; ++r) {
        if (!resetWindows(windows)) {
            err << "the windows did not reach their start frames\n";
            stopFixtures();
            return 1;
        }
        // Started after the reset, so moving the windows back is not timed.
        QElapsedTimer clock;
        clock.start();
        manager.applyAllSavedLayouts();
        // The windows settle side by side, so the time runs to the slowest one and is not a sum. A
        // window that misses adds its whole wait to the time.
        for (int i = 0; i < windowCount; ++i)
            missed += windows[i].waitForFrame(targets[i], placedWithin) ? 0 : 1;
        ours.push_back(clock.nsecsElapsed() / 1e6);

        if (!resetWindows(windows)) {
            err << "the windows did not reach their start frames\n";
            stopFixtures();
            return 1;
        }
        // Done before the clock restarts, so it does not count towards the peer's time.
        for (const ManagedWindow& w : windows)
            access->watchConfigure(w.window);
        clock.restart();
        for (int i = 0; i < windowCount; ++i) {
            const QRect target = targets[i].toRect();
            // The target is the outer frame, while wmctrl takes the size without the borders. With
            // extents of 1 left, 1 right, 20 top and 5 bottom, a 960 × 1080 target at (0, 0) gives
            // "0,0,0,958,1055".
            const QRect client = target.marginsRemoved(access->readStates({windows[i].window}, false).front().extents);
            const QString geometry =
                QStringLiteral("0,%1,%2,%3,%4").arg(target.x()).arg(target.y()).arg(client.width()).arg(client.height());
            // One process per window, each finished before the next starts, so ten program starts
            // are part of the peer's time.
            if (!runPeer(wmctrl, {QStringLiteral("-i"), QStringLiteral("-r"),
                                  QStringLiteral("0x%1").arg(windows[i].window, 0, 16), QStringLiteral("-e"), geometry})) {
                err << "wmctrl failed\n";
                stopFixtures();
                return 1;
            }
        }
        for (int i = 0; i < windowCount; ++i)
            peerMissed += windows[i].waitForFrame(targets[i], placedWithin) ? 0 : 1;
        peer.push_back(clock.nsecsElapsed() / 1e6);
    }
    stopFixtures();

    const double oursMs = median(ours), peerMs = median(peer);
    out << "rememberedLayouts: position all over " << windowCount << " applications with remembered places, "
        << runs << " runs, until every window reads at its place\n";
    out << QStringLiteral("  ours  %1 ms (median; %2 windows not placed in time)\n").arg(oursMs, 0, 'f', 2).arg(missed);
    out << QStringLiteral("  peer  %1 ms (median), %2 x wmctrl -i -r ID -e, start-up included (%3 not placed in time)\n")
               .arg(peerMs, 0, 'f', 2)
               .arg(windowCount)
               .arg(peerMissed);
    // Below 1 means ours was faster: 50 ms against 100 ms prints 0.500.
    out << QStringLiteral("  ratio ours/peer: %1\n").arg(oursMs / peerMs, 0, 'f', 3);
    // The figures are printed even when windows were late, but a miss on either side turns the
    // exit code to 1.
    return missed || peerMissed ? 1 : 0;
}

} // namespace

BRIMORA_BENCH(rememberedLayouts, "position all over 10 remembered places, vs a wmctrl -e loop", run);
