// The busiest-applications scan (two samples of the TCP socket tables about a second apart)
// while a helper sends over a loopback TCP connection of its own, beside
// `nethogs -a -t -c 2 lo` over the same transfer (root; -a lets it watch lo): both
// wall times, the ratio ours / nethogs, and whether each names the helper first.
//   brimora-bench topApps [--helper PATH]

#include "BenchRegistry.h"
#include "CpuTime.h"

#include "tools/network/NetworkChecks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <unistd.h>

namespace {

// The program of the busiest line in nethogs' last refresh ("PROGRAM/PID/UID\tSENT\tRECEIVED").
QString nethogsFirst(const QByteArray& output)
{
    const qsizetype last = output.lastIndexOf("Refreshing:");
    if (last < 0)
        return {};
    QString best;
    double most = -1;
    for (const QByteArray& line : output.mid(last).split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 3)
            continue;
        const double total = fields[1].toDouble() + fields[2].toDouble();
        QStringList parts = QString::fromLocal8Bit(fields[0]).split(QLatin1Char('/'));
        if (parts.size() < 3 || total <= most)
            continue;
        parts.removeLast();
        parts.removeLast();
        most = total;
        best = QFileInfo(parts.join(QLatin1Char('/'))).fileName();
    }
    return best;
}

int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString helper = argument(arguments, QStringLiteral("--helper"),
                                    QCoreApplication::applicationDirPath() + QStringLiteral("/brimora-tcp-sender"));
    if (!QFileInfo(helper).isExecutable()) {
        err << "topApps: build brimora-tcp-sender or pass --helper\n";
        return 2;
    }
    if (geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("nethogs"), {QStringLiteral("/usr/sbin")}).isEmpty()) {
        err << "topApps: needs root and nethogs (bench/install-peers)\n";
        return 2;
    }
    const QString helperName = QFileInfo(helper).fileName();
    // The scan names a process by its command name, which the kernel cuts to 15 characters.
    const QString commandName = helperName.left(15);

    // One transfer long enough for both scans, one after the other.
    QProcess sender;
    sender.start(helper, {QStringLiteral("20")});
    if (!sender.waitForStarted() || !sender.waitForReadyRead(5000) || !sender.readLine().startsWith("ready")) {
        err << "topApps: the helper did not connect\n";
        return 2;
    }

    QElapsedTimer clock;
    clock.start();
    const QList<NetworkProcessUsage> ours = NetworkChecks::sampleTopApps();
    const double oursSeconds = clock.nsecsElapsed() / 1e9;

    QProcess peer;
    clock.restart();
    peer.start(QStringLiteral("/usr/sbin/nethogs"), {QStringLiteral("-a"), QStringLiteral("-t"), QStringLiteral("-c"), QStringLiteral("2"),
                                                      QStringLiteral("lo")});
    const bool peerDone = peer.waitForFinished(30000) && peer.exitCode() == 0;
    const double theirsSeconds = clock.nsecsElapsed() / 1e9;
    sender.kill();
    sender.waitForFinished();
    if (!peerDone) {
        err << "topApps: nethogs failed: " << peer.readAllStandardError() << "\n";
        return 2;
    }
    const QString oursFirst = ours.isEmpty() ? QString() : ours.first().name;
    const QString theirsFirst = nethogsFirst(peer.readAllStandardOutput());

    out << "topApps: helper " << helperName << " sending over loopback\n";
    out << QStringLiteral("  %1 %2 s, first %3%4\n")
               .arg(QStringLiteral("brimora scan"), -16)
               .arg(oursSeconds, 0, 'f', 3)
               .arg(oursFirst.isEmpty() ? QStringLiteral("(none)") : oursFirst)
               .arg(!ours.isEmpty() && ours.first().isDelta ? QStringLiteral(" (interval)") : QString());
    out << QStringLiteral("  %1 %2 s, first %3\n")
               .arg(QStringLiteral("nethogs"), -16)
               .arg(theirsSeconds, 0, 'f', 3)
               .arg(theirsFirst.isEmpty() ? QStringLiteral("(none)") : theirsFirst);
    out << QStringLiteral("  ratio (ours / nethogs) %1\n").arg(oursSeconds / std::max(theirsSeconds, 0.001), 0, 'f', 2);
    out << "  both name the helper first: "
        << (oursFirst == commandName && theirsFirst == helperName ? "yes" : "no") << "\n";
    return 0;
}

} // namespace

BRIMORA_BENCH(topApps, "the busiest-applications scan during a loopback transfer, beside nethogs", run);
