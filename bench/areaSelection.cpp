// The area selection open during a 1000-step xdotool drag, side by side with
// `slop` under the same drag: CPU seconds each spends while the pointer moves.
// Needs an X display: scripts/with-display build/bin/brimora-bench areaSelection

#include "BenchRegistry.h"
#include "CpuTime.h"

#include "capture/AreaSelectionOverlay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

namespace {

constexpr int steps = 1000;

// From (200, 200) to (1200, 800) in `steps` moves, a few milliseconds apart;
// the button stays down so the caller decides when the drag ends.
QStringList dragArguments()
{
    QStringList args{QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("200"),
                     QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int i = 1; i <= steps; ++i) {
        args << QStringLiteral("mousemove") << QString::number(200 + i) << QString::number(200 + i * 600 / steps)
             << QStringLiteral("sleep") << QStringLiteral("0.003");
    }
    return args;
}

// Runs the drag while serving this process's events; its wall time in seconds.
double drag()
{
    QElapsedTimer clock;
    clock.start();
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), dragArguments());
    xdotool.waitForStarted();
    // Blocks between events: a loop that polls would put its own CPU into the figure.
    QEventLoop loop;
    QObject::connect(&xdotool, &QProcess::finished, &loop, &QEventLoop::quit);
    if (xdotool.state() != QProcess::NotRunning)
        loop.exec();
    return clock.nsecsElapsed() / 1e9;
}

void release() { QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")}); }

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            err << "areaSelection needs an X display: scripts/with-display build/bin/brimora-bench areaSelection\n";
            return 2;
        }
        QProcess self;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("BRIMORA_BENCH_WIDGETS"), QStringLiteral("1"));
        self.setProcessEnvironment(environment);
        self.setProcessChannelMode(QProcess::ForwardedChannels);
        self.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("areaSelection")} + arguments);
        self.waitForFinished(-1);
        return self.exitStatus() == QProcess::NormalExit ? self.exitCode() : 1;
    }
    for (const char* tool : {"xdotool", "slop"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            err << tool << " is missing: run bench/install-peers\n";
            return 2;
        }
    }

    // Ours: the overlay shows, then the drag runs.
    auto selection = selectArea(QString());
    settle(800);
    const double oursBefore = cpuSeconds();
    const double oursWall = drag();
    const double ours = cpuSeconds() - oursBefore;
    release();
    while (!selection.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const auto result = selection.result();

    // The peer under the same drag.
    QProcess slop;
    slop.start(QStringLiteral("slop"), {QStringLiteral("-f"), QStringLiteral("%x %y %w %h")});
    if (!slop.waitForStarted()) {
        err << "slop did not start\n";
        return 1;
    }
    settle(800);
    const double peerBefore = processCpuSeconds(slop.processId());
    const double peerWall = drag();
    const double peerAfter = processCpuSeconds(slop.processId());
    release();
    slop.waitForFinished(5000);
    if (peerBefore < 0 || peerAfter < 0) {
        err << "slop's CPU time could not be read\n";
        return 1;
    }
    const double peer = peerAfter - peerBefore;

    out << "areaSelection: " << steps << "-step drag\n";
    out << QStringLiteral("  ours: %1 CPU s over %2 s, selection %3\n")
               .arg(ours, 0, 'f', 3)
               .arg(oursWall, 0, 'f', 2)
               .arg(result ? QStringLiteral("%1x%2").arg(result->sourceRect.width()).arg(result->sourceRect.height())
                           : QStringLiteral("none"));
    out << QStringLiteral("  slop: %1 CPU s over %2 s, selection %3\n")
               .arg(peer, 0, 'f', 3)
               .arg(peerWall, 0, 'f', 2)
               .arg(QString::fromUtf8(slop.readAllStandardOutput()).trimmed());
    out << QStringLiteral("  ratio ours/peer: CPU seconds %1\n").arg(peer > 0 ? ours / peer : 0.0, 0, 'f', 2);
    Q_UNUSED(arguments);
    return 0;
}

} // namespace

BRIMORA_BENCH(areaSelection, "CPU while the area selection follows a 1000-step xdotool drag vs slop", run);
