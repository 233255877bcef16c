// Sixty seconds of sampling at the one-second interval by the real worker on
// its own thread, beside `ifstat -i IF 1 60` on the same interface over the
// same minute; both CPU times (user + system) and the ratio ours / ifstat.
//   brimora-bench networkSampler [--interface IF] [--seconds N]

#include "BenchRegistry.h"
#include "CpuTime.h"

#include "tools/network/NetworkSamplerQueue.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

#include <atomic>

#include <sys/resource.h>

namespace {

// The interface of the default route, else the first one that is not loopback.
QString defaultInterface()
{
    const NetworkSystemPaths paths;
    if (const std::optional<QString> primary = NetworkSystemSampler::primaryInterface(paths).name)
        return *primary;
    for (const NetworkInterfaceSnapshot& snapshot : NetworkSystemSampler::readInterfaces(NetworkSystemSource{}))
        if (!snapshot.isLoopback)
            return snapshot.name;
    return QStringLiteral("lo");
}

int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString interface = argument(arguments, QStringLiteral("--interface"), defaultInterface());
    const int seconds = std::max(2, argument(arguments, QStringLiteral("--seconds"), QStringLiteral("60")).toInt());
    const QString time = QStringLiteral("/usr/bin/time");
    if (!QFileInfo::exists(time) || QStandardPaths::findExecutable(QStringLiteral("ifstat")).isEmpty()) {
        err << "networkSampler: needs /usr/bin/time and ifstat (bench/install-peers)\n";
        return 2;
    }

    // ifstat takes its samples over the same minute as ours.
    QProcess peer;
    peer.start(time, {QStringLiteral("-f"), QStringLiteral("cpu %U %S"), QStringLiteral("ifstat"), QStringLiteral("-i"),
                      interface, QStringLiteral("1"), QString::number(seconds)});
    if (!peer.waitForStarted()) {
        err << "networkSampler: could not start ifstat\n";
        return 2;
    }

    const double before = cpuSeconds(RUSAGE_SELF);
    std::atomic<int> passes{0};
    {
        NetworkSamplerQueue queue(std::make_unique<NetworkSamplerWorker>());
        queue.startTimer(1, [&passes](NetworkSamplerWorker& worker) {
            worker.sample(false);
            ++passes;
        });
        // The GUI thread only waits, so the CPU time is the sampler's.
        QEventLoop wait;
        QTimer::singleShot(seconds * 1000, &wait, &QEventLoop::quit);
        wait.exec();
        queue.stopTimer();
    }
    const double ours = cpuSeconds(RUSAGE_SELF) - before;

    // ifstat may have ended while our minute ran: waitForFinished is false for a process already gone.
    const bool ended = peer.state() == QProcess::NotRunning || peer.waitForFinished(qint64(seconds + 30) * 1000);
    if (!ended || peer.exitStatus() != QProcess::NormalExit || peer.exitCode() != 0) {
        err << "networkSampler: ifstat failed: " << peer.readAllStandardError() << "\n";
        return 2;
    }
    double theirs = -1;
    for (const QByteArray& line : peer.readAllStandardError().split('\n')) {
        if (line.startsWith("cpu ")) {
            const QList<QByteArray> fields = line.split(' ');
            theirs = fields.value(1).toDouble() + fields.value(2).toDouble();
        }
    }
    if (theirs < 0) {
        err << "networkSampler: no CPU time from /usr/bin/time\n";
        return 2;
    }
    out << "networkSampler: " << seconds << " s on " << interface << ", " << passes.load() << " passes\n";
    out << QStringLiteral("  %1 %2 s CPU\n").arg(QStringLiteral("brimora sampler"), -24).arg(ours, 0, 'f', 3);
    out << QStringLiteral("  %1 %2 s CPU\n").arg(QStringLiteral("ifstat"), -24).arg(theirs, 0, 'f', 3);
    // /usr/bin/time reports hundredths: below one, the peer is counted as 0.01 s.
    out << QStringLiteral("  ratio (ours / ifstat) %1\n").arg(ours / std::max(theirs, 0.01), 0, 'f', 2);
    return 0;
}

} // namespace

BRIMORA_BENCH(networkSampler, "60 s of network sampling at 1 s, CPU time beside ifstat", run);
