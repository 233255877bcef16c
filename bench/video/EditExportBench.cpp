// editExport: the movie export of an edit (a generated 120-second 1080p60 movie on
// its padded gradient canvas, H.264 CRF 18 "medium" and AAC) against an ffmpeg
// command that pads and overlays the same movie on a gradient with the same
// encoder settings; then the GIF export of a 60-second movie against ffmpeg's
// palettegen/paletteuse at the same size and frame rate.
#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "video/engine/EditComposition.h"
#include "video/engine/EditExport.h"
#include "video/engine/RenderScene.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>

namespace {

using namespace peertiming;

// Writes a test picture with a 440 Hz tone of the same length, so that the exports have sound to
// encode too. At 60 frames a second -g 120 puts keyframes at most two seconds apart.
bool makeMovie(const QString& path, int seconds, int rate)
{
    return runPeer(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                    QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("testsrc2=size=1920x1080:rate=%1:duration=%2").arg(rate).arg(seconds),
                    QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds),
                    QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                    QStringLiteral("veryfast"), QStringLiteral("-g"), QStringLiteral("120"), QStringLiteral("-c:a"),
                    QStringLiteral("aac"), path})
        .has_value();
}

// The times are medians over the runs, while the sizes are read from the output files once all
// runs are over.
struct Timing {
    double oursMs = 0;
    double peerMs = 0;
    qint64 oursBytes = 0;
    qint64 peerBytes = 0;
};

// Runs our export first and then the peer, the same number of times, each side writing to one
// fixed path. The result is empty when either side has no timings, and the caller reports that as
// a failed run.
std::optional<Timing> compare(int runs, const QString& movie, const VideoEditProject& project, const QString& ours,
                              const QStringList& peerArguments, const QString& peerOutput)
{
    QTextStream err(stderr);
    const auto oursMs = timed(runs, [&] {
        // The two empty optionals leave out what the callers do not have, and the last argument is
        // default-constructed. An error is printed here, since only success or failure leaves the
        // lambda.
        const auto exported = exportEditedVideo(movie, std::nullopt, std::nullopt, project, ours, {});
        if (!exported)
            err << exported.error().userFacingMessage() << "\n";
        return exported.has_value();
    });
    const auto peerMs = timed(runs, [&] {
        // Deleting the previous output means that the size read later belongs to a file the latest
        // run has written.
        QFile::remove(peerOutput);
        return runPeer(QStringLiteral("ffmpeg"), peerArguments).has_value();
    });
    if (oursMs.empty() || peerMs.empty())
        return std::nullopt;
    // Reached only when both lists hold values, so the medians are defined. The byte counts
    // describe the last run's files.
    return Timing{median(oursMs), median(peerMs), QFileInfo(ours).size(), QFileInfo(peerOutput).size()};
}

// The negative field width of 44 pads the labels on the right, which keeps the columns of both
// lines aligned for labels of up to 44 characters.
void print(QTextStream& out, const QString& oursLabel, const QString& peerLabel, const Timing& t)
{
    out << QStringLiteral("  ours  %1  %2 ms  %3 bytes\n").arg(oursLabel, -44).arg(t.oursMs, 9, 'f', 1).arg(t.oursBytes);
    out << QStringLiteral("  peer  %1  %2 ms  %3 bytes\n").arg(peerLabel, -44).arg(t.peerMs, 9, 'f', 1).arg(t.peerBytes);
    out << QStringLiteral("  ratio ours/peer: %1\n").arg(t.oursMs / t.peerMs, 0, 'f', 3);
}

