// The editor view on real movies: loading, the debounced saves and rebuilds,
// the save on going away, the playhead across rebuilds and the preview itself.
#include "framework/movie/MovieFixtures.h"
#include "framework/movie/PreviewPlayer.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "support/FullDisk.h"
#include "support/OwnMountNamespace.h"
#include "support/TempHome.h"
#include "ui/player/PreviewFrameView.h"
#include "video/editor/PlayheadClock.h"
#include "video/editor/StudioInspectorPane.h"
#include "video/editor/VideoStudioEditorView.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace VideoStudioEditorViewTestFile {

namespace {

// A file that is missing or cannot be read gives empty bytes, the same as an empty file. A test
// that compares two readings therefore has to check first that there was something to read.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the sidecar anew on each call, so a wait on it notices a save as soon as it has landed.
std::optional<VideoEditProject> projectOnDisk(const QString& recording)
{
    return VideoEditProject::decode(fileBytes(VideoEditProject::sidecarPath(recording)));
}

// Two kinds of time meet here. The debounce pause runs on the manual scheduler and passes only
// through advance(), while loading, building and writing take real time and are waited for with
// waitUntil.
class EditorView : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ManualPurgeScheduler time;

    QString movie(int seconds = 2, const QString& name = QStringLiteral("clip.mov"))
    {
        return MovieFixtures::make(dir.filePath(name), seconds, 160, 90);
    }
    void advance(qint64 ms) { time.advanceTo(time.now() + ms); }

    // Returns before the load is done, so a test can attach its spies or close the view first. The
    // caller owns the view and can destroy it to play the closing.
    std::unique_ptr<VideoStudioEditorView> open(const QString& path)
    {
        return std::make_unique<VideoStudioEditorView>(QUrl::fromLocalFile(path), time);
    }
    // Loaded, its first save and rebuilds done, the preview in the player. The
    // load rebuilds at once and again after the pause (its project differs from
    // the placeholder for every fixture here longer than 1 s); the first build
    // is dropped when the second starts before it lands.
    std::unique_ptr<VideoStudioEditorView> openSettled(const QString& path)
    {
        auto view = open(path);
        // An EXPECT, because an ASSERT returns without a value and cannot stand in a function that
        // returns the view.
        EXPECT_TRUE(waitUntil([&] { return view->document().isLoaded(); }, 20000));
        QSignalSpy replaced(view.get(), &VideoStudioEditorView::previewReplaced);
        // Lets the pause after the load run out, so a test begins with no save or rebuild still
        // due.
        advance(VideoStudioEditorView::debounceMs);
        EXPECT_TRUE(waitUntil([&] { return replaced.count() >= 1 && view->player().isLoaded(); }, 20000));
        return view;
    }
};

TEST_F(EditorView, OpeningARecordingWithoutSidecarWritesItsDefaultProject)
{
    const QString path = movie();
    auto view = open(path);
    QSignalSpy saves(&view->document(), &VideoEditDocument::saveStarted);
    ASSERT_TRUE(waitUntil([&] { return view->document().isLoaded(); }, 20000));
    EXPECT_NEAR(view->document().totalDuration(), 2.0, 0.1);
    // The default project covers the whole recording: its trim ends at the measured duration,
    // which itself may differ a little from 2 s.
    EXPECT_NEAR(view->document().project().trimEnd, view->document().totalDuration(), 1e-9);
    EXPECT_FALSE(QFile::exists(VideoEditProject::sidecarPath(path))) << "saved before the pause";
    advance(VideoStudioEditorView::debounceMs);
    // The save starts within advance(), so its signal is already counted, but the file lands later
    // and has to be waited for.
    EXPECT_EQ(saves.count(), 1);
    ASSERT_TRUE(waitUntil([&] { return projectOnDisk(path).has_value(); }));
    EXPECT_EQ(*projectOnDisk(path), view->document().project());
}

