// Frames of a built edit by output time: the trim and speed mapping onto the
// recording's own frames, seeks back and forth, and a turned recording drawn upright.
#include "video/engine/EditCompositor.h"

#include "framework/movie/MovieFixtures.h"
#include "video/engine/CompositeCache.h"
#include "video/engine/SceneArtwork.h"

#include <QColor>
#include <QPainter>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace EditCompositorTestFile {

namespace {

// Checks the pictures of an edit at given output times by probing pixels. The first tests build
// movies with ffmpeg, run them through buildEditComposition and open an EditFramePump, which gives
// single frames by time or a run of frames to a callback. The later probes skip files and
// decoding: they fill a RenderScene by hand and call renderEditFrame twice, with and without one
// element, so the difference is that element alone. In the list below, a colour's index is the
// second of the ten-second movie that shows it.
const QStringList kSecondColours = {
    QStringLiteral("red"),  QStringLiteral("lime"),    QStringLiteral("blue"),  QStringLiteral("yellow"),
    QStringLiteral("cyan"), QStringLiteral("magenta"), QStringLiteral("white"), QStringLiteral("gray"),
    QStringLiteral("black"), QStringLiteral("orange"),
};

const QStringList kH264 = {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                           QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};

// Ten one-second solid colours, ten frames a second, a key frame only every four seconds.
QString tenColours(const QTemporaryDir& dir)
{
    QStringList sources;
    QString graph;
    for (int i = 0; i < kSecondColours.size(); ++i) {
        // The colour names are read by ffmpeg here and by QColor in the checks, so a name added to
        // the list must mean the same colour to both.
        sources << QStringLiteral("color=c=%1:s=64x36:r=10:d=1").arg(kSecondColours[i]);
        graph += QStringLiteral("[%1:v]").arg(i);
    }
    // concat joins its inputs in the order of the labels, which keeps second i of the movie on
    // colour i.
    graph += QStringLiteral("concat=n=%1:v=1:a=0").arg(kSecondColours.size());
    return MovieFixtures::makeFromSources(dir.filePath(QStringLiteral("ten.mp4")), sources,
                                          QStringList{QStringLiteral("-filter_complex"), graph, QStringLiteral("-g"),
                                                      QStringLiteral("40")}
                                              + kH264);
}

// Each channel is compared by itself and a difference of exactly 24 still passes. Alpha is
// ignored.
bool near(QRgb actual, const QColor& expected)
{
    // 4:2:0 and limited-range rounding moves a solid colour by a few steps.
    constexpr int tolerance = 24;
    return std::abs(qRed(actual) - expected.red()) <= tolerance
           && std::abs(qGreen(actual) - expected.green()) <= tolerance
           && std::abs(qBlue(actual) - expected.blue()) <= tolerance;
}

std::string describe(QRgb pixel) { return QColor(pixel).name().toStdString(); }

VideoEditProject plainProject(double trimStart, double trimEnd, double speed)
{
    VideoEditProject project(trimEnd);
    project.trimStart = trimStart;
    project.playbackSpeed = speed;
    // The plain fill makes the canvas as large as the recording, so pixel positions in the movie
    // hold in the composed frame as well.
    project.background.fill = ScreenshotStyle::Fill::plain();
    return project;
}

TEST(EditCompositor, OutputTimesShowTheTrimmedSpedUpRecording)
{
    QTemporaryDir dir;
    const QString movie = tenColours(dir);
    const auto built = buildEditComposition(movie, std::nullopt, std::nullopt, plainProject(2, 8, 2));
    ASSERT_TRUE(built) << built.error().userFacingMessage().toStdString();
    EXPECT_NEAR(built->duration, 3.0, 0.01);
    auto pump = EditFramePump::open(*built);
    ASSERT_TRUE(pump);

    struct Probe {
        double outputTime;
        int sourceSecond;
    };
    // Going back to 0.25 after 2.9 needs an exact seek: back to the key frame at 0 s, then forward.
    const Probe probes[] = {{0.25, 2}, {1.75, 5}, {0.6, 3}, {2.9, 7}, {0.25, 2}, {1.45, 4}};
    for (const Probe& probe : probes) {
        const auto frame = (*pump)->frame(probe.outputTime);
        ASSERT_TRUE(frame) << probe.outputTime;
        ASSERT_EQ(frame->size(), QSize(64, 36)) << "the plain fill's canvas is the recording";
        const QRgb centre = frame->pixel(32, 18);
        EXPECT_TRUE(near(centre, QColor(kSecondColours[probe.sourceSecond])))
            << "output " << probe.outputTime << " s shows " << describe(centre) << ", not source second "
            << probe.sourceSecond;
    }
}

// Frames composed side by side come in order, drawn in the shared context's
// buffers, each handed back for a later frame unless the receiver kept it.
TEST(EditCompositor, FramesComposedTogetherArriveInOrderInTheSharedContextsBuffers)
{
    QTemporaryDir dir;
    const QString movie = tenColours(dir);
    const auto built = buildEditComposition(movie, std::nullopt, std::nullopt, plainProject(0, 10, 1));
    ASSERT_TRUE(built);
    auto together = EditFramePump::open(*built);
    // A second pump on the same edit supplies the expected frames, so that asking for them does
    // not move the reading position of the run under test.
    auto alone = EditFramePump::open(*built);
    ASSERT_TRUE(together && alone);
    // The context is shared within the process, so it is emptied first. Otherwise buffers left by
    // an earlier test could satisfy the count below.
    sharedRenderContext()->clearCaches();
    QList<double> times;
    for (int i = 0; i < 40; ++i)
        times.append(i * 0.25);
    QList<double> delivered;
    QImage kept;
    QImage keptPixels;
    const auto rendered = (*together)->renderFrames(times, [&](double outputTime, const QImage& frame) {
        const auto expected = (*alone)->frame(outputTime);
        EXPECT_TRUE(expected && *expected == frame) << outputTime;
        if (delivered.isEmpty()) {
            // A QImage copy shares its pixels with the original, so kept holds on to the delivered
            // buffer, while copy() takes separate pixels. If a later frame were drawn into the
            // kept buffer, the two would differ at the end.
            kept = frame;
            keptPixels = frame.copy();
        }
        delivered.append(outputTime);
        // The answer says whether to go on: it is true up to the 29th frame and false at the 30th,
        // so the remaining ten of the 40 times must not arrive.
        return delivered.size() < 30;
    });
    // A stop asked for by the receiver counts as success, not as an error.
    EXPECT_TRUE(rendered);
    EXPECT_EQ(delivered, times.first(30)) << "in the order asked, and none after the stop";
    EXPECT_GT(sharedRenderContext()->pooledBuffers(), 0) << "delivered frames go back to the context";
    EXPECT_EQ(kept, keptPixels) << "a frame the receiver kept is never drawn into again";
    EXPECT_TRUE(near(kept.pixel(32, 18), QColor(kSecondColours[0])));
    sharedRenderContext()->clearCaches();
}

TEST(EditCompositor, AFrameThatCannotBeComposedIsLeftOut)
{
    QTemporaryDir dir;
    const QString movie = tenColours(dir);
    auto built = buildEditComposition(movie, std::nullopt, std::nullopt, plainProject(0, 2, 1));
    ASSERT_TRUE(built);
    // No canvas to draw on: every composed frame comes out empty.
    auto scene = std::make_shared<RenderScene>(*built->videoComposition.instructions.front().scene);
    scene->canvasSize = QSizeF(0, 0);
    const RenderInstruction::TimeRange range = built->videoComposition.instructions.front().timeRange;
    built->videoComposition.instructions.clear();
    built->videoComposition.instructions.emplace_back(range, scene);
    auto pump = EditFramePump::open(*built);
    ASSERT_TRUE(pump);
    int delivered = 0;
    const auto rendered = (*pump)->renderFrames({0.25, 0.5, 0.75}, [&](double, const QImage&) {
        ++delivered;
        return true;
    });
    EXPECT_TRUE(rendered) << "not a failure of the run";
    // A receiver therefore cannot count on one call for each time asked. It has to go by the
    // output time it is handed.
    EXPECT_EQ(delivered, 0);
}

TEST(EditCompositor, TurnedRecordingIsDrawnUpright)
{
    QTemporaryDir dir;
    // Left half red, right half blue, stored on its side with a 90° display matrix.
    const QString flat = MovieFixtures::makeFromSources(
        dir.filePath(QStringLiteral("flat.mp4")),
        {QStringLiteral("color=c=red:s=32x36:r=10:d=1"), QStringLiteral("color=c=blue:s=32x36:r=10:d=1")},
        QStringList{QStringLiteral("-filter_complex"), QStringLiteral("[0:v][1:v]hstack")} + kH264);
    // The muxer writes the matrix for a copied stream only.
    const QString movie = dir.filePath(QStringLiteral("turned.mp4"));
    // The flat movie is copied without encoding it again: its stored pictures stay 64 by 36 and
    // the rotation is recorded beside them. The ffmpeg program has to be on the search path.
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), flat,
                                 QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-metadata:s:v:0"),
                                 QStringLiteral("rotate=90"), movie}),
              0);
    // ffmpeg's own upright picture of the same file says which way up is.
    const QString upright = dir.filePath(QStringLiteral("upright.png"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), movie,
                                 QStringLiteral("-frames:v"), QStringLiteral("1"), upright}),
              0);
    const QImage reference(upright);
    ASSERT_EQ(reference.size(), QSize(36, 64));

    const auto built = buildEditComposition(movie, std::nullopt, std::nullopt, plainProject(0, 1, 1));
    ASSERT_TRUE(built);
    EXPECT_EQ(built->renderSize, QSize(36, 64)) << "the sides are swapped";
    auto pump = EditFramePump::open(*built);
    ASSERT_TRUE(pump);
    const auto frame = (*pump)->frame(0.5);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->size(), QSize(36, 64));
    // The halves meet at row 32 once the picture stands upright. All four points keep at least 16
    // rows away from that seam, where the colours blend.
    for (const QPoint at : {QPoint(18, 8), QPoint(18, 56), QPoint(4, 16), QPoint(32, 48)}) {
        const QRgb expected = reference.pixel(at);
        EXPECT_TRUE(near(frame->pixel(at), QColor(expected)))
            << at.x() << "," << at.y() << ": " << describe(frame->pixel(at)) << " where ffmpeg shows "
            << describe(expected);
    }
    // Without this check a reference of a single colour would let a picture drawn upside down
    // pass.
    EXPECT_FALSE(near(reference.pixel(18, 8), QColor(reference.pixel(18, 56))))
        << "the two halves differ, so the probe tells up from down";
}