int editExport(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int runs = runsFrom(arguments, 1);
    const int seconds = int(numberAfter(arguments, QStringLiteral("--seconds"), 120));
    const int gifSeconds = int(numberAfter(arguments, QStringLiteral("--gif-seconds"), 60));
    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("screen.mp4"));
    const QString gifMovie = dir.filePath(QStringLiteral("gif-screen.mp4"));
    // The directory is checked first, and the short circuit then keeps ffmpeg from being started
    // without a place to write to.
    if (!dir.isValid() || !makeMovie(movie, seconds, 60) || !makeMovie(gifMovie, gifSeconds, 60)) {
        err << "editExport: ffmpeg could not make the fixtures\n";
        return 2;
    }

    // The canvas and where the recording sits on it, for the peer's pad and overlay.
    VideoEditProject project(seconds);
    // This composition is built only to learn the canvas size and the place of the recording. The
    // export in compare receives the project itself and is timed on its own.
    const auto built = buildEditComposition(movie, std::nullopt, std::nullopt, project);
    if (!built) {
        err << "editExport: " << built.error().userFacingMessage() << "\n";
        return 1;
    }
    // A reference into built, which lives to the end of the function. front() relies on the
    // composition having at least one instruction.
    const RenderScene& scene = *built->videoComposition.instructions.front().scene;
    const QSize canvas = built->renderSize;
    // Rounded to whole pixels, since these numbers go into ffmpeg's scale and overlay as integers.
    const QRect video = scene.videoRectInCanvas.toRect();
    // The scene measures y from the bottom edge and ffmpeg from the top, so the offset is turned
    // round: on a canvas 1080 high, a recording 1004 high at y 20 is overlaid at 1080 - 20 - 1004
    // = 56. The gradient, input 1, is the base and the recording lies on top.
    const QString graph =
        QStringLiteral("[0:v]scale=%1:%2[v];[1:v][v]overlay=%3:%4:shortest=1")
            .arg(video.width())
            .arg(video.height())
            .arg(video.x())
            .arg(canvas.height() - video.y() - video.height());
    const QString peerMovie = dir.filePath(QStringLiteral("peer.mp4"));
    // The overlay's output has no label, so ffmpeg adds it to the file by itself. The sound is not
    // part of the graph and needs its own -map.
    const QStringList moviePeer = {
        QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), movie,
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("gradients=s=%1x%2:c0=0x1e3a8a:c1=0x7c3aed:rate=60:duration=%3")
            .arg(canvas.width())
            .arg(canvas.height())
            .arg(seconds),
        QStringLiteral("-filter_complex"), graph, QStringLiteral("-map"), QStringLiteral("0:a"),
        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-crf"), QStringLiteral("18"),
        QStringLiteral("-preset"), QStringLiteral("medium"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
        QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-movflags"), QStringLiteral("+faststart"),
        peerMovie};
    const auto movieTiming =
        compare(runs, movie, project, dir.filePath(QStringLiteral("ours.mp4")), moviePeer, peerMovie);

    VideoEditProject gifProject(gifSeconds);
    gifProject.exportSettings.format = VideoExportSettings::Format::gif;
    // A copy only for measuring the canvas. The 15 frames a second are set here and not in
    // gifProject, which is what the export gets.
    VideoEditProject gifCanvasProject = gifProject;
    gifCanvasProject.exportSettings.fps = 15;
    EditCompositionCaps caps;
    // These limits apply to the composition that supplies the peer's size. The peer then scales
    // its frames to the resulting renderSize.
    caps.maxRenderHeight = 480;
    caps.maxRenderWidth = 720;
    const auto gifBuilt = buildEditComposition(gifMovie, std::nullopt, std::nullopt, gifCanvasProject, caps);
    if (!gifBuilt) {
        err << "editExport: " << gifBuilt.error().userFacingMessage() << "\n";
        return 1;
    }
    // The peer takes its frame rate from the same duration-based timing, so it does not win or
    // lose time through a different number of frames.
    const GifTiming timing = GifTiming::of(gifBuilt->duration);
    const QString peerGif = dir.filePath(QStringLiteral("peer.gif"));
    // The picture is split because palettegen and paletteuse both read it. stats_mode=single
    // together with new=1 makes and applies a new palette for each frame. frameCap limits the
    // number of frames, and -loop 0 repeats the GIF without end.
    const QStringList gifPeer = {
        QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), gifMovie,
        QStringLiteral("-vf"),
        QStringLiteral("fps=%1,scale=%2:%3,split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1")
            .arg(timing.frameRate)
            .arg(gifBuilt->renderSize.width())
            .arg(gifBuilt->renderSize.height()),
        QStringLiteral("-frames:v"), QString::number(GifTiming::frameCap), QStringLiteral("-loop"),
        QStringLiteral("0"), peerGif};
    // The GIF pair is timed even if the movie pair has failed. Both results are checked together
    // below, before either is dereferenced.
    const auto gifTiming =
        compare(runs, gifMovie, gifProject, dir.filePath(QStringLiteral("ours.gif")), gifPeer, peerGif);

    if (!movieTiming || !gifTiming) {
        err << "editExport: a run failed\n";
        return 1;
    }
    out << "editExport: " << seconds << " s 1920x1080 60 fps movie onto a " << canvas.width() << "x"
        << canvas.height() << " canvas; runs: " << runs << ", medians\n";
    // The ratio that print adds is one of times, so below 1 means our export took less time than
    // ffmpeg.
    print(out, QStringLiteral("movie export, H.264 CRF 18 medium + AAC"),
          QStringLiteral("ffmpeg gradient + overlay, same x264 settings"), *movieTiming);
    out << "GIF: " << gifSeconds << " s movie, " << gifBuilt->renderSize.width() << "x"
        << gifBuilt->renderSize.height() << " at " << timing.frameRate << " frames/s\n";
    print(out, QStringLiteral("GIF export, a palette per frame"),
          QStringLiteral("ffmpeg palettegen/paletteuse stats_mode=single"), *gifTiming);
    return 0;
}

} // namespace

BRIMORA_BENCH(editExport,
              "a 120 s 1080p60 edit exported as a padded movie, and a 60 s one as a GIF, against ffmpeg commands "
              "that pad and overlay, and palettegen/paletteuse",
              editExport);
