// The pointer recorder's main-thread CPU while xdotool moves the pointer about
// a thousand times a second, side by side with `xinput test-xi2 --root` (its
// output thrown away) watching the same burst: CPU seconds of each, their
// ratio, and how many moves a second the recorder kept.
// Needs an X display: scripts/with-display build/bin/brimora-bench pointerRecorder

#include "BenchRegistry.h"
#include "CpuTime.h"
#include "OnDisplay.h"

#include "platform/HostClock.h"
#include "recording/engine/PointerEventRecorder.h"

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cmath>
#include <time.h>

namespace {

// One xdotool reading its commands from a file: relative moves round a circle,
// each followed by a short sleep. Relative moves go through XTest as a real
// mouse's do; an absolute xdotool move warps the pointer, which no raw event reports.
QByteArray burstScript(int moves, QSize screen, double sleepSeconds)
{
    const double cx = screen.width() / 2.0, cy = screen.height() / 2.0, radius = std::min(cx, cy) * 0.8;
    QPoint at(int(cx + radius), int(cy));
    QByteArray script = "mousemove " + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y()) + '\n';
    const QByteArray sleep = "sleep " + QByteArray::number(sleepSeconds, 'f', 6) + '\n';
    for (int i = 1; i <= moves; ++i) {
        const double angle = i * 0.01;
        const QPoint next(int(cx + radius * std::cos(angle)), int(cy + radius * std::sin(angle)));
        script += "mousemove_relative -- " + QByteArray::number(next.x() - at.x()) + ' '
                  + QByteArray::number(next.y() - at.y()) + '\n' + sleep;
        at = next;
    }
    return script;
}

int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (const std::optional<int> code = rerunOnDisplay(QStringLiteral("pointerRecorder"), arguments))
        return *code;
    for (const char* tool : {"xdotool", "xinput"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            err << tool << " is missing: run bench/install-peers\n";
            return 2;
        }
    }
    const int seconds = std::max(1, arguments.value(arguments.indexOf(QStringLiteral("--seconds")) + 1,
                                                    QStringLiteral("60"))
                                        .toInt());
    // xdotool's own work per move comes on top of the sleep.
    const double sleepSeconds = arguments.value(arguments.indexOf(QStringLiteral("--sleep")) + 1,
                                                QStringLiteral("0.001"))
                                    .toDouble();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QTemporaryDir dir;
    QFile script(dir.filePath(QStringLiteral("burst.xdo")));
    if (!script.open(QIODevice::WriteOnly) || script.write(burstScript(seconds * 1000, screen, sleepSeconds)) < 0) {
        err << "could not write the burst script\n";
        return 1;
    }
    script.close();

    QProcess peer;
    peer.setStandardOutputFile(QProcess::nullDevice());
    peer.start(QStringLiteral("xinput"), {QStringLiteral("test-xi2"), QStringLiteral("--root")});
    if (!peer.waitForStarted()) {
        err << "xinput did not start\n";
        return 1;
    }

    PointerEventRecorder recorder(QRect(QPoint(0, 0), screen), std::make_shared<PauseClock>(), true, false, {});
    recorder.start();
    recorder.noteFirstVideoFrame(hostSeconds());
    const double oursBefore = threadCpuSeconds();
    const double peerBefore = processCpuSeconds(peer.processId());
    const double startedAt = hostSeconds();

    QProcess burst;
    QEventLoop loop;
    QObject::connect(&burst, &QProcess::finished, &loop, &QEventLoop::quit);
    burst.start(QStringLiteral("xdotool"), {script.fileName()});
    loop.exec();
    // Let both drain what the server still holds for them.
    QEventLoop drain;
    QTimer::singleShot(300, &drain, &QEventLoop::quit);
    drain.exec();

    const double elapsed = hostSeconds() - startedAt;
    const double oursCpu = threadCpuSeconds() - oursBefore;
    const double peerCpu = processCpuSeconds(peer.processId()) - peerBefore;
    const qsizetype kept = recorder.finish().moves.size();
    peer.kill();
    peer.waitForFinished();
    if (burst.exitCode() != 0) {
        err << "xdotool failed: " << burst.readAllStandardError() << "\n";
        return 1;
    }

    out << "pointerRecorder: " << seconds * 1000 << " xdotool moves over " << QString::number(elapsed, 'f', 1)
        << " s (" << QString::number(seconds * 1000 / elapsed, 'f', 0) << " a second) on a " << screen.width() << "x"
        << screen.height() << " display\n";
    out << QStringLiteral("  ours  main-thread CPU %1 s, moves kept %2 a second\n")
               .arg(oursCpu, 0, 'f', 2)
               .arg(double(kept) / elapsed, 0, 'f', 1);
    out << QStringLiteral("  peer  CPU %1 s (xinput test-xi2 --root > /dev/null)\n").arg(peerCpu, 0, 'f', 2);
    out << QStringLiteral("  ratio ours/peer CPU seconds %1\n").arg(peerCpu > 0 ? oursCpu / peerCpu : 0.0, 0, 'f', 3);
    return 0;
}

} // namespace

BRIMORA_BENCH(pointerRecorder, "60 s xdotool pointer burst at ~1 kHz: recorder main-thread CPU vs xinput test-xi2 --root", run);