TEST(EditCompositor, CameraFramesFollowTheCameraOffset)
{
    QTemporaryDir dir;
    const QString screen = MovieFixtures::makeFromSources(dir.filePath(QStringLiteral("screen.mp4")),
                                                          {QStringLiteral("color=c=teal:s=320x180:r=10:d=8")}, kH264);
    // White during its own second 3, black elsewhere.
    const QString camera = MovieFixtures::makeFromSources(
        dir.filePath(QStringLiteral("camera.mov")),
        {QStringLiteral("color=c=black:s=64x64:r=10:d=3"), QStringLiteral("color=c=white:s=64x64:r=10:d=1"),
         QStringLiteral("color=c=black:s=64x64:r=10:d=2")},
        QStringList{QStringLiteral("-filter_complex"), QStringLiteral("[0:v][1:v][2:v]concat=n=3:v=1:a=0")} + kH264);

    struct Probe {
        double outputTime;
        std::optional<QColor> bubble; // none: the recording shows through
    };
    struct Case {
        double offset;
        QList<Probe> probes;
    };
    // The camera second is 1 + output - offset, 1 being the trim start. For -2, output 0.5 gives
    // 3.5, which is white, and 1.5 gives 4.5, which is black. For 3, output 1.5 gives -0.5, before
    // the camera began, while 2.5 gives 0.5 and 5.5 gives 3.5.
    const Case cases[] = {
        // The camera started 2 s before the screen: output 0 shows its second 3.
        {-2, {{0.5, QColor(Qt::white)}, {1.5, QColor(Qt::black)}}},
        // It started 3 s after: nothing until output 2 s, then its second 3 at output 5.5 s.
        {3, {{1.5, std::nullopt}, {2.5, QColor(Qt::black)}, {5.5, QColor(Qt::white)}}},
    };
    for (const Case& c : cases) {
        RecordingMetadata metadata;
        metadata.cameraStartHostOffset = c.offset;
        VideoEditProject project = plainProject(1, 8, 1);
        project.cameraStyle.isMirrored = false;
        const auto built = buildEditComposition(screen, camera, metadata, project);
        ASSERT_TRUE(built) << c.offset;
        const RenderScene& scene = *built->videoComposition.instructions.front().scene;
        ASSERT_TRUE(scene.cameraTrackID) << c.offset;
        auto pump = EditFramePump::open(*built);
        ASSERT_TRUE(pump);
        const QPointF centre = scene.cameraTargetRect.center();
        // The camera rectangle is measured from the bottom of the canvas and image rows from the
        // top, so the height is turned over: a centre 40 above the bottom of a 180 high canvas
        // lies on row 140.
        const QPoint at(int(centre.x()), int(scene.canvasSize.height() - centre.y()));
        for (const Probe& probe : c.probes) {
            const auto frame = (*pump)->frame(probe.outputTime);
            ASSERT_TRUE(frame);
            const QRgb pixel = frame->pixel(at);
            // With no bubble the pixel has to show the teal recording, which also proves that the
            // camera is not drawn early as a black patch.
            EXPECT_TRUE(near(pixel, probe.bubble.value_or(QColor(QStringLiteral("teal")))))
                << "offset " << c.offset << ", output " << probe.outputTime << " s: " << describe(pixel);
        }
    }
}

