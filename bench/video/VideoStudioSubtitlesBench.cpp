// videoStudioSubtitles: the Video Studio's Subtitles batch as its button runs it:
// one job through the job engine over five 1-minute movies of espeak-ng speech
// (English, SRT: each file's sound decoded, recognised by pocketsphinx and
// written as subtitles, then the summary), against pocketsphinx_continuous
// -infile on the same speech as five 16 kHz mono WAV files, one after another
// with the same model. Prints the wall-time ratio ours / peer.

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "BenchJobEngine.h"
#include "ServeEventsUntil.h"
#include "SpeechPeer.h"
#include "video/converter/pages/VideoSubtitleRuns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const int kClips = fullOrSmoke(5, 1);

// The speech of one clip as a movie (a small picture, AAC) and as the 16 kHz WAV the peer reads.
bool makeClip(const QString& espeak, const QString& ffmpeg, const QDir& dir, int clip, int seconds, QUrl& movie,
              QString& wav)
{
    const QString text = dir.filePath(QStringLiteral("narration-%1.txt").arg(clip));
    const QString spoken = dir.filePath(QStringLiteral("spoken-%1.wav").arg(clip));
    movie = QUrl::fromLocalFile(dir.filePath(QStringLiteral("talk-%1.mp4").arg(clip)));
    wav = dir.filePath(QStringLiteral("talk-%1.wav").arg(clip));
    QFile file(text);
    // About 4 s a sentence: enough to fill the length, cut to it below.
    if (!file.open(QIODevice::WriteOnly) || file.write(speechpeer::narration(seconds / 3, clip).toUtf8()) < 0)
        return false;
    file.close();
    const QString length = QString::number(seconds);
    using peertiming::runPeer;
    return runPeer(espeak, {QStringLiteral("-f"), text, QStringLiteral("-w"), spoken})
           && runPeer(ffmpeg, {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                               QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("color=c=teal:s=320x240:r=10"), QStringLiteral("-i"), spoken,
                               QStringLiteral("-af"), QStringLiteral("apad"), QStringLiteral("-t"), length,
                               QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
                               QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                               QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                               movie.toLocalFile()})
           && runPeer(ffmpeg, {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                               QStringLiteral("-y"), QStringLiteral("-i"), movie.toLocalFile(), QStringLiteral("-vn"),
                               QStringLiteral("-ar"), QStringLiteral("16000"), QStringLiteral("-ac"), QStringLiteral("1"),
                               QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), wav});
}

int videoStudioSubtitles(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const speechpeer::Tools tools = speechpeer::findTools();
    if (!tools.complete()) {
        err << "videoStudioSubtitles: espeak-ng, ffmpeg or pocketsphinx_continuous is missing: run "
               "scripts/install-deps and bench/install-peers\n";
        return 1;
    }
    const int runs = peertiming::runsFrom(arguments, 1);
    const int seconds = int(std::max<qint64>(10, peertiming::numberAfter(arguments, QStringLiteral("--seconds"), 60)));
    QTemporaryDir dir;
    QList<QUrl> inputs;
    QStringList wavs;
    for (int clip = 0; clip < kClips; ++clip) {
        QUrl movie;
        QString wav;
        if (!makeClip(tools.espeak, tools.ffmpeg, QDir(dir.path()), clip, seconds, movie, wav)) {
            err << "videoStudioSubtitles: could not make the speech clips\n";
            return 1;
        }
        inputs << movie;
        wavs << wav;
    }

    BenchJobEngine jobs(dir.path());
    VideoConverterStore store(jobs.purgeCenter, {});
    store.subtitles().setSubtitleLanguage(SubtitleLanguage::english);
    store.subtitles().setSubtitleExportFormat(SubtitleExportFormat::srt);
    store.queue().setFiles(inputs);
    const VideoToolView::RunContext run{store, jobs.engine, jobs.l10n, {}};

    int round = 0;
    qsizetype written = 0;
    const auto ours = [&] {
        const QString folder = dir.filePath(QStringLiteral("ours-%1").arg(round++));
        QDir().mkpath(folder);
        jobs.engine.setOutputFolder(QUrl::fromLocalFile(folder));
        Job* job = startSubtitleBatch(run);
        if (!job || !serveEventsUntil([&] { return !job->state().isRunning() && !job->hasTask(); }, 3600000))
            return false;
        // The summary lands on the next turn of the event loop.
        serveEventsUntil([&] { return store.runs().lastStatusBanner().has_value(); }, 5000);
        written = job->outputs().size();
        return job->state().kind() == Job::State::Kind::completed && written == kClips;
    };
    qsizetype peerLines = 0;
    const auto theirs = [&] {
        peerLines = 0;
        for (const QString& wav : wavs) {
            const auto printed = peertiming::runPeer(tools.peer, speechpeer::peerArguments(wav));
            if (!printed)
                return false;
            peerLines += printed->count('\n');
        }
        return true;
    };
    const peertiming::Rounds t = peertiming::interleaved(runs, ours, theirs, false);
    out << "videoStudioSubtitles: " << kClips << " movies of " << seconds << " s of espeak-ng speech; rounds: " << runs
        << "\n";
    if (!peertiming::printRounds(out, t, QStringLiteral("the Subtitles batch, English, SRT (%1 files)").arg(written),
                                 QStringLiteral("pocketsphinx_continuous -infile on each 16 kHz WAV (%1 lines)")
                                     .arg(peerLines)))
        return 1;
    return 0;
}

} // namespace

BRIMORA_BENCH(videoStudioSubtitles,
              "the Video Studio's Subtitles batch over five 1-minute speech movies against pocketsphinx_continuous",
              videoStudioSubtitles);
