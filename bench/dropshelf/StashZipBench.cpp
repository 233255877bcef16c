// stashZip: a generated mix of about 1 GB (noisy JPEGs, one MP4, a tree of
// 10,000 small text files) archived by the stash's ZIP export, against
// `zip -r -6` on the same items. Both sides run as whole processes (ours is
// this program in its child mode) so their times and peak memory compare alike.

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "framework/jobs/JobContext.h"
#include "tools/dropshelf/FileStash.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Read by makeMix for the number of notes and by the report for the number it prints.
const int textFiles = fullOrSmoke(10000, 10);

// Our side, in a process of its own: the export of the items, its archive moved to output.
int archiveItems(const QString& output, const QStringList& items)
{
    // The list must hold at least one item, since first() is called on it below; the check on
    // --child in stashZip sees to that.
    QList<QUrl> urls;
    for (const QString& item : items)
        urls << QUrl::fromLocalFile(item);
    JobContext context;
    // The folder that holds the items serves as all three output locations. In this bench output
    // lies in that folder too, so the move at the end can be a plain rename instead of a copy
    // across file systems.
    const QString folder = QFileInfo(items.first()).absolutePath();
    context.outputLocations.downloads = folder;
    context.outputLocations.desktop = folder;
    context.outputLocations.home = folder;
    const auto archive = archiveStashedFiles(urls, QString(), context);
    if (!archive)
        return 1;
    // QFile::rename won't replace an existing file, so the archive of the run before has to go
    // first. On the first run there is nothing to remove, and the result is ignored.
    QFile::remove(output);
    return QFile::rename(archive->url->toLocalFile(), output) ? 0 : 1;
}

// The size of a single file, or the sum over the files at any depth below a folder. A path that
// doesn't exist adds 0.
qint64 treeSize(const QString& path)
{
    if (QFileInfo(path).isFile())
        return QFileInfo(path).size();
    qint64 bytes = 0;
    QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        bytes += QFileInfo(it.next()).size();
    return bytes;
}

// Writes photos, clip.mp4 and notes below dir and stops with false at the first part that can't be
// made.
bool makeMix(const QDir& dir, QTextStream& out)
{
    const auto ffmpeg = [](QStringList arguments) {
        return peertiming::runPeer(QStringLiteral("ffmpeg"),
                                   QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")}
                                       + arguments)
            .has_value();
    };
    dir.mkpath(QStringLiteral("photos"));
    // One frame for each JPEG, numbered from IMG_0001.jpg. The noise changes from frame to frame,
    // so the pictures differ and stay large at this quality.
    if (!ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc2=s=3000x2000:r=1,noise=alls=35:allf=t+u"), QStringLiteral("-frames:v"),
                 QString::number(fullOrSmoke(110, 1)), QStringLiteral("-q:v"), QStringLiteral("2"),
                 dir.filePath(QStringLiteral("photos/IMG_%04d.jpg"))})) {
        out << "stashZip: ffmpeg could not make the JPEGs\n";
        return false;
    }
    // At 30 frames a second, 25 seconds come to 750 frames of noisy video.
    if (!ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc2=s=1280x720:r=30,noise=alls=25:allf=t"), QStringLiteral("-t"),
                 QString::number(fullOrSmoke(25, 1)), QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"),
                 QStringLiteral("2"), dir.filePath(QStringLiteral("clip.mp4"))})) {
        out << "stashZip: ffmpeg could not make the MP4\n";
        return false;
    }
    // A fixed seed gives the same words and file lengths on each run, so results can be compared
    // between runs.
    QRandomGenerator random(2024);
    static const char* words[] = {"stash", "shelf", "archive", "note", "drag", "file", "folder", "entry", "zip", "line"};
    for (int i = 0; i < textFiles; ++i) {
        // A hundred notes share a folder and ten folders share a parent: note 1234 goes to
        // notes/1/2/note-1234.txt.
        const QString path = dir.filePath(QStringLiteral("notes/%1/%2/note-%3.txt").arg(i / 1000).arg(i / 100 % 10).arg(i));
        // The folder only changes when i reaches a multiple of 100, so it is created there and not
        // for each file.
        if (i % 100 == 0)
            QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        QByteArray text;
        // Between 100 and 599 words, as bounded(500) stops at 499. A line break follows each
        // twelfth word.
        const int count = 100 + int(random.bounded(500));
        for (int w = 0; w < count; ++w)
            text += QByteArray(words[random.bounded(10)]) + (w % 12 == 11 ? '\n' : ' ');
        file.write(text);
    }
    return true;
}