// A recording frame of four colour quadrants, placed on a plain canvas of its own size.
QImage quadrants(QSize size)
{
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    // The halves are rounded down, so the size should be even. With a width of 5 the last column
    // would stay red from the first fill.
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    frame.fill(Qt::red);
    QPainter painter(&frame);
    painter.fillRect(w, 0, w, h, QColor(Qt::green));
    painter.fillRect(0, h, w, h, QColor(Qt::blue));
    painter.fillRect(w, h, w, h, QColor(Qt::yellow));
    return frame;
}

RenderScene plainScene(QSize size)
{
    // Stands in for a built edit: the recording fills the canvas exactly, so a frame pixel and a
    // canvas pixel have the same position, and there is no zoom, camera or metadata until a test
    // adds it.
    RenderScene scene;
    scene.canvasSize = QSizeF(size);
    scene.videoRectInCanvas = QRectF(QPointF(0, 0), QSizeF(size));
    scene.backgroundCI = QImage(size, QImage::Format_ARGB32_Premultiplied);
    scene.backgroundCI.fill(Qt::black);
    scene.project.background.fill = ScreenshotStyle::Fill::plain();
    return scene;
}

void saveForReview(const QImage& image, const QString& name)
{
    // The pictures go beside the program's folder for a person to look at. The tests do not read
    // them back, and a failed save does not fail a test.
    const QString folder =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../review/video")).absolutePath();
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name);
}

