// transcription: the real-time factor of the video engine's captions from
// speech (windows, chunk export, pocketsphinx) on 5 minutes of espeak-ng speech,
// against pocketsphinx_continuous decoding the same 16 kHz WAV.
#include "BenchRegistry.h"
#include "PeerTiming.h"
#include "SpeechPeer.h"

#include "video/engine/WordTimestampTranscriber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

using namespace peertiming;

int transcription(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const speechpeer::Tools tools = speechpeer::findTools();
    const QString& espeak = tools.espeak;
    const QString& ffmpeg = tools.ffmpeg;
    const QString& peer = tools.peer;
    if (!tools.complete()) {
        err << "espeak-ng, ffmpeg or pocketsphinx_continuous is missing: run scripts/install-deps and "
               "bench/install-peers\n";
        return 1;
    }
    const int seconds = int(std::max<qint64>(10, numberAfter(arguments, QStringLiteral("--seconds"), 300)));
    const int runs = runsFrom(arguments, 1);
    QTemporaryDir dir;
    const QString textFile = dir.filePath(QStringLiteral("narration.txt"));
    const QString spoken = dir.filePath(QStringLiteral("spoken.wav"));
    const QString wav = dir.filePath(QStringLiteral("speech.wav"));
    {
        QFile file(textFile);
        // About 4 s a sentence: enough to fill the length, cut to it below.
        if (!file.open(QIODevice::WriteOnly) || file.write(speechpeer::narration(seconds / 3).toUtf8()) < 0) {
            err << "cannot write the narration\n";
            return 1;
        }
    }
    if (!runPeer(espeak, {QStringLiteral("-f"), textFile, QStringLiteral("-w"), spoken})
        || !runPeer(ffmpeg, {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                             QStringLiteral("-y"), QStringLiteral("-i"), spoken, QStringLiteral("-af"),
                             QStringLiteral("apad"), QStringLiteral("-t"), QString::number(seconds),
                             QStringLiteral("-ar"), QStringLiteral("16000"), QStringLiteral("-ac"),
                             QStringLiteral("1"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), wav})) {
        err << "cannot make the speech\n";
        return 1;
    }

    qsizetype cueCount = 0;
    const std::vector<double> ours = timed(
        runs,
        [&] {
            const auto cues = WordTimestampTranscriber::transcribe(wav, SubtitleLanguage::english);
            if (!cues)
                err << "transcription failed: " << cues.error().userFacingMessage() << "\n";
            cueCount = cues ? cues->size() : 0;
            return bool(cues);
        },
        false);
    qsizetype peerLines = 0;
    const std::vector<double> theirs = timed(
        runs,
        [&] {
            const auto printed = runPeer(peer, speechpeer::peerArguments(wav));
            peerLines = printed ? printed->count('\n') : 0;
            return printed.has_value();
        },
        false);
    if (ours.empty() || theirs.empty()) {
        err << "a run failed\n";
        return 1;
    }
    const double oursFactor = median(ours) / 1000.0 / seconds;
    const double peerFactor = median(theirs) / 1000.0 / seconds;
    out << "transcription: " << seconds << " s of espeak-ng speech (16 kHz mono WAV), " << runs
        << " run(s), medians\n";
    out << QStringLiteral("  ours  %1 ms  real-time factor %2  (%3 cues; transcribe, english)\n")
               .arg(median(ours), 10, 'f', 1)
               .arg(oursFactor, 0, 'f', 3)
               .arg(cueCount);
    out << QStringLiteral("  peer  %1 ms  real-time factor %2  (%3 lines; pocketsphinx_continuous -infile)\n")
               .arg(median(theirs), 10, 'f', 1)
               .arg(peerFactor, 0, 'f', 3)
               .arg(peerLines);
    out << QStringLiteral("  ratio ours/peer: %1\n").arg(oursFactor / peerFactor, 0, 'f', 3);
    return 0;
}

} // namespace

BRIMORA_BENCH(transcription, "Captions from 5 minutes of speech, against pocketsphinx_continuous on the same WAV", transcription);
