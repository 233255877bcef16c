// editorSeek: the Studio Editor's preview of a generated 1080p30 recording, from
// opening to its first frame, then 100 random exact seeks through the preview
// player (each decoded and composed at its time), against `ffmpeg -ss T -i movie
// -frames:v 1` at the same times.
#include "BenchRegistry.h"
#include "PeerTiming.h"
#include "MovieFrames.h"
#include "ServeEventsUntil.h"

#include "framework/movie/PreviewPlayer.h"
#include "video/editor/EditPreviewItem.h"
#include "video/editor/VideoStudioEditorView.h"
#include "video/engine/EditComposition.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

using namespace peertiming;

int editorSeekRun(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int seeks = int(numberAfter(arguments, QStringLiteral("--seeks"), 100));
    const int seconds = int(numberAfter(arguments, QStringLiteral("--seconds"), 60));

    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("screen.mp4"));
    if (!makeTestMovie1080p(movie, seconds)) {
        err << "ffmpeg could not make the fixture\n";
        return 2;
    }

    // Started after the fixture is made and before the composition is built, so the opening time
    // covers building it, opening the item and composing the first frame.
    QElapsedTimer opening;
    opening.start();
    // The caps are the editor's own preview limits, with the second one left empty. Without them
    // the bench would compose larger frames than the editor previews.
    const EditCompositionCaps caps{VideoStudioEditorView::maxPreviewHeight, std::nullopt,
                                   VideoStudioEditorView::maxPreviewFrameRate};
    const auto built = buildEditComposition(movie, std::nullopt, std::nullopt, VideoEditProject(seconds), caps);
    if (!built) {
        err << "the composition failed: " << built.error().userFacingMessage() << "\n";
        return 1;
    }
    auto item = EditPreviewItem::open(*built);
    if (!item) {
        err << "the preview item failed: " << item.error().localizedMessage() << "\n";
        return 1;
    }
    PreviewPlayer player;
    player.replaceItem(*item);
    // The current frame stays null until the player has one, so the first non-null frame ends the
    // opening time.
    if (!serveEventsUntil([&] { return !player.currentFrame().isNull(); })) {
        err << "no first frame\n";
        return 1;
    }
    const double openMs = opening.nsecsElapsed() / 1e6;

    // A fixed seed gives the same sequence in each run of the bench, so results of different runs
    // rest on the same seek times.
    QRandomGenerator random(104);
    std::vector<double> times;
    // Times are rounded to 1/600 s and drawn from a range that ends 0.1 s before the end, so no
    // seek lands on the very end. With a duration of 60 and a draw of 0.5, 0.5 * 59.9 * 600 =
    // 17970, which gives 29.95 s.
    for (int i = 0; i < seeks; ++i)
        times.push_back(std::round(random.generateDouble() * (built->duration - 0.1) * 600) / 600);

    std::vector<double> oursMs;
    for (const double t : times) {
        // A new flag for each seek, set by the callback. The loop waits for it before going on, so
        // seeks never overlap and each time belongs to one seek.
        bool finished = false;
        QElapsedTimer seek;
        seek.start();
        player.seek(t, [&](bool) { finished = true; });
        if (!serveEventsUntil([&] { return finished; })) {
            err << "a seek did not finish\n";
            return 1;
        }
        oursMs.push_back(seek.nsecsElapsed() / 1e6);
    }
    std::vector<double> peerMs;
    // The same times in the same order as above. Each measurement includes starting an ffmpeg
    // process and opening the movie, whereas our player stays open between seeks.
    for (const double t : times) {
        QElapsedTimer seek;
        seek.start();
        // Four decimals are enough for steps of 1/600 s, about 0.0017, since the rounding error
        // stays within 0.00005 s.
        if (!runPeer(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ss"), QString::number(t, 'f', 4),
                      QStringLiteral("-i"), movie, QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"),
                      QStringLiteral("null"), QStringLiteral("-")})) {
            err << "the peer failed\n";
            return 1;
        }
        peerMs.push_back(seek.nsecsElapsed() / 1e6);
    }
    out << "editorSeek: a " << seconds << " s 1920x1080 recording previewed at " << built->renderSize.width() << "x"
        << built->renderSize.height() << ", " << seeks << " random exact seeks\n";
    out << QStringLiteral("  ours  open to first preview frame       %1 ms\n").arg(openMs, 9, 'f', 1);
    out << QStringLiteral("  ours  mean exact seek (frame composed)  %1 ms\n").arg(mean(oursMs), 9, 'f', 1);
    out << QStringLiteral("  peer  mean ffmpeg -ss T -frames:v 1     %1 ms\n").arg(mean(peerMs), 9, 'f', 1);
    // Both means are taken over the same number of seeks, so this equals the ratio of the total
    // times. Above 1 means the preview is slower.
    out << QStringLiteral("  ratio of mean seek times ours/peer: %1\n").arg(mean(oursMs) / mean(peerMs), 0, 'f', 3);
    return 0;
}

} // namespace

BRIMORA_BENCH(editorSeek,
              "the Studio Editor's preview of a 1080p recording: open to the first frame, then 100 random exact "
              "seeks against ffmpeg -ss T -frames:v 1 at the same times",
              editorSeekRun);
