// movieClean: a "-clean" copy of a generated 60-second 1080p MP4 (H.264 and AAC,
// a title and a place) against a stream copy by ffmpeg without metadata.

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "framework/jobs/JobContext.h"
#include "tools/metadata/VideoMetadataCleaner.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Times cleanVideoMetadata on a movie made by ffmpeg against an ffmpeg stream copy of the same
// input. The movie is encoded once, before the timed rounds, and given a title and a location so
// that there is something to remove. Both sides clear their earlier output at the start of a
// round, not at its end, which leaves the last peer file in place for the size in the report. A
// round that fails returns false to the timing helper, and a side left without times ends the
// benchmark with an error.
bool makeMovie(const QString& path, int seconds)
{
    const QString length = QString::number(seconds);
    return peertiming::runPeer(
               QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=") + length, QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=") + length,
                QStringLiteral("-metadata"), QStringLiteral("title=Harbour walk"), QStringLiteral("-metadata"),
                QStringLiteral("location=+12.3456+045.6789/"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                QStringLiteral("-preset"), QStringLiteral("veryfast"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                path})
        .has_value();
}

bool emptyFolder(const QString& path)
{
    // removeRecursively also succeeds when the folder does not exist, so the first round, which
    // runs before ourFolder was made, passes too.
    QDir folder(path);
    return folder.removeRecursively() && QDir().mkpath(path);
}

int movieClean(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int runs = peertiming::runsFrom(arguments, 5);
    // The length goes to both the picture and the sound source, so the two tracks cover the same
    // time.
    const int seconds = int(peertiming::numberAfter(arguments, QStringLiteral("--seconds"), 60));
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.mp4"));
    const QString ourFolder = dir.filePath(QStringLiteral("ours"));
    const QString peerOutput = dir.filePath(QStringLiteral("out.mp4"));
    if (!dir.isValid() || !makeMovie(input, seconds)) {
        err << "movieClean: could not generate the movie (is ffmpeg installed?)\n";
        return 1;
    }

    JobContext context;
    context.outputLocations = OutputLocations::system();
    // Sends the cleaned copy into ourFolder, the folder each round empties, and away from the
    // input and the peer's output.
    context.outputPolicy.destination = OutputDestination::customFolder(QUrl::fromLocalFile(ourFolder));
    qint64 cleanedBytes = 0;
    const auto oursRound = [&] {
        if (!emptyFolder(ourFolder))
            return false;
        const auto result = cleanVideoMetadata(QUrl::fromLocalFile(input), context);
        // An already clean answer counts as a failure: the input carries tags, and a round that
        // found nothing to remove would not time the work being compared.
        if (!result || result->alreadyClean)
            return false;
        cleanedBytes = result->cleanedBytes;
        return true;
    };
    // Takes the video and audio tracks without encoding them again, so the peer's time is mostly
    // reading and writing. Bitexact keeps ffmpeg from writing its own version tag, and faststart
    // adds the work of moving the index to the front.
    const QStringList peerArguments{
        QStringLiteral("-v"),      QStringLiteral("error"),     QStringLiteral("-y"),        QStringLiteral("-i"),
        input,                     QStringLiteral("-map"),      QStringLiteral("0:v"),       QStringLiteral("-map"),
        QStringLiteral("0:a"),     QStringLiteral("-c"),        QStringLiteral("copy"),      QStringLiteral("-map_metadata"),
        QStringLiteral("-1"),      QStringLiteral("-fflags"),   QStringLiteral("+bitexact"), QStringLiteral("-movflags"),
        QStringLiteral("+faststart"), peerOutput};
    const auto peerRound = [&] {
        // Makes the peer create its file anew each round, as ours does in its emptied folder.
        QFile::remove(peerOutput);
        return peertiming::runPeer(QStringLiteral("ffmpeg"), peerArguments).has_value();
    };
    const auto rounds = peertiming::interleaved(runs, oursRound, peerRound);
    const auto& ours = rounds.ours;
    const auto& peer = rounds.peer;
    if (ours.empty() || peer.empty()) {
        err << "movieClean: a run failed\n";
        return 1;
    }
    const double oursMs = peertiming::median(ours);
    const double peerMs = peertiming::median(peer);
    out << "movie: " << seconds << " s, 1920x1080 H.264 + AAC, " << QFileInfo(input).size() << " bytes; runs: " << runs
        << "\n";
    out << "ours (cleanVideoMetadata: audit, remux, place): " << QString::number(oursMs, 'f', 1) << " ms median, "
        << cleanedBytes << " bytes\n";
    out << "peer (ffmpeg -c copy -map_metadata -1 +bitexact +faststart): " << QString::number(peerMs, 'f', 1)
        << " ms median, " << QFileInfo(peerOutput).size() << " bytes\n";
    out << "ratio ours/peer: " << peertiming::ratioText(ours, peer) << "\n";
    return 0;
}

} // namespace

BRIMORA_BENCH(movieClean, "a \"-clean\" copy of a 60 s 1080p MP4 against ffmpeg -c copy -map_metadata -1", movieClean);