TEST_F(EditorView, EditsAreSavedAndRebuiltOnceAfterTheLastChange)
{
    const QString path = movie();
    auto view = openSettled(path);
    QSignalSpy saves(&view->document(), &VideoEditDocument::saveStarted);
    QSignalSpy rebuilds(view.get(), &VideoStudioEditorView::rebuildStarted);
    VideoEditProject edited = view->document().project();
    // Ten edits take the speed from 1.1 to 2.0, 100 ms apart. Each one has to restart the pause,
    // or a save would have begun before the loop ends.
    for (int step = 1; step <= 10; ++step) {
        edited.playbackSpeed = 1 + step / 10.0;
        view->document().setProject(edited);
        advance(100);
    }
    EXPECT_EQ(saves.count(), 0);
    EXPECT_EQ(rebuilds.count(), 0);
    // The loop has already let 100 ms pass since the last edit, so this reaches the end of the
    // pause exactly.
    advance(VideoStudioEditorView::debounceMs - 100);
    EXPECT_EQ(saves.count(), 1);
    EXPECT_EQ(rebuilds.count(), 1);
    ASSERT_TRUE(waitUntil([&] { return projectOnDisk(path) && projectOnDisk(path)->playbackSpeed == 2.0; }));

    // Export settings alone: saved, not rebuilt.
    edited.exportSettings.format = edited.exportSettings.format == VideoExportSettings::Format::mp4
        ? VideoExportSettings::Format::mov
        : VideoExportSettings::Format::mp4;
    // The format was switched to the other one, so the project surely differs. The counts go on
    // from before: the second save comes, the rebuilds stay at one.
    view->document().setProject(edited);
    advance(VideoStudioEditorView::debounceMs);
    EXPECT_EQ(saves.count(), 2);
    EXPECT_EQ(rebuilds.count(), 1);
    ASSERT_TRUE(waitUntil([&] { return projectOnDisk(path) == edited; }));
}

TEST_F(EditorView, ClosingSavesTheLastEditAtOnce)
{
    const QString path = movie();
    auto view = openSettled(path);
    VideoEditProject edited = view->document().project();
    edited.trimStart = 0.5;
    view->document().setProject(edited);
    // Still within the pause, so the edit is pending when the view goes away.
    advance(100);
    view.reset();
    // Read without waiting: the save has to be finished by the time the destructor returns.
    EXPECT_TRUE(projectOnDisk(path) == edited);
}

// Edits that could not be saved once went without a word.
TEST_F(EditorView, AnEditThatCannotBeSavedSaysWhyUntilASaveWorks)
{
    if (reranInOwnMountNamespace())
        return;
    // A small disk of 4 MiB, large enough for the movie and its sidecar, that can be filled
    // without touching the rest of the machine.
    const FullDisk disk(dir.filePath(QStringLiteral("disk")), 4 << 20);
    ASSERT_TRUE(disk.ok()) << std::strerror(errno);
    const QString path = MovieFixtures::make(disk.path() + QStringLiteral("/clip.mov"), 2, 160, 90);
    auto view = openSettled(path);
    const QString sidecar = VideoEditProject::sidecarPath(path);
    // The first save must be complete, so that the bytes kept next are the last good state to
    // compare with.
    ASSERT_TRUE(waitUntil([&] { return projectOnDisk(path) == view->document().project(); }));
    const QByteArray saved = fileBytes(sidecar);
    ASSERT_TRUE(disk.leaveFree(0));

    VideoEditProject edited = view->document().project();
    edited.trimStart = 0.5;
    view->document().setProject(edited);
    advance(VideoStudioEditorView::debounceMs);
    const QString failure = QStringLiteral("Could not save edits: ") + sidecar + QStringLiteral(": No space left on device");
    ASSERT_TRUE(waitUntil([&] { return view->document().statusText() == failure; }));
    // A failed save must leave the previous sidecar whole, neither cut short nor emptied.
    EXPECT_EQ(fileBytes(sidecar), saved);

    // With room again the next save lands and the failure is no longer shown.
    ASSERT_TRUE(QFile::remove(disk.path() + QStringLiteral("/.filler")));
    // A value other than 0.5 makes this a new edit, which starts the next save.
    edited.trimStart = 0.75;
    view->document().setProject(edited);
    advance(VideoStudioEditorView::debounceMs);
    ASSERT_TRUE(waitUntil([&] { return projectOnDisk(path) == edited; }));
    EXPECT_TRUE(waitUntil([&] { return !view->document().statusText(); }));
}

