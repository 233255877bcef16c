// runningAppsTab: the Free Up Space page's running-apps tab, timed from a click
// on "Refresh Apps" until the list of the new refresh is painted, with 50
// fixture windows on the display, side by side with `ps -eo pid,rss,comm
// --sort=-rss` over the same processes. Needs an X display (best:
// scripts/with-display).
#include "BenchRegistry.h"
#include "OnDisplay.h"
#include "PeerTiming.h"
#include "Waiting.h"

#include "navigation/AppNavigation.h"
#include "monitors/RunningAppsManager.h"
#include "platform/Workspace.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/ThemeManager.h"
#include "tools/disk/pages/DiskMemoryCard.h"
#include "tools/disk/pages/DiskToolView.h"
#include "tools/disk/pages/RunningAppsListCard.h"
#include "tools/disk/store/FreeUpSpaceStore.h"
#include "ui/controls/StudioButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTextStream>

#include <memory>
#include <vector>

using namespace peertiming;

namespace {

// Starts fifty fixture processes, waits until Workspace knows them all, then shows a real
// DiskToolView on its running-apps tab and clicks its refresh button once per timed run.
// RunningAppsManager ties the click to the measurement: its appsChanged signal and its refreshing
// state tell when the new list is ready, and a forced repaint closes the run. ps is timed
// afterwards, while the fixtures are still running.
constexpr int windowCount = 50;

int run(const QStringList& arguments)
{
    // When a code comes back, this call ends with it. Otherwise the benchmark carries on in this
    // process.
    if (const auto code = rerunOnDisplay(QStringLiteral("runningAppsTab"), arguments, true))
        return *code;
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString ps = QStandardPaths::findExecutable(QStringLiteral("ps"));
    if (ps.isEmpty()) {
        err << "ps is missing: run scripts/install-deps\n";
        return 2;
    }
    const int runs = runsFrom(arguments, 10);

    const QString fixture = QCoreApplication::applicationDirPath() + QStringLiteral("/brimora-bench-fixture-window");
    std::vector<std::unique_ptr<QProcess>> windows;
    for (int i = 0; i < windowCount; ++i) {
        auto window = std::make_unique<QProcess>();
        // Each window gets a class of its own, BenchTab0 to BenchTab49.
        window->start(fixture, {QStringLiteral("--class"), QStringLiteral("BenchTab%1").arg(i)});
        if (!window->waitForStarted(10000)) {
            err << "could not start " << fixture << "\n";
            return 1;
        }
        windows.push_back(std::move(window));
    }
    // Covers every return from here on. It is declared after windows, so it runs while the
    // processes still exist, and before page, so the page is destroyed before the fixtures are
    // killed. If a start fails in the loop above, the QProcess destructors end the ones already
    // running.
    const auto ended = qScopeGuard([&] {
        for (auto& window : windows) {
            window->kill();
            window->waitForFinished(10000);
        }
    });
    // A started process need not have its window up yet, so this waits until each process id is
    // found as a running application. Timing sooner could measure a shorter list.
    const bool shown = serveUntil([&] {
        for (const auto& window : windows)
            if (!Workspace::shared().runningApplication(qint32(window->processId())))
                return false;
        return true;
    }, 30000);
    if (!shown) {
        err << "the fixture windows did not show\n";
        return 1;
    }

    RunningAppsManager& manager = RunningAppsManager::shared();
    FreeUpSpaceStore& store = FreeUpSpaceStore::shared();
    DiskToolView page({store, ThemeManager::shared(), LocalizationCenter::shared(), AppNavigation::shared(), {}, {}, {},
                       {}, &manager});
    page.resize(900, 1200);
    page.show();
    page.selectTab(FreeUpSpaceStore::Tab::runningApps);
    StudioButton* refresh = page.memoryCard()->refreshButton();
    qsizetype listed = 0;

    // One click, the refresh it starts published, and the page painted with it.
    const auto clickToPaint = [&] {
        // Cleared before every click, so no run begins with the start time left by the run before
        // it.
        manager.setLastRefreshStartedAt(0);
        bool published = false;
        // Connected before the click, so a signal sent during click() itself is not missed.
        const auto connection = QObject::connect(&manager, &RunningAppsManager::appsChanged, &page,
                                                 [&] { published = true; });
        refresh->click();
        // Both conditions are needed: an idle manager alone could also mean that the refresh has
        // not begun, and the signal alone could arrive while it is still going on.
        const bool done = serveUntil([&] { return published && !manager.isRefreshing(); }, 30000);
        // The slot holds a reference to the local published, so it must not outlive this call.
        QObject::disconnect(connection);
        // repaint() paints at once, whereas update() would only queue the work and leave it
        // outside the measured time.
        page.repaint();
        listed = page.runningAppsList()->rows().size();
        return done;
    };
    const std::vector<double> oursMs = timed(runs, clickToPaint);
    const std::vector<double> peerMs = timed(runs, [&] {
        return runPeer(ps, {QStringLiteral("-eo"), QStringLiteral("pid,rss,comm"), QStringLiteral("--sort=-rss")})
            .has_value();
    });
    if (oursMs.empty() || peerMs.empty()) {
        err << "a run failed\n";
        return 1;
    }
    out << "runningAppsTab: " << windowCount << " fixture windows, " << listed << " rows listed, " << runs
        << " runs, medians (the peer is a whole command, start-up included)\n";
    out << QStringLiteral("  ours  Refresh Apps to the painted list     %1 ms\n").arg(median(oursMs), 8, 'f', 2);
    out << QStringLiteral("  peer  ps -eo pid,rss,comm --sort=-rss   %1 ms\n").arg(median(peerMs), 8, 'f', 2);
    // A ratio of the two medians, where a value below 1 means the tab was quicker than ps: 30 ms
    // against 40 ms prints 0.750.
    out << QStringLiteral("  ratio ours/peer: %1\n").arg(median(oursMs) / median(peerMs), 0, 'f', 3);
    return 0;
}

} // namespace

BRIMORA_BENCH(runningAppsTab,
              "Free Up Space running-apps tab: Refresh Apps to the repainted list with 50 fixture windows, against ps -eo pid,rss,comm --sort=-rss",
              run);
