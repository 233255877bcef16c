// cameraCornerFrame: the Studio Editor, a generated recording with its camera
// movie, from a change of the camera corner to the preview frame showing the
// bubble in the new corner (the editor's 0.3 s pause, the rebuild of the
// composition and the composed frame at the playhead), against ffmpeg composing
// that one frame from the same two files (-ss T, overlay, -frames:v 1).
#include "BenchRegistry.h"
#include "OnDisplay.h"
#include "PeerTiming.h"
#include "ServeEventsUntil.h"

#include "framework/movie/PreviewPlayer.h"
#include "services/purge/TimerPurgeScheduler.h"
#include "video/editor/VideoStudioEditorView.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

using namespace peertiming;

// Both ten-second fixtures cover this time. The editor seeks to it once, before the timed changes,
// and ffmpeg gets the same value through -ss, so both sides compose the same moment.
constexpr double cameraCornerTime = 4.0;

// The corner whose quarter of the frame holds most of the camera's red.
std::optional<CameraCorner> redCorner(const QImage& frame)
{
    // An empty optional never equals a corner, so the polling lambdas below simply keep waiting
    // while the player has no frame yet.
    if (frame.isNull())
        return std::nullopt;
    // RGB32 stores one QRgb per pixel, which is what makes the cast of each scan line below valid
    // whatever format the player delivers.
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
    int counts[4] = {};
    // Rows and columns are both taken in steps of two, so a quarter of the pixels is read. This
    // runs inside the timed wait, where its cost counts as ours.
    for (int y = 0; y < rgb.height(); y += 2) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); x += 2) {
            const QRgb px = line[x];
            // The limits leave room for the colour shift of the yuv420p encoding, yet the gray of
            // the recording fails the test on red alone. The index adds 2 for the lower half and 1
            // for the right half: in a 1280x720 frame the pixel at x 1000, y 100 counts for
            // quarter 1, the top right.
            if (qRed(px) > 180 && qGreen(px) < 80 && qBlue(px) < 80)
                ++counts[(y < rgb.height() / 2 ? 0 : 2) + (x < rgb.width() / 2 ? 0 : 1)];
        }
    }
    // On a tie max_element returns the first quarter, so equal counts go to the one with the lower
    // index.
    const int best = int(std::max_element(std::begin(counts), std::end(counts)) - std::begin(counts));
    // Fewer than 20 sampled hits, about 80 red pixels of the frame, count as no bubble, so a few
    // stray pixels do not name a corner.
    if (counts[best] < 20)
        return std::nullopt;
    // The order must match the index computed in the loop: top before bottom, and left before
    // right within each.
    constexpr CameraCorner byQuarter[] = {CameraCorner::topLeft, CameraCorner::topRight, CameraCorner::bottomLeft,
                                          CameraCorner::bottomRight};
    return byQuarter[best];
}

