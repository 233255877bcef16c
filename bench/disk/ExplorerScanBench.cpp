// explorerScan: the Space Explorer's depth-2 scan of a generated tree of empty
// files against gdu and du on the same tree (warm cache), and its peak resident
// memory at a tenth of the files and at all of them.
#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "tools/disk/SpaceExplorerEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <unistd.h>

namespace {

// root/gA/sB/dC/fD: 10 × 10 groups at the top, so the scan keeps 110 nodes and
// sums everything else, whatever the number of files.
bool generate(const QString& root, qint64 folders, qint64 filesPerFolder)
{
    for (qint64 f = 0; f < folders; ++f) {
        const QString folder = QStringLiteral("%1/g%2/s%3/d%4").arg(root).arg(f % 10).arg(f / 10 % 10).arg(f / 100);
        if (!QDir().mkpath(folder))
            return false;
        for (qint64 i = 0; i < filesPerFolder; ++i) {
            const QByteArray path = QFile::encodeName(QStringLiteral("%1/f%2").arg(folder).arg(i));
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0)
                return false;
            ::close(fd);
        }
    }
    return true;
}

// Peak resident memory since the last reset, in KiB; -1 when unreadable.
qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct Measured {
    qint64 files = 0;
    qint64 peakKiB = -1;
};

Measured scanOnce(const QString& root)
{
    resetPeakResident();
    Measured measured;
    const auto scan = SpaceExplorerEngine::scan(QUrl::fromLocalFile(root), 2, [](const ScanProgress&) {});
    measured.peakKiB = peakResidentKiB();
    if (scan)
        measured.files = scan->root.fileCount;
    return measured;
}

int explorerScan(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const qint64 folders = peertiming::numberAfter(arguments, QStringLiteral("--folders"), 50000);
    const qint64 perFolder = peertiming::numberAfter(arguments, QStringLiteral("--files"), 20);
    const int runs = peertiming::runsFrom(arguments, 5);
    if (folders < 10 || perFolder < 1) {
        err << "usage: brimora-bench explorerScan [--folders N (at least 10)] [--files N per folder] [--runs N]\n";
        return 2;
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        err << "explorerScan: no temporary folder\n";
        return 1;
    }
    const QString small = dir.path() + QStringLiteral("/tenth");
    const QString whole = dir.path() + QStringLiteral("/whole");
    err << "generating " << folders * perFolder << " files in " << folders << " folders, and a tenth of that…\n";
    err.flush();
    if (!generate(small, folders / 10, perFolder) || !generate(whole, folders, perFolder)) {
        err << "explorerScan: could not generate the tree (disk or inodes full?)\n";
        return 1;
    }

    // Memory first, before any timing run has grown the heap.
    const Measured tenth = scanOnce(small);
    const Measured all = scanOnce(whole);

    qint64 files = 0;
    const auto oursRound = [&] {
        const auto scan = SpaceExplorerEngine::scan(QUrl::fromLocalFile(whole), 2, [](const ScanProgress&) {});
        files = scan ? scan->root.fileCount : 0;
        return scan.has_value();
    };
    const auto gduRound = [&] {
        return peertiming::runPeer(QStringLiteral("gdu"), {QStringLiteral("-npx"), whole}).has_value();
    };
    const auto duRound = [&] {
        return peertiming::runPeer(QStringLiteral("du"), {QStringLiteral("-sx"), whole}).has_value();
    };
    // The three in turns, round by round, so each ratio is per round.
    const auto rounds = peertiming::interleaved(runs, {oursRound, gduRound, duRound});
    if (rounds.empty()) {
        err << "explorerScan: a run failed (gdu missing? run bench/install-peers)\n";
        return 1;
    }
    const auto& ours = rounds[0];
    out << "tree: " << files << " files in " << folders << " folders\n";
    out << "brimora depth-2 scan: " << peertiming::median(ours) << " ms (median of " << runs
        << " rounds, in turns with the peers)\n";
    out << "gdu -npx: " << peertiming::median(rounds[1]) << " ms, ratio ours/peer: "
        << peertiming::ratioText(ours, rounds[1]) << "\n";
    out << "du -sx: " << peertiming::median(rounds[2]) << " ms, ratio ours/peer: "
        << peertiming::ratioText(ours, rounds[2]) << "\n";
    out << "peak resident memory: " << tenth.peakKiB / 1024.0 << " MiB at " << tenth.files << " files, "
        << all.peakKiB / 1024.0 << " MiB at " << all.files << " files\n";
    return 0;
}

} // namespace

BRIMORA_BENCH(explorerScan,
              "Space Explorer depth-2 scan of 10^6 files in 50,000 folders vs gdu -npx and du -sx, with peak memory "
              "[--folders N --files N --runs N]",
              explorerScan);
