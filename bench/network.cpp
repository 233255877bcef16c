// Sixty seconds of sampling at the one-second interval by the real worker on
// its own thread, beside `ifstat -i IF 1 60` on the same interface over the
// same minute; both CPU times (user + system) and the ratio ours / ifstat.
//   brimora-bench networkSampler [--interface IF] [--seconds N]

#include "BenchRegistry.h"
#include "CpuTime.h"

#include "tools/network/NetworkSamplerQueue.h"

#include <QCoreApplication>
#include <QEventLoop>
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
    if (QStandardPaths::findExecutable(QStringLiteral("ifstat")).isEmpty()) {
        err << "networkSampler: needs ifstat (bench/install-peers)\n";
        return 2;
    }

    // ifstat takes its samples over the same minute as ours. Its CPU time is
    // what the kernel counts for this process's waited children, to the
    // microsecond (/usr/bin/time prints hundredths, less than ifstat takes).
    const double childrenBefore = cpuSeconds(RUSAGE_CHILDREN);
    QProcess peer;
    // Its lines would wake this thread to be read, which is no work of the sampler's.
    peer.setStandardOutputFile(QProcess::nullDevice());
    peer.start(QStringLiteral("ifstat"), {QStringLiteral("-i"), interface, QStringLiteral("1"), QString::number(seconds)});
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
    const double theirs = cpuSeconds(RUSAGE_CHILDREN) - childrenBefore;
    out << "networkSampler: " << seconds << " s on " << interface << ", " << passes.load() << " passes\n";
    out << QStringLiteral("  %1 %2 s CPU\n").arg(QStringLiteral("brimora sampler"), -24).arg(ours, 0, 'f', 3);
    out << QStringLiteral("  %1 %2 s CPU\n").arg(QStringLiteral("ifstat"), -24).arg(theirs, 0, 'f', 3);
    out << QStringLiteral("  ratio (ours / ifstat) %1\n")
               .arg(theirs > 0 ? QString::number(ours / theirs, 'f', 2) : QStringLiteral("n/a (ifstat used no CPU time)"));
    return 0;
}

} // namespace

BRIMORA_BENCH(networkSampler, "60 s of network sampling at 1 s, CPU time beside ifstat", run);