int cameraCornerFrameRun(const QStringList& arguments)
{
    // When a code comes back it is the result of the whole bench, and nothing below runs in this
    // process.
    if (const std::optional<int> code = rerunWithWidgets(QStringLiteral("cameraCornerFrame"), arguments))
        return *code;
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int runs = runsFrom(arguments, 10);

    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("screen.mov"));
    const QString camera = dir.filePath(QStringLiteral("screen-camera.mov"));
    // Encodes a synthetic lavfi source to the given path and tells only whether runPeer returned a
    // value.
    const auto make = [](const QString& source, const QString& path) {
        return runPeer(QStringLiteral("ffmpeg"),
                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                        QStringLiteral("lavfi"), QStringLiteral("-i"), source, QStringLiteral("-c:v"),
                        QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path})
            .has_value();
    };
    // The recording is plain gray and the camera plain red, so redCorner can find the bubble by
    // colour alone. A fixture failure exits with 2, while the failures after this point exit with
    // 1.
    if (!make(QStringLiteral("color=c=gray:s=1280x720:r=30:d=10"), movie)
        || !make(QStringLiteral("color=c=red:s=480x480:r=30:d=10"), camera)) {
        err << "ffmpeg could not make the fixtures\n";
        return 2;
    }

    // Declared before the editor that is constructed with it, so it is destroyed after the editor.
    TimerPurgeScheduler scheduler;
    VideoStudioEditorView editor(QUrl::fromLocalFile(movie), scheduler);
    if (!serveEventsUntil([&] { return editor.document().isLoaded(); })) {
        err << "the editor did not load the recording\n";
        return 1;
    }
    // A plain canvas: the frame is the recording, so only the bubble is red.
    VideoEditProject start = editor.document().project();
    start.background.fill = ScreenshotStyle::Fill::plain();
    // The timed cycle begins at the top left and ends at the bottom right. Starting here makes the
    // first run a real move, as it also is when the cycle wraps around.
    start.cameraStyle.corner = CameraCorner::bottomRight;
    // The preview of this project: the build started after the change, as an older one is dropped once it starts.
    bool started = false, replaced = false;
    QObject::connect(&editor, &VideoStudioEditorView::rebuildStarted, &editor, [&] { started = true; });
    // Copies started instead of setting true: a preview replaced before the new build has begun
    // leaves the flag false. Both connections are made before setProject, so neither signal can be
    // missed.
    QObject::connect(&editor, &VideoStudioEditorView::previewReplaced, &editor, [&] { replaced = started; });
    editor.document().setProject(start);
    if (!serveEventsUntil([&] { return replaced; })) {
        err << "the preview was not rebuilt\n";
        return 1;
    }
    editor.seekToSourceTime(cameraCornerTime);
    // Waiting for the bubble in its starting corner keeps the seek and the first composed frame
    // out of the first timed run.
    if (!serveEventsUntil([&] { return redCorner(editor.player().currentFrame()) == CameraCorner::bottomRight; })) {
        err << "the preview never showed the bubble\n";
        return 1;
    }
    // Read once a frame is known to exist. The peer scales to this size, so both sides compose the
    // same number of pixels.
    const QSize frameSize = editor.player().currentFrame().size();

    constexpr CameraCorner cycle[] = {CameraCorner::topLeft, CameraCorner::topRight, CameraCorner::bottomLeft,
                                      CameraCorner::bottomRight};
    std::vector<double> oursMs;
    for (int run = 0; run < runs; ++run) {
        const CameraCorner corner = cycle[run % 4];
        // Starts from the document's current project, so the corner is the only thing that differs
        // from the previous run.
        VideoEditProject moved = editor.document().project();
        moved.cameraStyle.corner = corner;
        QElapsedTimer clock;
        // Started before setProject, so the editor's pause is part of the measured time and has to
        // be subtracted again in the report.
        clock.start();
        editor.document().setProject(moved);
        // The end of the measurement is read from the pixels of the current frame and not from a
        // signal, so a rebuilt preview that still shows the old corner does not stop the clock.
        if (!serveEventsUntil([&] { return redCorner(editor.player().currentFrame()) == corner; })) {
            err << "the moved bubble never showed\n";
            return 1;
        }
        oursMs.push_back(clock.nsecsElapsed() / 1e6);
    }

    // The same frame by ffmpeg: the bubble scaled to the editor's side and placed in the corner.
    const int side = int(std::round(std::min(frameSize.width(), frameSize.height()) * 0.22));
    // For a 1280x720 frame the side is 720 * 0.22 = 158.4, rounded to 158, and the margin 720 *
    // 0.03 = 21.6, rounded to 22. The minimum of 18 takes over when the shorter side is below 600.
    const int margin = int(std::round(std::max(std::min(frameSize.width(), frameSize.height()) * 0.03, 18.0)));
    std::vector<double> peerMs;
    for (int run = 0; run < runs; ++run) {
        const CameraCorner corner = cycle[run % 4];
        // In ffmpeg's overlay W and H are the size of the base picture and w and h that of the
        // bubble, so W-w-22 leaves 22 pixels free at the right edge.
        const QString x = isLeft(corner) ? QString::number(margin) : QStringLiteral("W-w-%1").arg(margin);
        const QString y = isTop(corner) ? QString::number(margin) : QStringLiteral("H-h-%1").arg(margin);
        const QString t = QString::number(cameraCornerTime, 'f', 3);
        QElapsedTimer clock;
        clock.start();
        // Each -ss stands before its own -i, so both inputs are sought separately before decoding.
        // In the filter %3 occurs twice, and a single arg(side) fills both and keeps the bubble
        // square.
        if (!runPeer(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ss"), t, QStringLiteral("-i"),
                      movie, QStringLiteral("-ss"), t, QStringLiteral("-i"), camera, QStringLiteral("-filter_complex"),
                      QStringLiteral("[0:v]scale=%1:%2[s];[1:v]scale=%3:%3[c];[s][c]overlay=%4:%5")
                          .arg(frameSize.width())
                          .arg(frameSize.height())
                          .arg(side)
                          .arg(x, y),
                      QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("null"),
                      QStringLiteral("-")})) {
            err << "the peer failed\n";
            return 1;
        }
        peerMs.push_back(clock.nsecsElapsed() / 1e6);
    }

    out << "cameraCornerFrame: a 1280x720 recording with a 480x480 camera movie, previewed at " << frameSize.width()
        << "x" << frameSize.height() << ", the corner changed " << runs << " times at " << cameraCornerTime << " s\n";
    out << QStringLiteral("  ours  change to the moved bubble on screen   median %1 ms (of which the editor's pause %2 ms)\n")
               .arg(median(oursMs), 0, 'f', 1)
               .arg(VideoStudioEditorView::debounceMs);
    out << QStringLiteral("  peer  ffmpeg -ss T, overlay, -frames:v 1     median %1 ms\n").arg(median(peerMs), 0, 'f', 1);
    out << QStringLiteral("  ratio ours/peer (median): %1\n").arg(median(oursMs) / median(peerMs), 0, 'f', 3);
    // The pause is taken off the median, not off each run, which gives the same result for a
    // constant: a median of 380 ms with a pause of 300 ms leaves 80 ms to compare.
    out << QStringLiteral("  ratio ours without the pause/peer (median): %1\n")
               .arg((median(oursMs) - VideoStudioEditorView::debounceMs) / median(peerMs), 0, 'f', 3);
    return 0;
}

} // namespace

BRIMORA_BENCH(cameraCornerFrame,
              "the Studio Editor: from a change of the camera corner to the preview frame with the moved bubble, "
              "against ffmpeg composing that frame from the same recording and camera movies",
              cameraCornerFrameRun);
