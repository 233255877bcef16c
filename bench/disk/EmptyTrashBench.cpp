// emptyTrash: emptying a home Trash of many files (trashed folders of files with
// their .trashinfo records), against rm -rf of a copy of the same Trash.
// Debian 12's trash-empty cannot be pointed at one Trash (it empties the trash
// of every mounted volume), so removal of the copy is the peer.
#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "tools/disk/TrashEmptying.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool makeFile(const QString& path, const QByteArray& content = {})
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// `files` files in trashed folders of 100 files each, every folder with its record.
bool generate(const QString& trash, qint64 files)
{
    QDir dir;
    if (!dir.mkpath(trash + QStringLiteral("/files")) || !dir.mkpath(trash + QStringLiteral("/info")))
        return false;
    for (qint64 f = 0; f < files; ++f) {
        const QString name = QStringLiteral("folder%1").arg(f / 100);
        const QString folder = QStringLiteral("%1/files/%2").arg(trash, name);
        if (f % 100 == 0) {
            const QByteArray record = "[Trash Info]\nPath=/home/user/" + name.toUtf8()
                                      + "\nDeletionDate=2026-01-01T10:00:00\n";
            if (!dir.mkpath(folder) || !makeFile(QStringLiteral("%1/info/%2.trashinfo").arg(trash, name), record))
                return false;
        }
        if (!makeFile(QStringLiteral("%1/f%2").arg(folder).arg(f), QByteArray(f % 7 == 0 ? 4096 : 64, 'x')))
            return false;
    }
    return true;
}

// Without the usual five-minute bound: copying or emptying 100,000 files on a
// busy machine can take longer.
bool runToEnd(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool copyTrash(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    return runToEnd(QStringLiteral("cp"), {QStringLiteral("-a"), from, to});
}

int emptyTrash(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const qint64 files = peertiming::numberAfter(arguments, QStringLiteral("--files"), 100'000);
    const int runs = peertiming::runsFrom(arguments, 3);
    if (files < 1) {
        err << "usage: brimora-bench emptyTrash [--files N] [--runs N]\n";
        return 2;
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        err << "emptyTrash: no temporary folder\n";
        return 1;
    }
    const QString model = dir.filePath(QStringLiteral("model"));
    const QString copy = dir.filePath(QStringLiteral("Trash"));
    err << "generating a Trash of " << files << " files…\n";
    err.flush();
    if (!generate(model, files)) {
        err << "emptyTrash: could not generate the Trash (disk full?)\n";
        return 1;
    }

    // Each run empties a fresh copy; only the emptying is timed.
    const auto timedOnCopies = [&](const std::function<bool()>& run) {
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            if (!copyTrash(model, copy))
                return std::vector<double>{};
            QElapsedTimer clock;
            clock.start();
            if (!run())
                return std::vector<double>{};
            ms.push_back(clock.nsecsElapsed() / 1e6);
            if (!QDir(copy + QStringLiteral("/files")).isEmpty())
                return std::vector<double>{};
        }
        return ms;
    };
    const std::vector<double> ours =
        timedOnCopies([&] { return TrashEmptying::emptyTrashFolder(copy) == TrashEmptying::Outcome{}; });
    if (ours.empty()) {
        QDir(copy).removeRecursively();
        err << "emptyTrash: our run failed or left entries\n";
        return 1;
    }
    const double oursMs = peertiming::median(ours);
    out << "emptyTrash: " << files << " files, median of " << runs << " runs\n";
    out << "  brimora      " << oursMs << " ms\n";
    out.flush();
    // The floor any emptying has to reach.
    out << "  peer         rm -rf files info\n";
    const std::vector<double> peer = timedOnCopies([&] {
        return runToEnd(QStringLiteral("rm"), {QStringLiteral("-rf"), QStringLiteral("--"), copy + QStringLiteral("/files"),
                                              copy + QStringLiteral("/info")});
    });
    QDir(copy).removeRecursively();
    if (peer.empty()) {
        err << "emptyTrash: a removal run failed or left entries\n";
        return 1;
    }
    const double peerMs = peertiming::median(peer);
    out << "  rm -rf       " << peerMs << " ms\n";
    out << "  ratio brimora/peer " << (peerMs > 0 ? oursMs / peerMs : 0) << "\n";
    return 0;
}

} // namespace

BRIMORA_BENCH(emptyTrash, "empty a home Trash of --files N files (100000) against rm -rf on a copy", emptyTrash);