int stashZip(const QStringList& arguments)
{
    // In child mode the arguments after --child are the output path and then the items. With fewer
    // than one item the condition fails and the whole bench runs instead, so archiveItems never
    // gets an empty list.
    if (const qsizetype child = arguments.indexOf(QStringLiteral("--child")); child >= 0 && child + 2 < arguments.size())
        return archiveItems(arguments[child + 1], arguments.mid(child + 2));

    QTextStream out(stdout);
    // A gigabyte in, two archives out: not in a folder that may live in memory.
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/brimora-stash-bench-XXXXXX"));
    // The order matters: the mix is only made once the temporary folder is known to exist.
    if (!dir.isValid() || !makeMix(QDir(dir.path()), out))
        return 1;
    // The peer's shell command spells out the same three names, so a change here has to be made
    // there as well.
    const QStringList names = {QStringLiteral("photos"), QStringLiteral("clip.mp4"), QStringLiteral("notes")};
    QStringList items;
    qint64 input = 0;
    for (const QString& name : names) {
        items << dir.filePath(name);
        input += treeSize(dir.filePath(name));
    }
    const int runs = peertiming::runsFrom(arguments, 3);
    const QString ourArchive = dir.filePath(QStringLiteral("ours.zip"));
    const QString peerArchive = dir.filePath(QStringLiteral("peer.zip"));
    // Starts this same executable again with --child, which leads back into stashZip and on to
    // archiveItems. For the peer, the word after the script becomes $0 and the folder $1, so a
    // path with blanks needs no escaping. The cd makes zip store relative names.
    const auto ours = peertiming::medianProcess(runs, QCoreApplication::applicationFilePath(),
                                                QStringList{QStringLiteral("stashZip"), QStringLiteral("--child"),
                                                            ourArchive} + items);
    // zip adds to an archive that exists: each run starts without one.
    const auto peer = peertiming::medianProcess(
        runs, QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("cd \"$1\" && rm -f peer.zip && zip -r -6 -q peer.zip photos clip.mp4 notes"),
         QStringLiteral("sh"), dir.path()});
    // If both sides failed, the message names our export, because ours is looked at first.
    if (!ours || !peer) {
        out << "stashZip: " << (ours ? "zip (bench/install-peers)" : "our export") << " failed\n";
        return 1;
    }
    // Each run replaces the archive before it, so these are the sizes from the last run, while the
    // times are medians.
    const double ourSize = double(QFileInfo(ourArchive).size());
    const double peerSize = double(QFileInfo(peerArchive).size());
    out << "input: " << QString::number(input / 1e6, 'f', 0) << " MB (110 noisy 3000 x 2000 JPEGs, one 25 s MP4, "
        << textFiles << " text files in a tree); " << runs << " runs, whole processes\n";
    out << "ours (archiveStashedFiles, libzip): " << QString::number(ours->ms, 'f', 0) << " ms, "
        << QString::number(ourSize / 1e6, 'f', 1) << " MB archive, peak " << QString::number(ours->peakMiB, 'f', 1)
        << " MiB\n";
    out << "peer (zip -r -6): " << QString::number(peer->ms, 'f', 0) << " ms, " << QString::number(peerSize / 1e6, 'f', 1)
        << " MB archive, peak " << QString::number(peer->peakMiB, 'f', 1) << " MiB\n";
    // Ours is the numerator in all three ratios, so a value below 1 means less time, a smaller
    // archive or less memory than zip.
    out << "ratio ours/peer: time " << QString::number(ours->ms / peer->ms, 'f', 3) << ", archive size "
        << QString::number(ourSize / peerSize, 'f', 3) << ", peak memory "
        << QString::number(ours->peakMiB / peer->peakMiB, 'f', 3) << "\n";
    return 0;
}

} // namespace

// The name has to stay equal to the first argument given to the child process, or the child won't
// reach this bench.
BRIMORA_BENCH(stashZip, "about 1 GB of JPEGs, an MP4 and 10,000 text files through the stash's ZIP export, against zip -r -6",
              stashZip);
