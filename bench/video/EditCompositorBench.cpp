// editCompositor: 600 frames of a generated 1080p30 H.264 movie decoded and composed
// by the edit compositor (padded canvas, a zoom, a caption and key caps), without
// encoding, against ffmpeg decoding the same movie through a filter graph (a
// blurred region, scale, pad and drawtext) into the null muxer.
#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "video/engine/EditComposition.h"
#include "video/engine/EditCompositor.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>

namespace {

using namespace peertiming;

// The fixture's rate, the export rate of the project and the grid of requested times all use this
// value, so requested frame i falls on source frame i.
constexpr int kFrameRate = 30;

VideoEditProject benchProject(double seconds)
{
    VideoEditProject project(seconds);
    project.exportSettings.resolution = VideoExportSettings::Resolution::p1080;
    project.exportSettings.fps = kFrameRate;
    // For the default 600 frames seconds is 20, so the two times given here are 1 and 19. A movie
    // of two seconds or less would leave no span between them.
    project.zoomSegments = {ZoomSegment{QUuid::createUuid(), 1, seconds - 1, 1.6, 0.3, 0.4, false}};
    // The caption spans the whole movie, so text is part of the work in each frame, as drawtext is
    // on the peer's side.
    project.captions = {CaptionCue{QUuid::createUuid(), 0, seconds, QStringLiteral("Composing frames")}};
    return project;
}

RecordingMetadata benchMetadata(double seconds)
{
    RecordingMetadata metadata;
    // One shortcut every two seconds from 0.5 on: a 20-second movie gets ten, the last at 18.5.
    for (double t = 0.5; t < seconds; t += 2)
        metadata.shortcuts.append(RecordedShortcut{t, {QStringLiteral("Ctrl"), QStringLiteral("Shift"), QStringLiteral("P")}});
    return metadata;
}

int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int runs = runsFrom(arguments, 3);
    const int frames = int(numberAfter(arguments, QStringLiteral("--frames"), 600));
    // The length follows from the frame count: 600 frames at 30 a second give 20 seconds, for the
    // movie as well as for the project.
    const double seconds = double(frames) / kFrameRate;

    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("screen.mp4"));
    // With -g 60 at 30 frames a second, keyframes are at most two seconds apart.
    if (!runPeer(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc2=size=1920x1080:rate=%1:duration=%2").arg(kFrameRate).arg(seconds),
                  QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                  QStringLiteral("veryfast"), QStringLiteral("-g"), QStringLiteral("60"), movie})) {
        err << "ffmpeg could not make the fixture\n";
        return 2;
    }

    // Built once, outside the timed part. The runs below share this composition, but each opens a
    // pump of its own on it.
    const auto built = buildEditComposition(movie, std::nullopt, benchMetadata(seconds), benchProject(seconds));
    if (!built) {
        err << "the composition failed: " << built.error().userFacingMessage() << "\n";
        return 1;
    }
    // Times start at 0 and stay below the movie's length: the last of 600 is 599 / 30, about 19.97
    // s.
    QList<double> times;
    for (int i = 0; i < frames; ++i)
        times.append(double(i) / kFrameRate);
    // Opening the pump is inside the timed part, just as the peer's time includes starting ffmpeg
    // and opening the movie.
    const auto oursMs = timed(runs, [&] {
        auto pump = EditFramePump::open(*built);
        if (!pump)
            return false;
        int delivered = 0;
        // The callback ignores the image and only counts. It returns true on each call, because
        // the counter is at least 1 after the increment.
        const auto rendered = (*pump)->renderFrames(times, [&](double, const QImage&) { return ++delivered > 0; });
        // A run passes only if exactly the requested number of frames arrived. Otherwise the rates
        // below, which divide by frames, would credit work that was not done.
        return rendered.has_value() && delivered == frames;
    });

    // The blurred crop is laid back at 240:180, where it was taken. The scaled picture is centred
    // on the canvas: 67 + 1786 + 67 = 1920 across and 38 + 1004 + 38 = 1080 down.
    const QString graph = QStringLiteral(
        "[0:v]split[a][b];[b]crop=640:96:240:180,gblur=sigma=20[blur];[a][blur]overlay=240:180,"
        "scale=1786:1004,pad=1920:1080:67:38:color=0x3366cc,drawtext=text='Composing frames':fontsize=40:"
        "fontcolor=white:box=1:boxcolor=black@0.7:x=(w-tw)/2:y=h-th-70");
    const auto peerMs = timed(runs, [&] {
        return runPeer(QStringLiteral("ffmpeg"),
                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), movie,
                        QStringLiteral("-filter_complex"), graph, QStringLiteral("-f"), QStringLiteral("null"),
                        QStringLiteral("-")})
            .has_value();
    });
    // An empty list of timings stands for a failed side, and stopping here keeps median from being
    // asked about no values.
    if (oursMs.empty() || peerMs.empty()) {
        err << "a run failed\n";
        return 1;
    }
    // Milliseconds become seconds first: 600 frames in 2000 ms give 300 frames a second.
    const double oursFps = frames / (median(oursMs) / 1000);
    const double peerFps = frames / (median(peerMs) / 1000);
    out << "editCompositor: " << frames << " frames of 1920x1080 onto a " << built->renderSize.width() << "x"
        << built->renderSize.height() << " canvas, " << runs << " runs, medians\n";
    out << QStringLiteral("  ours  decode and compose, no encoding   %1 ms  %2 frames/s\n")
               .arg(median(oursMs), 9, 'f', 1)
               .arg(oursFps, 7, 'f', 1);
    out << QStringLiteral("  peer  ffmpeg -filter_complex -f null  %1 ms  %2 frames/s\n")
               .arg(median(peerMs), 9, 'f', 1)
               .arg(peerFps, 7, 'f', 1);
    // This ratio compares rates, not times, so here a value above 1 means the edit compositor is
    // the faster side.
    out << QStringLiteral("  ratio of frame rates ours/peer: %1\n").arg(oursFps / peerFps, 0, 'f', 3);
    return 0;
}

} // namespace

BRIMORA_BENCH(editCompositor,
              "600 frames of a 1080p movie composed with canvas, zoom, caption and key caps against an ffmpeg "
              "filter graph into the null muxer",
              run);