// Rows (top first) of the pixels that differ between two renders; none when equal.
std::optional<std::pair<int, int>> changedRows(const QImage& a, const QImage& b)
{
    // The pair holds the first and the last differing row, whatever lies between them: differences
    // in rows 300 and 340 alone give 300 and 340. Both images must have the same size.
    std::optional<std::pair<int, int>> rows;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                rows = rows ? std::pair(rows->first, y) : std::pair(y, y);
                // One differing pixel settles the row, so the rest of it is skipped.
                break;
            }
        }
    }
    return rows;
}

// Both sides divide evenly into halves and tenths, which puts the quadrant edges and the
// fractional positions used below on whole pixels.
const QSize kProbeSize(640, 360);

TEST(EditCompositorProbes, ZoomAtTheTopLeftShowsOnlyThatQuadrant)
{
    RenderScene scene = plainScene(kProbeSize);
    // Zoomed 2×, the view covers half the width and height. Centred on the corner (0, 0) it would
    // reach past the recording, so it has to be moved inside and then shows exactly the red
    // quadrant: canvas point (637, 357) is source point (318.5, 178.5), just short of the other
    // colours.
    scene.project.zoomSegments = {ZoomSegment{QUuid::createUuid(), 0, 10, 2, 0, 0, false}};
    const QImage frame = renderEditFrame(scene, 5, quadrants(kProbeSize), std::nullopt);
    saveForReview(frame, QStringLiteral("zoom-top-left.png"));
    for (const QPoint at : {QPoint(2, 2), QPoint(637, 2), QPoint(2, 357), QPoint(637, 357), QPoint(320, 180)})
        EXPECT_EQ(QColor(frame.pixel(at)), QColor(Qt::red)) << at.x() << "," << at.y();
}

