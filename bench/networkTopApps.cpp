// The busiest-applications scan (two samples of the TCP socket tables about a second apart)
// while a helper sends over a loopback TCP connection of its own, beside
// `nethogs -a -t -c 2 lo` over the same transfer (root; -a lets it watch lo), in turns
// round by round: both sides' median wall times, the median of the per-round ratios
// ours / nethogs with their spread, and whether each named the helper first in every round.
//   brimora-bench topApps [--runs N] [--helper PATH]

#include "BenchRegistry.h"
#include "CpuTime.h"
#include "PeerTiming.h"

#include "tools/network/NetworkChecks.h"

#include <QCoreApplication>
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

    const int runs = peertiming::runsFrom(arguments, 5);
    // One transfer long enough for every round.
    QProcess sender;
    sender.start(helper, {QString::number(5 + 3 * (runs + 1))});
    if (!sender.waitForStarted() || !sender.waitForReadyRead(5000) || !sender.readLine().startsWith("ready")) {
        err << "topApps: the helper did not connect\n";
        return 2;
    }

    // Each round's answers: what each side put first, and whether ours was interval traffic.
    QStringList oursFirst, theirsFirst;
    bool allIntervals = true;
    QByteArray peerError;
    const auto oursRound = [&] {
        const QList<NetworkProcessUsage> ours = NetworkChecks::sampleTopApps();
        oursFirst << (ours.isEmpty() ? QString() : ours.first().name);
        allIntervals = allIntervals && !ours.isEmpty() && ours.first().isDelta;
        return true;
    };
    const auto peerRound = [&] {
        QProcess peer;
        peer.start(QStringLiteral("/usr/sbin/nethogs"),
                   {QStringLiteral("-a"), QStringLiteral("-t"), QStringLiteral("-c"), QStringLiteral("2"),
                    QStringLiteral("lo")});
        if (!peer.waitForFinished(30000) || peer.exitCode() != 0) {
            peerError = peer.readAllStandardError();
            return false;
        }
        theirsFirst << nethogsFirst(peer.readAllStandardOutput());
        return true;
    };
    const peertiming::Rounds rounds = peertiming::interleaved(runs, oursRound, peerRound);
    sender.kill();
    sender.waitForFinished();
    if (rounds.ours.empty() || rounds.peer.empty()) {
        err << "topApps: nethogs failed: " << peerError << "\n";
        return 2;
    }
    // The warm-up round's answers count too: every round must name the helper.
    const bool oursNamed = oursFirst.count(commandName) == oursFirst.size();
    const bool theirsNamed = theirsFirst.count(helperName) == theirsFirst.size();

    out << "topApps: helper " << helperName << " sending over loopback, " << runs
        << " rounds, ours and nethogs in turns\n";
    out << QStringLiteral("  %1 %2 s median, first %3%4\n")
               .arg(QStringLiteral("brimora scan"), -16)
               .arg(peertiming::median(rounds.ours) / 1000, 0, 'f', 3)
               .arg(oursNamed ? commandName : oursFirst.join(QLatin1Char(',')))
               .arg(allIntervals ? QStringLiteral(" (interval)") : QString());
    out << QStringLiteral("  %1 %2 s median, first %3\n")
               .arg(QStringLiteral("nethogs"), -16)
               .arg(peertiming::median(rounds.peer) / 1000, 0, 'f', 3)
               .arg(theirsNamed ? helperName : theirsFirst.join(QLatin1Char(',')));
    out << "  ratio ours/nethogs: " << peertiming::ratioText(rounds.ours, rounds.peer) << "\n";
    out << "  CPU time ours/nethogs: " << peertiming::ratioText(rounds.oursCpu, rounds.peerCpu) << "\n";
    out << "  both name the helper first in every round: " << (oursNamed && theirsNamed ? "yes" : "no") << "\n";
    return 0;
}

} // namespace

BRIMORA_BENCH(topApps, "the busiest-applications scan during a loopback transfer, beside nethogs", run);
