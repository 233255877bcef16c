// audioWaveforms: the timeline waveforms (220 buckets) of a generated one-hour
// recording with two AAC tracks, against one ffmpeg run decoding both tracks of
// the same file to mono 8000 Hz floats.
// timelineWaveforms: the timeline's waveform lane of the same recording, loaded
// and painted at 1200 × 36, against one ffmpeg run drawing both tracks as pictures.

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "video/editor/TimelineDrawing.h"
#include "video/editor/VideoStudioEditorView.h"
#include "video/engine/RecordingAnalysis.h"

#include <QImage>
#include <QPainter>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// A small picture and two sound tracks (a tone and noise), as a screen recording with a microphone has.
bool makeRecording(const QString& path, qint64 seconds)
{
    // The same length ends each of the three source descriptions, so the picture and both tracks
    // last equally long.
    const QString length = QString::number(seconds);
    // The map order fixes the track order: the tone becomes the first audio track, 0:a:0, and the
    // noise the second, 0:a:1. One frame a second at 320x180 keeps the video part cheap to make
    // and to read past.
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

// The generated recording of --seconds (an hour unless given) in a folder of its own.
struct BenchRecording {
    // Removes the folder when the struct goes, so input and the files the benches put beside it
    // exist only as long as the BenchRecording does.
    QTemporaryDir dir;
    QString input;
    qint64 seconds = 0;

    // Must succeed before input is used. The folder is checked first, so ffmpeg is not started
    // without a place to write; bench only names the caller in the error message.
    bool make(const QStringList& arguments, const char* bench)
    {
        seconds = peertiming::numberAfter(arguments, QStringLiteral("--seconds"), 3600);
        input = dir.filePath(QStringLiteral("recording.mp4"));
        if (dir.isValid() && makeRecording(input, seconds))
            return true;
        QTextStream(stderr) << bench << ": could not generate the recording (is ffmpeg installed?)\n";
        return false;
    }
};

// Takes medians in milliseconds and expects a peer time above 0. Below 1 means ours is faster: 500
// ms against 2000 ms prints 0.250.
void reportRatio(QTextStream& out, const QString& ours, double oursMs, const QString& peer, double peerMs)
{
    out << "ours (" << ours << "): " << QString::number(oursMs, 'f', 1) << " ms median\n";
    out << "peer (" << peer << "): " << QString::number(peerMs, 'f', 1) << " ms median\n";
    out << "ratio ours/peer: " << QString::number(oursMs / peerMs, 'f', 3) << "\n";
}

// Makes the recording once, outside the timing, then times all of our runs and after them all of
// the peer's on the same file. Unlike timelineWaveforms it stops at the bucket values and paints
// nothing.
int audioWaveforms(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int runs = peertiming::runsFrom(arguments, 3);
    BenchRecording recording;
    if (!recording.make(arguments, "audioWaveforms"))
        return 1;
    const QString input = recording.input;
    const qint64 seconds = recording.seconds;
    QTemporaryDir& dir = recording.dir;
    // result() is taken inside the timed function, so the whole load counts and not just its
    // start. Both tracks must have exactly 220 buckets, or the run counts as failed; a track that
    // could not be read would otherwise make ours look fast.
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
    // One command with two outputs: the options before each file name apply to that file alone,
    // which is why the mono, rate and format options appear twice. At 8000 samples of 4 bytes a
    // second, an hour gives about 115 MB per track.
    const QStringList peerCommand{QStringLiteral("-v"),      QStringLiteral("error"),  QStringLiteral("-y"),
                                  QStringLiteral("-i"),      input,                    QStringLiteral("-map"),
                                  QStringLiteral("0:a:0"),   QStringLiteral("-ac"),    QStringLiteral("1"),
                                  QStringLiteral("-ar"),     QStringLiteral("8000"),   QStringLiteral("-f"),
                                  QStringLiteral("f32le"),   a,                        QStringLiteral("-map"),
                                  QStringLiteral("0:a:1"),   QStringLiteral("-ac"),    QStringLiteral("1"),
                                  QStringLiteral("-ar"),     QStringLiteral("8000"),   QStringLiteral("-f"),
                                  QStringLiteral("f32le"),   b};
    // The old outputs are removed first, so each run creates its files anew and does not overwrite
    // those of the run before.
    const auto peerTimes = peertiming::timed(runs, [&] {
        QFile::remove(a);
        QFile::remove(b);
        return peertiming::runPeer(QStringLiteral("ffmpeg"), peerCommand).has_value();
    });
    // A failed run leaves its list empty, and a median needs at least one time.
    if (oursTimes.empty() || peerTimes.empty()) {
        err << "audioWaveforms: a run failed\n";
        return 1;
    }
    const double oursMs = peertiming::median(oursTimes);
    const double peerMs = peertiming::median(peerTimes);
    out << "recording: " << seconds << " s, two AAC 48 kHz tracks, " << QFileInfo(input).size()
        << " bytes; runs: " << runs << "\n";
    reportRatio(out, QStringLiteral("loadAudioWaveforms, 220 buckets"), oursMs,
                QStringLiteral("ffmpeg, both tracks to mono 8000 Hz f32le"), peerMs);
    return 0;
}

// Follows the same course as audioWaveforms, but each of our runs goes on from the loaded buckets
// to a painted image, as the peer's goes on to pictures. The bucket count comes from the editor
// view, so the bench follows the editor if that changes.
int timelineWaveforms(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int runs = peertiming::runsFrom(arguments, 3);
    BenchRecording recording;
    if (!recording.make(arguments, "timelineWaveforms"))
        return 1;
    // The peer's filter below spells out the same 1200x36; change both together, or the two sides
    // draw different sizes.
    const QSize lane(1200, 36);
    const auto oursTimes = peertiming::timed(runs, [&] {
        const AudioWaveforms waveforms =
            loadAudioWaveforms(recording.input, VideoStudioEditorView::waveformBucketCount).result();
        // Only emptiness is checked here, since the count is the editor's own choice.
        if (waveforms.system.isEmpty() || waveforms.mic.isEmpty()) {
            err << "timelineWaveforms: a track gave no waveform\n";
            return false;
        }
        // A fresh image per run, so allocating and clearing it is part of our time. It is declared
        // before the painter, which therefore ends before the image is destroyed.
        QImage image(lane, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        TimelineDrawing::paintWaveforms(painter, lane, waveforms.system, waveforms.mic, QColor(175, 82, 222),
                                        QColor(50, 173, 230));
        return true;
    });
    const QString a = recording.dir.filePath(QStringLiteral("a.png"));
    const QString b = recording.dir.filePath(QStringLiteral("b.png"));
    // The filter graph draws each track to a labelled stream, [a] and [b], and each label is
    // mapped to its own file. A single frame is written per output because the filter yields one
    // picture for the whole track.
    const QStringList peerCommand{
        QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), recording.input,
        QStringLiteral("-filter_complex"),
        QStringLiteral("[0:a:0]showwavespic=s=1200x36[a];[0:a:1]showwavespic=s=1200x36[b]"),
        QStringLiteral("-map"), QStringLiteral("[a]"), QStringLiteral("-frames:v"), QStringLiteral("1"), a,
        QStringLiteral("-map"), QStringLiteral("[b]"), QStringLiteral("-frames:v"), QStringLiteral("1"), b};
    // With the old pictures removed, finding b afterwards shows that this run wrote it and not an
    // earlier one.
    const auto peerTimes = peertiming::timed(runs, [&] {
        QFile::remove(a);
        QFile::remove(b);
        return peertiming::runPeer(QStringLiteral("ffmpeg"), peerCommand).has_value() && QFile::exists(b);
    });
    // Either side failing ends the bench before a ratio is printed, so no figure rests on one side
    // alone.
    if (oursTimes.empty() || peerTimes.empty()) {
        err << "timelineWaveforms: a run failed\n";
        return 1;
    }
    out << "recording: " << recording.seconds << " s, two AAC 48 kHz tracks; lane 1200 x 36; runs: " << runs << "\n";
    reportRatio(out, QStringLiteral("loadAudioWaveforms, 220 buckets, both painted"), peertiming::median(oursTimes),
                QStringLiteral("ffmpeg showwavespic of both tracks"), peertiming::median(peerTimes));
    return 0;
}

} // namespace

// The hour named in the description is the default; --seconds changes the length, and the report
// prints the length really used.
BRIMORA_BENCH(audioWaveforms, "the waveforms of a 1-hour two-track recording against ffmpeg decoding both tracks",
              audioWaveforms);
// Generates its own recording, so it can run with or without audioWaveforms, at the cost of
// encoding the file again.
BRIMORA_BENCH(timelineWaveforms, "the timeline's waveform lane of a 1-hour two-track recording against ffmpeg drawing both tracks",
              timelineWaveforms);