TEST(EditCompositorProbes, MaskAndCaptionStillDrawnAtTheirEndTimes)
{
    const QImage source = quadrants(kProbeSize);
    // One bare frame serves as reference for the other times too, since the source picture is
    // still and nothing in a plain scene changes with time.
    const QImage bare = renderEditFrame(plainScene(kProbeSize), 2, source, std::nullopt);

    RenderScene masked = plainScene(kProbeSize);
    VideoMaskSegment mask;
    mask.kind = VideoMaskSegment::Kind::solid;
    mask.start = 1;
    mask.end = 2;
    // The fractions count from the top left: the mask covers columns 64 to 192 and rows 36 to 108,
    // so the probe at (100, 60) lies well inside.
    mask.x = 0.1;
    mask.y = 0.1;
    mask.width = 0.2;
    mask.height = 0.2;
    masked.project.masks = {mask};
    // The end time is still part of the segment: the mask shows at exactly 2 s and has gone at
    // 2.05 s. The caption below follows the same rule.
    EXPECT_NE(renderEditFrame(masked, 2, source, std::nullopt).pixel(100, 60), bare.pixel(100, 60));
    EXPECT_EQ(renderEditFrame(masked, 2.05, source, std::nullopt), bare);

    RenderScene captioned = plainScene(kProbeSize);
    captioned.project.captions = {CaptionCue{QUuid::createUuid(), 1, 2, QStringLiteral("Hello there")}};
    EXPECT_TRUE(changedRows(renderEditFrame(captioned, 2, source, std::nullopt), bare));
    EXPECT_EQ(renderEditFrame(captioned, 2.05, source, std::nullopt), bare);
}

TEST(EditCompositorProbes, BottomKeycapsRiseAboveACaption)
{
    const QImage source = quadrants(kProbeSize);
    RecordingMetadata metadata;
    metadata.shortcuts = {RecordedShortcut{1, {QStringLiteral("Ctrl"), QStringLiteral("K")}}};
    const auto keycapRows = [&](bool withCaption) {
        RenderScene scene = plainScene(kProbeSize);
        scene.metadata = metadata;
        if (withCaption)
            scene.project.captions = {CaptionCue{QUuid::createUuid(), 0, 5, QStringLiteral("Open the palette")}};
        // Fully faded in: 0.5 s after the press, long before it fades out.
        const QImage with = renderEditFrame(scene, 1.5, source, std::nullopt);
        // The keycaps alone are switched off and the caption stays in both pictures. The changed
        // rows are thus those of the keycap strip, even when a caption lies below it.
        scene.project.keycapStyle.isEnabled = false;
        const QImage without = renderEditFrame(scene, 1.5, source, std::nullopt);
        saveForReview(with, withCaption ? QStringLiteral("keycaps-over-caption.png") : QStringLiteral("keycaps.png"));
        return changedRows(with, without);
    };
    const auto alone = keycapRows(false);
    const auto lifted = keycapRows(true);
    ASSERT_TRUE(alone);
    ASSERT_TRUE(lifted);
    // The strip moves up by 0.12 of the canvas height, here 43.2 rows. The bottom rows are
    // compared, since rows count downwards and the lifted strip has the smaller number.
    EXPECT_NEAR(alone->second - lifted->second, 0.12 * kProbeSize.height(), 2.0);
    EXPECT_NEAR(alone->second - alone->first, lifted->second - lifted->first, 1.0) << "the same strip";
}

TEST(EditCompositorProbes, OldClicksAndThePointerGlowDrawNothing)
{
    const QImage source = quadrants(kProbeSize);
    RenderScene scene = plainScene(kProbeSize);
    // Empty metadata is set before the bare frame is drawn, so that the click added next is the
    // only difference between the pictures.
    scene.metadata = RecordingMetadata{};
    const QImage bare = renderEditFrame(scene, 1.43, source, std::nullopt);
    scene.metadata->clicks = {RecordedClick{1, 0.5, 0.5, 0}};
    // Without this positive check, a renderer that never drew a ripple at all would pass the
    // comparison that follows.
    EXPECT_TRUE(changedRows(renderEditFrame(scene, 1.2, source, std::nullopt), bare)) << "a fresh click ripples";
    EXPECT_EQ(renderEditFrame(scene, 1.43, source, std::nullopt), bare) << "0.43 s after the click";
    // The glow is switched on in a scene that has no recorded moves, and the picture has to stay
    // as it was.
    scene.project.pointerStyle.showPointerGlow = true;
    EXPECT_EQ(renderEditFrame(scene, 1.43, source, std::nullopt), bare);
}

// Opaque and darker than any quadrant colour: the arrow's fill.
bool isArrowFill(QRgb pixel) { return qAlpha(pixel) == 255 && qGray(pixel) < 40; }

