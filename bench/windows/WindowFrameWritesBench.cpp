// 100 frame writes of a fixture window, alternating between two targets, each
// waited for until the window manager's ConfigureNotify shows the window there;
// side by side with `wmctrl -i -r ID -e 0,x,y,w,h` doing the same writes.
// Needs an X display with a window manager (best: scripts/with-display).

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "platform/x11/X11WindowAccess.h"
#include "tools/windows/ManagedWindow.h"
#include "tools/windows/WindowCallCounters.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>

using namespace peertiming;

namespace {

// Limit for a single write on both sides. A write that runs over it is counted as missed and the
// loop goes on, so one slow placement adds up to 2 s to the total but doesn't end the run.
constexpr std::chrono::milliseconds placedWithin(2000);

// Returns 2 when the display or wmctrl is missing, 1 when a step fails or a write was not placed
// in time, and 0 when each write landed.
int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    X11WindowAccess* access = X11WindowAccess::shared();
    if (!access) {
        err << "windowFrameWrites needs an X display: scripts/with-display build/bin/brimora-bench windowFrameWrites\n";
        return 2;
    }
    const QString wmctrl = QStandardPaths::findExecutable(QStringLiteral("wmctrl"));
    if (wmctrl.isEmpty()) {
        err << "wmctrl is missing: run bench/install-peers\n";
        return 2;
    }
    const int writes = runsFrom(arguments, 100);

    QProcess fixture;
    fixture.start(QCoreApplication::applicationDirPath() + QStringLiteral("/brimora-bench-fixture-window"),
                  {QStringLiteral("--class"), QStringLiteral("BenchFrameWrites")});
    if (!fixture.waitForStarted(10000) || !fixture.waitForReadyRead(10000)) {
        err << "the fixture window did not start\n";
        return 1;
    }
    // The fixture prints its window ID in decimal as its first line, which is why the start above
    // waits for readable output and not just for the process.
    const ManagedWindow window{qint32(fixture.processId()), fixture.readLine().trimmed().toUInt()};
    QElapsedTimer wait;
    wait.start();
    // Both conditions are needed before timing: the window must be listed for its process, and its
    // frame must be readable, since that frame seeds the first write.
    while (!windowsOf(window.pid).contains(window) || !readFrame(window)) {
        if (wait.elapsed() > 10000) {
            err << "the window manager did not take the fixture window\n";
            return 1;
        }
        QThread::msleep(20);
    }

    // The two targets differ in position and in size, so going from one to the other is both a
    // move and a resize.
    const QRect targets[2] = {QRect(100, 100, 800, 600), QRect(400, 260, 900, 520)};
    std::optional<QRectF> known = readFrame(window);

    // Ours: each write from the frame the last one left.
    int missed = 0;
    // Read right before the loop, so the requests spent on finding the fixture and reading its
    // first frame stay out of the per-write figure.
    const quint64 requestsBefore = access->requestCount();
    WindowCallCounters::resetAndStart();
    QElapsedTimer ours;
    ours.start();
    for (int i = 0; i < writes; ++i) {
        const QRectF target(targets[i % 2]);
        window.setFrame(target, known);
        missed += window.waitForFrame(target, placedWithin) ? 0 : 1;
        // The target stands in for a fresh read of the frame, which would add requests to the
        // measured loop. After a missed write it is therefore an assumption, not the real frame.
        known = target;
    }
    // The clock is read before the counters and the output, so neither adds to the measured time.
    const double oursMs = ours.nsecsElapsed() / 1e6;
    const auto counters = WindowCallCounters::read();
    WindowCallCounters::stop();
    const double requestsPerWrite = double(access->requestCount() - requestsBefore) / writes;

    // The peer: the same targets as client sizes inside the same extents.
    const QMargins extents = access->readStates({window.window}, false).front().extents;
    const QString id = QStringLiteral("0x%1").arg(window.window, 0, 16);
    // Configure events must be watched before the first wmctrl call, or the notice of its move
    // could pass before anyone listens.
    access->watchConfigure(window.window);
    int peerMissed = 0;
    QElapsedTimer peer;
    peer.start();
    for (int i = 0; i < writes; ++i) {
        const QRect target = targets[(i + 1) % 2];
        // The size loses the window manager's borders while x and y stay those of the outer frame.
        // With borders of 1 left, right and bottom and 20 on top, an 800x600 target is sent as
        // 100,100,798,579.
        const QRect client = target.marginsRemoved(extents);
        const QString geometry = QStringLiteral("0,%1,%2,%3,%4").arg(target.x()).arg(target.y()).arg(client.width()).arg(client.height());
        if (!runPeer(wmctrl, {QStringLiteral("-i"), QStringLiteral("-r"), id, QStringLiteral("-e"), geometry})) {
            err << "wmctrl failed\n";
            return 1;
        }
        // The wait is part of the peer's time just as it is in our loop, so both figures run from
        // the request to the placed window.
        peerMissed += access->waitForConfigure(window.window, placedWithin, target) ? 0 : 1;
    }
    const double peerMs = peer.nsecsElapsed() / 1e6;
    fixture.kill();
    fixture.waitForFinished(5000);

    out << "windowFrameWrites: " << writes << " writes alternating " << targets[0].width() << "x" << targets[0].height()
        << " and " << targets[1].width() << "x" << targets[1].height() << ", each until its ConfigureNotify\n";
    out << QStringLiteral("  ours  %1 ms per write (%2 not placed in time)\n").arg(oursMs / writes, 0, 'f', 3).arg(missed);
    out << QStringLiteral("  peer  %1 ms per write, wmctrl -i -r ID -e, start-up included (%2 not placed in time)\n")
               .arg(peerMs / writes, 0, 'f', 3)
               .arg(peerMissed);
    // Below 1 means our writes took less time than the wmctrl runs.
    out << QStringLiteral("  ratio ours/peer: %1\n").arg(oursMs / peerMs, 0, 'f', 3);
    out << QStringLiteral("  our X requests per write: %1 (set-attribute %2, copy-attribute %3 per write)\n")
               .arg(requestsPerWrite, 0, 'f', 1)
               .arg(double(counters.attributeWriteCalls) / writes, 0, 'f', 1)
               .arg(double(counters.attributeReadCalls) / writes, 0, 'f', 1);
    return missed || peerMissed ? 1 : 0;
}

} // namespace

BRIMORA_BENCH(windowFrameWrites, "100 window frame writes until placed, vs wmctrl -e", run);