TEST_F(EditorView, ClosingBeforeTheLoadLeavesTheSidecarAlone)
{
    const QString path = movie();
    // A trim of 0.75 sets this project apart from a fresh one, so writing the unloaded state over
    // it would change the bytes.
    VideoEditProject stored(2.0);
    stored.trimStart = 0.75;
    stored.save(path);
    const QByteArray before = fileBytes(VideoEditProject::sidecarPath(path));
    // Without this check a stored project that was never written would pass, as two empty readings
    // are equal.
    ASSERT_FALSE(before.isEmpty());
    // No event is handled between, so no step of the load has come back.
    open(path).reset();
    EXPECT_EQ(fileBytes(VideoEditProject::sidecarPath(path)), before);
}

TEST_F(EditorView, TheLoadSelectsTheFirstZoomAndTheFirstMask)
{
    const QString path = movie(4);
    VideoEditProject stored(4.0);
    // The later zoom goes in first, so the first in the list and the earliest in time are
    // different segments.
    for (const double start : {2.0, 0.5}) {
        ZoomSegment zoom;
        zoom.id = QUuid::createUuid();
        zoom.start = start;
        zoom.end = start + 1;
        stored.zoomSegments.append(zoom);
    }
    stored.masks = {VideoEditActions::newMask(VideoMaskSegment::Kind::blur, 1, 3)};
    stored.save(path);

    auto view = open(path);
    QSignalSpy selections(&view->selection(), &VideoEditSelection::selectionChanged);
    ASSERT_TRUE(waitUntil([&] { return view->document().isLoaded(); }, 20000));
    EXPECT_EQ(view->selection().selectedZoomID(), stored.zoomSegments[0].id)
        << "the first in the list, not the earliest";
    EXPECT_EQ(view->selection().selectedMaskID(), stored.masks[0].id);
    EXPECT_GE(selections.count(), 1);

    // The Zoom tab shows that segment rather than its hint.
    view->selection().setInspectorTab(VideoEditSelection::InspectorTab::zoom);
    // The page's parts are found by object name, so renaming those widgets breaks this check.
    EXPECT_TRUE(view->inspector().page()->findChild<QWidget*>(QStringLiteral("zoom.card")));
    EXPECT_FALSE(view->inspector().page()->findChild<QWidget*>(QStringLiteral("segment.hint")));
}

// The playhead counts preview time, while the moment to keep is one in the source. A rebuild has
// to convert it with the new trim and speed.
TEST_F(EditorView, ASpeedChangeKeepsThePlayheadOnTheSameMoment)
{
    const QString path = movie(12);
    auto view = openSettled(path);
    view->seekToSourceTime(10);
    // The seek ends later, so both the clock and the player have to have arrived before the
    // project changes.
    ASSERT_TRUE(waitUntil([&] { return !view->playhead().seekInFlight() && view->player().currentTime() == 10; }));

    VideoEditProject faster = view->document().project();
    faster.playbackSpeed = 2;
    QSignalSpy replaced(view.get(), &VideoStudioEditorView::previewReplaced);
    view->document().setProject(faster);
    advance(VideoStudioEditorView::debounceMs);
    ASSERT_TRUE(waitUntil([&] { return replaced.count() == 1; }, 20000));
    // Source second 10 at double speed is preview second 5, and the 12 s recording now lasts 6.
    EXPECT_NEAR(view->playhead().seconds(), 5, 1e-6);
    EXPECT_NEAR(view->player().duration(), 6, 0.1);

    // Trimmed past the playhead: the new item starts there, without a seek.
    VideoEditProject trimmed = faster;
    trimmed.trimStart = 11;
    view->document().setProject(trimmed);
    advance(VideoStudioEditorView::debounceMs);
    ASSERT_TRUE(waitUntil([&] { return replaced.count() == 2; }, 20000));
    // Source second 10 lies before the new trim start at 11, which would give (10 − 11) / 2 =
    // −0.5, so the playhead is held at 0.
    EXPECT_EQ(view->playhead().seconds(), 0);
}

