// autoBlurScan: the editor's auto-blur scan of the frame at the playhead (frame
// grab, text recognition, sensitive-text and face detection) of a generated
// 1280 × 720 recording showing an e-mail address, against ffmpeg grabbing the
// same frame to a PNG followed by tesseract reading it.

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "video/engine/RecordingAnalysis.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const QString kFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

bool makeRecording(const QString& path, qint64 seconds)
{
    const QString line = QStringLiteral("drawtext=fontfile=%1:fontsize=40:fontcolor=black:x=80:y=%2:text=%3");
    const QString page = QStringLiteral("color=c=white:s=1280x720:r=30:d=%1,").arg(seconds)
        + line.arg(kFont).arg(160).arg(QStringLiteral("Contact alice@example.com for access"))
        + QLatin1Char(',') + line.arg(kFont).arg(320).arg(QStringLiteral("Quarterly report draft page 3"))
        + QLatin1Char(',') + line.arg(kFont).arg(480).arg(QStringLiteral("Server 192.168.10.24 is up"));
    return peertiming::runPeer(QStringLiteral("ffmpeg"),
                               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), page,
                                QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                                QStringLiteral("-g"), QStringLiteral("300"), path})
        .has_value();
}

int autoBlurScan(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int runs = peertiming::runsFrom(arguments, 5);
    const qint64 seconds = peertiming::numberAfter(arguments, QStringLiteral("--seconds"), 60);
    // Between key frames, so both sides decode from the one before.
    const double at = seconds * 0.55;
    // tesseract's own OpenMP threads cost far more than they gain on one page;
    // the engine keeps to one thread, and the peer is given the same.
    qputenv("OMP_THREAD_LIMIT", "1");
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("recording.mp4"));
    if (!dir.isValid() || !makeRecording(input, seconds)) {
        err << "autoBlurScan: could not generate the recording (is ffmpeg installed?)\n";
        return 1;
    }
    qsizetype masks = 0;
    const auto ours = [&] {
        masks = scanFrameForPrivacyMasks(input, at, double(seconds)).result().size();
        return masks > 0;
    };
    const QString frame = dir.filePath(QStringLiteral("frame.png"));
    const auto peer = [&] {
        QFile::remove(frame);
        return peertiming::runPeer(QStringLiteral("ffmpeg"),
                                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                    QStringLiteral("-ss"), QString::number(at), QStringLiteral("-i"), input,
                                    QStringLiteral("-frames:v"), QStringLiteral("1"), frame})
                   .has_value()
            && peertiming::runPeer(QStringLiteral("tesseract"), {frame, QStringLiteral("stdout")}).has_value();
    };
    const peertiming::Rounds rounds = peertiming::interleaved(runs, ours, peer);
    out << "recording: " << seconds << " s, 1280 x 720, 30 frames/s H.264 (key frame every 10 s), scan at " << at
        << " s; masks found: " << masks << "; rounds: " << runs << "\n";
    return peertiming::printRounds(out, rounds,
                                   QStringLiteral("scanFrameForPrivacyMasks: frame grab, recognition, detection"),
                                   QStringLiteral("ffmpeg -ss T -i in -frames:v 1 frame.png; tesseract frame.png stdout"))
        ? 0
        : 1;
}

} // namespace

BRIMORA_BENCH(autoBlurScan, "the editor's auto-blur scan at the playhead against ffmpeg's frame grab and tesseract",
              autoBlurScan);
