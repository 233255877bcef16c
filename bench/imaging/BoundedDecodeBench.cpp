// boundedDecode: a 12000 × 8000 JPEG decoded bounded to 1920 pixels and written
// as a JPEG, against `vipsthumbnail -s 1920` on the same file. Both sides run as
// whole processes (ours is this program in its child mode) so their times and
// peak memory compare alike.

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "imaging/NativeImageIOOptimizer.h"
#include "imaging/OrientedImage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

// Pixel limit handed to both loadUprightImage and vipsthumbnail's -s, so a change here keeps the
// two sides comparable. The registered description below spells out 1920 itself and has to be
// changed by hand.
constexpr int bound = 1920;

// Our side, in a process of its own: decode bounded, encode, write.
int decodeAndWrite(const QString& input, const QString& output)
{
    const auto image = loadUprightImage(input, bound);
    if (!image)
        return 1;
    const auto bytes =
        NativeImageIOOptimizer::smallestEncoding(*image, QStringLiteral("image/jpeg"), 0.75, {}, true);
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed run
    // leaves no half-written output. The checks run left to right: bytes is tested before it is
    // dereferenced, and a short write stops the commit.
    QSaveFile file(output);
    if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        return 1;
    return 0;
}

int boundedDecode(const QStringList& arguments)
{
    // Handled first, so that a child goes straight to its decode and makes no input of its own.
    // Two paths must follow the flag: with --child at index 0 the list needs at least three
    // entries.
    if (const qsizetype child = arguments.indexOf(QStringLiteral("--child")); child >= 0 && child + 2 < arguments.size())
        return decodeAndWrite(arguments[child + 1], arguments[child + 2]);

    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("large.jpg"));
    // The one-frame test picture is made once, before any measured process starts, and both sides
    // read that same file.
    if (!peertiming::runPeer(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                        QStringLiteral("-f"), QStringLiteral("lavfi"),
                                                        QStringLiteral("-i"), QStringLiteral("testsrc2=s=12000x8000"),
                                                        QStringLiteral("-frames:v"), QStringLiteral("1"), input})) {
        out << "boundedDecode: ffmpeg could not make the input\n";
        return 1;
    }
    const int runs = peertiming::runsFrom(arguments, 5);
    // The child is this same executable. Its output path is the same in each run, so later runs
    // replace the earlier file inside the temporary folder, which lives until this function
    // returns.
    const auto ours = peertiming::medianProcess(runs, QCoreApplication::applicationFilePath(),
                               {QStringLiteral("boundedDecode"), QStringLiteral("--child"), input,
                                dir.filePath(QStringLiteral("ours.jpg"))});
    const auto peer = peertiming::medianProcess(runs, QStringLiteral("vipsthumbnail"),
                               {QStringLiteral("-s"), QString::number(bound), QStringLiteral("-o"),
                                dir.filePath(QStringLiteral("peer.jpg")), input});
    // When both sides fail, only our own failure is named.
    if (!ours || !peer) {
        out << "boundedDecode: " << (ours ? "vipsthumbnail (bench/install-peers)" : "our decode") << " failed\n";
        return 1;
    }
    out << "input: 12000 x 8000 JPEG, bounded to " << bound << " pixels, written as JPEG; " << runs
        << " runs, whole processes\n";
    out << "ours (loadUprightImage + smallestEncoding): " << QString::number(ours->ms, 'f', 1) << " ms, peak "
        << QString::number(ours->peakMiB, 'f', 1) << " MiB\n";
    out << "peer (vipsthumbnail -s " << bound << "): " << QString::number(peer->ms, 'f', 1) << " ms, peak "
        << QString::number(peer->peakMiB, 'f', 1) << " MiB\n";
    // Below 1 means ours is better: 300 ms against 400 ms prints 0.750.
    out << "ratio ours/peer: time " << QString::number(ours->ms / peer->ms, 'f', 3) << ", peak memory "
        << QString::number(ours->peakMiB / peer->peakMiB, 'f', 3) << "\n";
    return 0;
}

} // namespace

// This name has to match the first argument that boundedDecode passes to its child, or the child
// would not get back here.
BRIMORA_BENCH(boundedDecode, "12000 x 8000 JPEG bounded to 1920 and written as JPEG, against vipsthumbnail -s 1920",
              boundedDecode);
