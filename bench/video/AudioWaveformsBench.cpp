// audioWaveforms: the timeline waveforms (220 buckets) of a generated one-hour
// recording with two AAC tracks, against one ffmpeg run decoding both tracks of
// the same file to mono 8000 Hz floats.

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "video/engine/RecordingAnalysis.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// A small picture and two sound tracks (a tone and noise), as a screen recording with a microphone has.
bool makeRecording(const QString& path, qint64 seconds)
{
    const QString length = QString::number(seconds);
    return peertiming::runPeer(
               QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=c=gray:s=320x180:r=1:d=") + length,
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("sine=frequency=440:sample_rate=48000:duration=") + length, QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("anoisesrc=amplitude=0.3:sample_rate=48000:duration=") + length,
                QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
                QStringLiteral("-map"), QStringLiteral("2:a"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                QStringLiteral("-b:a"), QStringLiteral("128k"), path})
        .has_value();
}

int audioWaveforms(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int runs = peertiming::runsFrom(arguments, 3);
    const qint64 seconds = peertiming::numberAfter(arguments, QStringLiteral("--seconds"), 3600);
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("recording.mp4"));
    if (!dir.isValid() || !makeRecording(input, seconds)) {
        err << "audioWaveforms: could not generate the recording (is ffmpeg installed?)\n";
        return 1;
    }
    const auto oursTimes = peertiming::timed(runs, [&] {
        const AudioWaveforms waveforms = loadAudioWaveforms(input, 220).result();
        if (waveforms.system.size() != 220 || waveforms.mic.size() != 220) {
            err << "audioWaveforms: a track gave no waveform\n";
            return false;
        }
        return true;
    });
    const QString a = dir.filePath(QStringLiteral("a.raw"));
    const QString b = dir.filePath(QStringLiteral("b.raw"));
    const QStringList peerCommand{QStringLiteral("-v"),      QStringLiteral("error"),  QStringLiteral("-y"),
                                  QStringLiteral("-i"),      input,                    QStringLiteral("-map"),
                                  QStringLiteral("0:a:0"),   QStringLiteral("-ac"),    QStringLiteral("1"),
                                  QStringLiteral("-ar"),     QStringLiteral("8000"),   QStringLiteral("-f"),
                                  QStringLiteral("f32le"),   a,                        QStringLiteral("-map"),
                                  QStringLiteral("0:a:1"),   QStringLiteral("-ac"),    QStringLiteral("1"),
                                  QStringLiteral("-ar"),     QStringLiteral("8000"),   QStringLiteral("-f"),
                                  QStringLiteral("f32le"),   b};
    const auto peerTimes = peertiming::timed(runs, [&] {
        QFile::remove(a);
        QFile::remove(b);
        return peertiming::runPeer(QStringLiteral("ffmpeg"), peerCommand).has_value();
    });
    if (oursTimes.empty() || peerTimes.empty()) {
        err << "audioWaveforms: a run failed\n";
        return 1;
    }
    const double oursMs = peertiming::median(oursTimes);
    const double peerMs = peertiming::median(peerTimes);
    out << "recording: " << seconds << " s, two AAC 48 kHz tracks, " << QFileInfo(input).size()
        << " bytes; runs: " << runs << "\n";
    out << "ours (loadAudioWaveforms, 220 buckets): " << QString::number(oursMs, 'f', 1) << " ms median\n";
    out << "peer (ffmpeg, both tracks to mono 8000 Hz f32le): " << QString::number(peerMs, 'f', 1)
        << " ms median\n";
    out << "ratio ours/peer: " << QString::number(oursMs / peerMs, 'f', 3) << "\n";
    return 0;
}

} // namespace

BRIMORA_BENCH(audioWaveforms, "the waveforms of a 1-hour two-track recording against ffmpeg decoding both tracks",
              audioWaveforms);