TEST(EditCompositorProbes, DrawnPointerSitsOnThePointerFollowsTheZoomAndShrinksOnAClick)
{
    const QImage source = quadrants(kProbeSize);
    RenderScene scene = plainScene(kProbeSize);
    scene.project.pointerStyle.showCustomCursor = true;
    // A click is added further down. Its ripple would widen the changed rows, which are meant to
    // measure the pointer alone.
    scene.project.pointerStyle.showClickRipples = false;
    RecordingMetadata metadata;
    metadata.moves = {RecordedMove{0, 0.3, 0.3}};
    scene.metadata = metadata;
    // With one move at time 0 and no smoothing, the pointer rests at (0.3, 0.3) at the 2 s that
    // are drawn.
    scene.cursorTrajectory = solveCursorTrajectory(metadata.moves, {}, CursorSmoothingPreset::none, false, 10);
    // At height 57 a unit of the arrow is 3 pixels: 2 units right and 8 down from the tip is inside it.
    scene.cursorSprite = drawDefaultPointerArrow(57);
    ASSERT_TRUE(scene.cursorTrajectory && scene.cursorSprite);
    // The copy is taken once the trajectory and the sprite are set, so the two scenes differ in
    // the drawn cursor alone. A later change to one has to be made to the other as well, or the
    // comparison would pick it up.
    RenderScene bare = scene;
    bare.project.pointerStyle.showCustomCursor = false;

    // The tip at (0.3, 0.3) of the 640 × 360 frame: column 192, row 108.
    const QImage with = renderEditFrame(scene, 2, source, std::nullopt);
    const QImage without = renderEditFrame(bare, 2, source, std::nullopt);
    saveForReview(with, QStringLiteral("drawn-pointer.png"));
    EXPECT_NE(with.pixel(192, 108), without.pixel(192, 108)) << "the tip";
    // Two units right and eight down at 3 pixels each lead from the tip (192, 108) to (198, 132).
    // The red beneath has a qGray of 87, well above the limit of 40.
    EXPECT_TRUE(isArrowFill(with.pixel(198, 132))) << describe(with.pixel(198, 132));
    EXPECT_EQ(QColor(without.pixel(198, 132)), QColor(Qt::red));

    // Zoomed 2× on the top-left quarter, the same recorded point lies at column 384, row 216.
    const ZoomSegment zoom{QUuid::createUuid(), 0, 10, 2, 0.25, 0.25, false};
    scene.project.zoomSegments = {zoom};
    bare.project.zoomSegments = {zoom};
    const QImage zoomed = renderEditFrame(scene, 2, source, std::nullopt);
    const QImage zoomedBare = renderEditFrame(bare, 2, source, std::nullopt);
    saveForReview(zoomed, QStringLiteral("drawn-pointer-zoomed.png"));
    EXPECT_NE(zoomed.pixel(384, 216), zoomedBare.pixel(384, 216)) << "the tip follows the zoom";
    // The same 6 columns and 24 rows from the tip as in the unzoomed picture.
    EXPECT_TRUE(isArrowFill(zoomed.pixel(390, 240))) << describe(zoomed.pixel(390, 240));
    EXPECT_EQ(zoomed.pixel(198, 132), zoomedBare.pixel(198, 132)) << "nothing left where the unzoomed tip was";

    // 0.056 s after a click the pointer is pressed in to 0.86 of its size, about its tip.
    scene.project.zoomSegments.clear();
    bare.project.zoomSegments.clear();
    const auto arrowRows = changedRows(with, without);
    // The click falls at 1.944 s and the frame is drawn at 2 s. Both scenes receive it, so that
    // the pointer's size is the one thing that differs.
    scene.metadata->clicks = {RecordedClick{2 - 0.056, 0.3, 0.3, 0}};
    bare.metadata->clicks = scene.metadata->clicks;
    const auto pressedRows =
        changedRows(renderEditFrame(scene, 2, source, std::nullopt), renderEditFrame(bare, 2, source, std::nullopt));
    ASSERT_TRUE(arrowRows && pressedRows);
    // Its rows above and below the tip (row 108) shrink alike.
    const double above = 108 - arrowRows->first;
    const double below = arrowRows->second - 108;
    EXPECT_NEAR(108 - pressedRows->first, 0.86 * above, 1.5) << above << " rows above the tip";
    EXPECT_NEAR(pressedRows->second - 108, 0.86 * below, 2.5) << below << " rows below the tip";
}

} // namespace

} // namespace EditCompositorTestFile