TEST_F(EditorView, PlayAtTheEndStartsOverAndTheEndStopsPlaying)
{
    const QString path = movie(2);
    auto view = openSettled(path);
    const double end = view->player().duration();
    // Guards the positions below, which are counted back from the end and need a movie of real
    // length.
    ASSERT_GT(end, 1.5);
    // The project is untrimmed and runs at normal speed, so source time and preview time are the
    // same here.
    view->seekToSourceTime(end - 0.03);
    ASSERT_TRUE(waitUntil([&] { return !view->playhead().seekInFlight() && view->player().currentTime() >= end - 0.04; }));

    // The last 0.03 s count as the end already, so playing begins again at 0 instead of stopping
    // at once.
    view->togglePlayback();
    EXPECT_EQ(view->playhead().seconds(), 0);
    EXPECT_TRUE(view->isPlaying());
    // A position well before the end shows that the player itself went back, not just the clock.
    ASSERT_TRUE(waitUntil([&] { return view->player().currentTime() > 0 && view->player().currentTime() < end - 0.2; }));
    ASSERT_TRUE(waitUntil([&] { return !view->isPlaying(); }, 5000)) << "stops at the end";
    EXPECT_NEAR(view->playhead().seconds(), end, 0.05);
}

TEST_F(EditorView, PreviewShowsTheBackgroundAroundTheRecording)
{
    const QString path = MovieFixtures::makeFromSources(
        dir.filePath(QStringLiteral("red.mov")), {QStringLiteral("color=c=red:s=320x180:d=2")},
        {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
    auto view = openSettled(path);
    view->resize(900, 640);
    view->show();
    ASSERT_TRUE(waitUntil([&] { return !view->preview().frame().isNull(); }));
    const QImage shown = view->preview().grab().toImage();
    const QRect drawn = view->preview().frameRect();
    ASSERT_FALSE(drawn.isEmpty());
    // Twelve points in from the corner is still background, as the recording sits in the middle of
    // the frame.
    const QColor corner = shown.pixelColor(drawn.topLeft() + QPoint(12, 12));
    // In whole numbers this is about 38, 115, 245.
    const QColor aurora = QColor::fromRgbF(0.15f, 0.45f, 0.96f);
    EXPECT_NEAR(corner.red(), aurora.red(), 8);
    EXPECT_NEAR(corner.green(), aurora.green(), 8);
    EXPECT_NEAR(corner.blue(), aurora.blue(), 8);
    const QColor middle = shown.pixelColor(drawn.center());
    // The red has been through lossy video coding, so bounds are checked instead of the exact
    // colour.
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green(), 60);
}

TEST_F(EditorView, AMovieWithoutPictureSaysSoInTheStatusLine)
{
    const QString path = MovieFixtures::makeFromSources(
        dir.filePath(QStringLiteral("sound.mov")), {QStringLiteral("sine=frequency=440:sample_rate=48000:duration=1")},
        {QStringLiteral("-c:a"), QStringLiteral("aac")});
    auto view = open(path);
    // Waits for the message and not for a finished load, since a file with sound only has no
    // picture to build a preview from.
    ASSERT_TRUE(waitUntil([&] { return view->document().statusText().has_value(); }, 20000));
    EXPECT_EQ(*view->document().statusText(),
              QStringLiteral("Preview build error: This file doesn't contain a readable video track."));
}

TEST(EditorCameraMovie, TheNamedFileOrTheDefaultNameWithoutFallback)
{
    QTemporaryDir dir;
    const QString video = dir.filePath(QStringLiteral("Demo.mov"));
    const QString defaultCamera = dir.filePath(QStringLiteral("Demo-camera.mov"));
    RecordingMetadata named;
    named.cameraFilename = QStringLiteral("face.mov");

    // Puts a word in place of an empty result, so each case can be compared as plain text.
    const auto camera = [&](const std::optional<RecordingMetadata>& metadata) {
        return VideoEditDocument::cameraMovie(video, metadata).value_or(QStringLiteral("none"));
    };
    EXPECT_EQ(camera(std::nullopt), QStringLiteral("none"));
    // An empty file will do, as the rule looks for its presence and not for a movie inside. The
    // temporary closes it at the end of the statement.
    QFile(defaultCamera).open(QIODevice::WriteOnly);
    EXPECT_EQ(camera(std::nullopt), defaultCamera);
    // The default camera file exists by now, so this shows that a missing named file is not
    // replaced by it.
    EXPECT_EQ(camera(named), QStringLiteral("none")) << "a named file that is missing";
    QFile(dir.filePath(QStringLiteral("face.mov"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(camera(named), dir.filePath(QStringLiteral("face.mov")));
}

TEST(PlayheadClock, SeeksOneAtATimeAndOnlyTheNewestWaits)
{
    PlayheadClock clock;
    QList<double> sought;
    // Completions are kept instead of called, so the test decides when each seek ends.
    QList<std::function<void()>> completions;
    PlayheadSeeker seeker;
    seeker.hasItem = [] { return true; };
    seeker.seekExactly = [&](double target, std::function<void()> completion) {
        sought.append(target);
        completions.append(std::move(completion));
    };
    // The first seek goes out at once. The second waits and is replaced by the third, so 2 is
    // never sought.
    clock.seek(seeker, 1);
    clock.seek(seeker, 2);
    clock.seek(seeker, 3);
    EXPECT_EQ(sought, QList<double>{1});
    completions.takeFirst()();
    // The waiting seek starts through the event loop after the completion, not inside it.
    ASSERT_TRUE(waitUntil([&] { return sought.size() == 2; }));
    EXPECT_EQ(sought, (QList<double>{1, 3}));
    completions.takeFirst()();
    ASSERT_TRUE(waitUntil([&] { return !clock.seekInFlight(); }));
    EXPECT_EQ(sought.size(), 2);

    // Without an item nothing is sought; after a reset a late completion changes nothing.
    seeker.hasItem = [] { return false; };
    clock.seek(seeker, 4);
    EXPECT_EQ(sought.size(), 2);
    seeker.hasItem = [] { return true; };
    clock.seek(seeker, 5);
    clock.reset();
    // The reset has forgotten seek 5, so 6 goes out at once as the fourth, and 7 waits for it.
    clock.seek(seeker, 6);
    clock.seek(seeker, 7);
    // This completion belongs to seek 5. If it were taken for that of 6, the clock would send 7
    // and the count would rise to five.
    completions.takeFirst()();
    EXPECT_TRUE(holdsFor(100, [&] { return clock.seekInFlight() && sought.size() == 4; }));
}

TEST(PlayheadClock, ClockTextAndNeedlePlacement)
{
    // Seconds are rounded to the nearest, so 3599.6 becomes 3600 and shows as 60:00 without an
    // hours part, and 0.5 rounds up. Negative and non-finite times show as zero.
    const std::pair<double, const char*> clocks[] = {
        {3599.6, "60:00"}, {-4, "00:00"}, {INFINITY, "00:00"}, {NAN, "00:00"}, {61.4, "01:01"}, {0.5, "00:01"}};
    for (const auto& [seconds, text] : clocks)
        EXPECT_EQ(formatClock(seconds), QLatin1String(text)) << seconds;

    struct Needle {
        double playhead, total, trimStart, speed, width, x;
    };
    // The fourth row is source second 1 + 2 × 2 = 5, half of 10 and so 100 of 200 points, less 3.
    // At the start the result is held at 0 instead of −3. In the last row the raw values would put
    // the needle at the far end, at 95; the floors bring it to half the track, 50 − 3.
    const Needle needles[] = {
        {3, 10, 0, 1, 0, 0},        // no track
        {20, 10, 0, 1, 200, 195},   // past the end: width − 5
        {0, 10, 0, 1, 200, 0},      // at the start
        {2, 10, 1, 2, 200, 97},     // source 5 of 10
        {1, 0.1, 0, 0.1, 100, 47},  // speed and duration floors
    };
    for (const Needle& n : needles)
        EXPECT_DOUBLE_EQ(playheadNeedleX(n.playhead, n.total, n.trimStart, n.speed, n.width), n.x) << n.playhead;
}

} // namespace

} // namespace VideoStudioEditorViewTestFile
