// verifyInstaller: the installer verification (size, then SHA-256 in 512 KiB
// chunks) of a 1 GiB file against `sha256sum` on the same file, in turns round
// by round: ours in this process and as a whole process (this program in its
// child mode); /usr/bin/time -v gives each one's peak resident memory, and the
// kernel's high-water mark what the check adds to a program already running,
// as it runs in Brimora.

#include "BenchRegistry.h"
#include "PeerTiming.h"
#include "ResidentMemory.h"

#include "support/updates/UpdateChecker.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const qint64 fileSize = fullOrSmoke(qint64(1) << 30, qint64(1) << 20);

bool writeInput(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Incompressible blocks, so no file system shortcut favours either side.
    QByteArray block(1 << 20, Qt::Uninitialized);
    QRandomGenerator generator(82);
    for (qint64 written = 0; written < fileSize; written += block.size()) {
        generator.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        if (file.write(block) != block.size())
            return false;
    }
    return file.flush();
}

// Peak resident size in MiB of one run of the command, from /usr/bin/time -v.
std::optional<double> peakMiB(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/time"), QStringList{QStringLiteral("-v"), program} + arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    static const QRegularExpression peak(QStringLiteral("Maximum resident set size \\(kbytes\\): (\\d+)"));
    const auto match = peak.match(QString::fromUtf8(process.readAllStandardError()));
    return match.hasMatch() ? std::optional(match.captured(1).toDouble() / 1024.0) : std::nullopt;
}

int verifyInstaller(const QStringList& arguments)
{
    if (const qsizetype child = arguments.indexOf(QStringLiteral("--child")); child >= 0 && child + 3 < arguments.size())
        return UpdateChecker::verifyInstaller(arguments[child + 1], arguments[child + 2], arguments[child + 3].toLongLong())
                   ? 0
                   : 1;
    // One check in a process that is up, as the first check of a running
    // Brimora right after the download: prints the KiB it added at its peak.
    if (const qsizetype child = arguments.indexOf(QStringLiteral("--added")); child >= 0 && child + 3 < arguments.size()) {
        // The installer came over HTTPS, so the TLS library, whose digest the
        // check uses, is loaded by then.
        if (!QSslSocket::supportsSsl())
            return 1;
        const auto added = addedPeakKiB([&] {
            return UpdateChecker::verifyInstaller(arguments[child + 1], arguments[child + 2],
                                                  arguments[child + 3].toLongLong());
        });
        if (!added)
            return 1;
        QTextStream(stdout) << *added << "\n";
        return 0;
    }

    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("installer.deb"));
    if (!writeInput(input)) {
        out << "verifyInstaller: could not write the 1 GiB input in " << dir.path() << "\n";
        return 1;
    }
    const auto peer = peertiming::runPeer(QStringLiteral("sha256sum"), {input});
    if (!peer) {
        out << "verifyInstaller: sha256sum failed\n";
        return 1;
    }
    const QString digest = QString::fromLatin1(peer->left(64));
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList ours{QStringLiteral("verifyInstaller"), QStringLiteral("--child"), input, digest,
                           QString::number(fileSize)};
    if (!peertiming::runPeer(self, ours)) {
        out << "verifyInstaller: our verification rejected the file\n";
        return 1;
    }

    const int runs = peertiming::runsFrom(arguments, 5);
    const auto oursRound = [&] { return UpdateChecker::verifyInstaller(input, digest, fileSize); };
    const auto peerRound = [&] { return peertiming::runPeer(QStringLiteral("sha256sum"), {input}).has_value(); };
    const peertiming::Rounds t =
        peertiming::interleavedWithWhole(runs, oursRound, peertiming::selfCommand(ours), peerRound);
    const auto oursPeak = peakMiB(self, ours);
    const auto peerPeak = peakMiB(QStringLiteral("sha256sum"), {input});
    QStringList added = ours;
    added[1] = QStringLiteral("--added");
    const auto addedOutput = peertiming::runPeer(self, added);
    std::optional<double> oursAdded;
    if (addedOutput)
        oursAdded = addedOutput->trimmed().toDouble();

    out << "input: 1 GiB file (random bytes), warm page cache; " << runs
        << " rounds, ours and the peer in turns\n";
    if (!peertiming::printRounds(out, t, QStringLiteral("UpdateChecker::verifyInstaller, 512 KiB chunks"),
                                 QStringLiteral("sha256sum")))
        return 1;
    out << "peak resident memory: ours as a whole command "
        << (oursPeak ? QString::number(*oursPeak, 'f', 1) : QStringLiteral("?")) << " MiB, peer "
        << (peerPeak ? QString::number(*peerPeak, 'f', 1) : QStringLiteral("?")) << " MiB";
    if (oursPeak && peerPeak)
        out << ", ratio " << QString::number(*oursPeak / *peerPeak, 'f', 3);
    out << "\n";
    out << "peak resident memory one check adds to a program already running: ours "
        << (oursAdded ? QString::number(*oursAdded / 1024.0, 'f', 2) : QStringLiteral("?"))
        << " MiB, against the peer's whole process";
    if (oursAdded && peerPeak)
        out << ", ratio " << QString::number(*oursAdded / 1024.0 / *peerPeak, 'f', 3);
    out << "\n";
    return 0;
}

} // namespace

BRIMORA_BENCH(verifyInstaller, "1 GiB installer verification (size + SHA-256) against sha256sum, with peak memory",
              verifyInstaller);
