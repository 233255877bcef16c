// The edit composition of real movie files: the trim range, speed and frame rate
// derived from the project, the files it refuses, and the side files (camera,
// extra audio) that are left out rather than waited on.
#include "video/engine/EditComposition.h"

#include "framework/movie/MovieFixtures.h"
#include "framework/movie/VideoOperation.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sys/stat.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace EditCompositionTestFile {

namespace {

// Builds edit compositions from small generated movies and checks the numbers that come out:
// source range, output length, speed, frame rate, tracks and audio mix. The tests fill in a
// VideoEditProject, pass it to buildEditComposition with an optional camera file and metadata, and
// read the result without drawing a frame. Track times are whole ticks, 600 to the second, so they
// are divided by 600 before they are compared with seconds. The suite's movies and its FIFO are
// made once and used by several tests, which must leave them unchanged.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A solid picture of that many seconds at that rate, H.264 in the container the extension picks.
QString solidMovie(const QTemporaryDir& dir, const QString& name, const QString& seconds, int rate)
{
    // The rate and the length together set the frame count: 0.2 s at 25 frames a second is five
    // frames, and 0.04 s is a single one.
    return MovieFixtures::makeFromSources(
        dir.filePath(name), {QStringLiteral("color=c=teal:s=64x36:r=%1").arg(rate)},
        {QStringLiteral("-t"), seconds, QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
         QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
}

class EditCompositionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        sixtySeconds = solidMovie(*dir, QStringLiteral("sixty.mp4"), QStringLiteral("60"), 10);
        fifth = solidMovie(*dir, QStringLiteral("fifth.mp4"), QStringLiteral("0.2"), 25);
        oneFrame = solidMovie(*dir, QStringLiteral("one-frame.mp4"), QStringLiteral("0.04"), 25);
        audioOnly = MovieFixtures::makeFromSources(dir->filePath(QStringLiteral("tone.m4a")),
                                                   {QStringLiteral("sine=frequency=440:sample_rate=48000")},
                                                   {QStringLiteral("-t"), QStringLiteral("1"), QStringLiteral("-c:a"),
                                                    QStringLiteral("aac")});
        fifo = dir->filePath(QStringLiteral("pipe.mov"));
        // The FIFO gets no writer, so code that simply opened it for reading would hang the test
        // run instead of failing it.
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    }
    static void TearDownTestSuite() { delete dir; }

    static inline QTemporaryDir* dir = nullptr;
    static inline QString sixtySeconds, fifth, oneFrame, audioOnly, fifo;
};

TEST_F(EditCompositionTest, DerivedTrimSpeedAndFrameRate)
{
    // The last five fields are the expected results: s is the source second where the edit starts,
    // L the source seconds it covers, output their length after the speed change, then the frame
    // rate and the speed actually applied.
    struct Case {
        const char* name;
        QString* movie;
        double trimStart, trimEnd, speed;
        int fps;
        std::optional<int> maxFrameRate;
        double s, L, output;
        int frameTimescale;
        double scaledBy;
    };
    // The output is L divided by the applied speed. Speed 0.1 is raised to 0.25, so 10 s become
    // 40, and seconds 2 to 8 at speed 2 become 3. A start of 100 in a 60 s movie moves back to
    // 59.7 to leave room for the least length of 0.3 s. That least length gives way to a recording
    // that is itself shorter, as the last row shows with 0.2 s.
    const Case cases[] = {
        {"a trim shorter than 0.3 s grows", &sixtySeconds, 5, 5.1, 1, 60, {}, 5, 0.3, 0.3, 60, 1},
        {"a start past the end keeps 0.3 s", &sixtySeconds, 100, 60, 1, 60, {}, 59.7, 0.3, 0.3, 60, 1},
        {"trim end 0 means nothing special", &sixtySeconds, 0, 0, 1, 60, {}, 0, 0.3, 0.3, 60, 1},
        {"unreadable trims take the whole", &sixtySeconds, kNaN, kNaN, 1, 60, {}, 0, 60, 60, 60, 1},
        {"speed 0.1 acts as 0.25", &sixtySeconds, 10, 20, 0.1, 60, {}, 10, 10, 40, 60, 0.25},
        {"speed NaN acts as 1", &sixtySeconds, 10, 20, kNaN, 60, {}, 10, 10, 10, 60, 1},
        {"speed 1.005 leaves it unscaled", &sixtySeconds, 10, 20, 1.005, 60, {}, 10, 10, 10, 60, 1},
        {"speed 2 halves it", &sixtySeconds, 2, 8, 2, 60, {}, 2, 6, 3, 60, 2},
        {"fps 10 runs at 15", &sixtySeconds, 0, 60, 1, 10, {}, 0, 60, 60, 15, 1},
        {"a hand-edited fps runs at 120", &sixtySeconds, 0, 60, 1, 100000, {}, 0, 60, 60, 120, 1},
        {"the preview caps 60 to 30", &sixtySeconds, 0, 60, 1, 60, 30, 0, 60, 60, 30, 1},
        {"a 0.2 s recording is kept whole", &fifth, 0, 0.2, 1, 60, {}, 0, 0.2, 0.2, 60, 1},
    };
    for (const Case& c : cases) {
        VideoEditProject project(c.trimEnd);
        project.trimStart = c.trimStart;
        project.playbackSpeed = c.speed;
        project.exportSettings.fps = c.fps;
        // With the plain fill the canvas takes the recording's own size, which the renderSize
        // check below relies on.
        project.background.fill = ScreenshotStyle::Fill::plain();
        const auto built = buildEditComposition(*c.movie, std::nullopt, std::nullopt, project, {.maxFrameRate = c.maxFrameRate});
        ASSERT_TRUE(built) << c.name << ": " << built.error().userFacingMessage().toStdString();
        // Track 1 is the screen recording. The lookup gives a null pointer for a track that is not
        // there, so it is tested before use.
        const EditComposition::Track* screen = built->composition.track(1);
        ASSERT_NE(screen, nullptr) << c.name;
        EXPECT_NEAR(double(screen->sourceStart) / 600, c.s, 0.01) << c.name;
        EXPECT_NEAR(double(screen->sourceDuration) / 600, c.L, 0.01) << c.name;
        EXPECT_NEAR(built->duration, c.output, 0.01) << c.name;
        EXPECT_NEAR(double(built->composition.end) / 600, c.output, 0.01) << c.name;
        // The comparison is strict on purpose: a speed of 1.005 has to become exactly 1, not
        // something close to it.
        EXPECT_DOUBLE_EQ(built->composition.speed, c.scaledBy) << c.name;
        // Output time x shows source time s + v·x.
        EXPECT_NEAR(screen->sourceTime(c.output / 2), c.s + c.L / 2, 0.01) << c.name;
        EXPECT_EQ(built->videoComposition.frameTimescale, c.frameTimescale) << c.name;
        ASSERT_EQ(built->videoComposition.instructions.size(), 1u) << c.name;
        const RenderInstruction& instruction = built->videoComposition.instructions.front();
        // Both sides are ticks and must match exactly, since a shorter instruction would leave the
        // end of the edit with nothing to draw it.
        EXPECT_EQ(instruction.timeRange.duration, built->composition.end) << c.name;
        EXPECT_NEAR(instruction.scene->trimStart, c.s, 0.01) << c.name;
        // The limits on the frame rate apply to the composition alone. The project carried in the
        // scene keeps 10 or 100000 as it was entered.
        EXPECT_EQ(instruction.scene->project.exportSettings.fps, c.fps) << c.name << ": the stored value is kept";
        EXPECT_EQ(built->renderSize, QSize(64, 36)) << c.name << ": the plain fill's canvas is the recording";
        EXPECT_FALSE(built->audioMix) << c.name << ": no audio anywhere";
    }
}

TEST_F(EditCompositionTest, RefusedRecordings)
{
    const QString invalid = QStringLiteral("Video duration is invalid or empty.");
    const QString noVideo = QStringLiteral("This file doesn't contain a readable video track.");
    struct Case {
        const char* name;
        QString* movie;
        // Without a text, the error is expected to be of some other type than
        // VideoOperation::Failure.
        std::optional<QString> failureText;
    };
    QString missing = dir->filePath(QStringLiteral("missing.mov"));
    const Case cases[] = {
        {"0.04 s", &oneFrame, invalid},
        {"sound only", &audioOnly, noVideo},
        // The reader's own errors pass through: neither waits nor reads as a failure of the edit.
        {"missing", &missing, std::nullopt},
        {"a FIFO", &fifo, std::nullopt},
    };
    for (const Case& c : cases) {
        // The trim end of 60 lies past the end of these files, which is no reason for a refusal by
        // itself: what is refused is the file.
        const auto built = buildEditComposition(*c.movie, std::nullopt, std::nullopt, VideoEditProject(60));
        ASSERT_FALSE(built) << c.name;
        // Gives null when the error holds another type, which is how an error passed on from the
        // reader is told from one raised by the edit.
        const auto* failure = built.error().failureAs<VideoOperation::Failure>();
        if (c.failureText) {
            ASSERT_NE(failure, nullptr) << c.name;
            EXPECT_EQ(failure->errorDescription(), *c.failureText) << c.name;
        } else {
            EXPECT_EQ(failure, nullptr) << c.name;
            EXPECT_FALSE(built.error().userFacingMessage().isEmpty()) << c.name;
        }
    }
}

TEST_F(EditCompositionTest, SideFilesThatAreNotRegularFilesAreLeftOut)
{
    // A FIFO would hold an open for reading until a writer came; the build goes on without it.
    VideoEditProject project(60);
    // The same FIFO stands in as extra audio and as camera, so both ways of opening a side file
    // are tried in one build.
    project.audioStyle.extraAudioPath = fifo;
    const auto built = buildEditComposition(sixtySeconds, fifo, std::nullopt, project);
    ASSERT_TRUE(built) << built.error().userFacingMessage().toStdString();
    // One track means the screen alone, with neither a camera nor a sound track added.
    EXPECT_EQ(built->composition.tracks.size(), 1);
    EXPECT_FALSE(built->videoComposition.instructions.front().scene->cameraTrackID);
    EXPECT_FALSE(built->videoComposition.instructions.front().scene->cameraMaskCI);
    EXPECT_FALSE(built->audioMix);

    // The same files as real ones do join, so the FIFO case above is not passing by accident.
    project.audioStyle.extraAudioPath = audioOnly;
    const auto joined = buildEditComposition(sixtySeconds, sixtySeconds, std::nullopt, project);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->videoComposition.instructions.front().scene->cameraTrackID, 3);
    ASSERT_TRUE(joined->audioMix);
    // The recording has no sound, so the single entry belongs to the extra audio. Its volume is
    // not set in this test, which makes 0.85 the project's default.
    ASSERT_EQ(joined->audioMix->inputParameters.size(), 1);
    EXPECT_FLOAT_EQ(joined->audioMix->inputParameters.front().volume, 0.85f);
}

TEST_F(EditCompositionTest, CameraAlignedToTheTrimRange)
{
    struct Case {
        const char* name;
        std::optional<double> offset;
        double trimStart;
        bool shown;
        double insertedAt, cameraSecond;
    };
    // At output time t the camera shows its own second trimStart + t - offset. An offset of 3 with
    // a trim start of 1 reaches camera second 0 at output 2, and an offset of -2 begins at camera
    // second 3. With 59.95 only the last 0.05 s of the recording would have a camera, and the
    // track is dropped.
    const Case cases[] = {
        {"camera started 3 s later", 3, 1, true, 2, 0},
        {"camera started 2 s earlier", -2, 1, true, 0, 3},
        {"no offset: both started together", std::nullopt, 1, true, 0, 1},
        {"an overlap of 0.05 s", 59.95, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        RecordingMetadata metadata;
        metadata.cameraStartHostOffset = c.offset;
        VideoEditProject project(60);
        project.trimStart = c.trimStart;
        const auto built = buildEditComposition(sixtySeconds, sixtySeconds, metadata, project);
        ASSERT_TRUE(built) << c.name;
        const EditComposition::Track* camera = built->composition.track(3);
        const auto& scene = *built->videoComposition.instructions.front().scene;
        EXPECT_EQ(camera != nullptr, c.shown) << c.name;
        // The track, its id in the scene and its mask have to come and go together, or the scene
        // would refer to a camera that has no frames.
        EXPECT_EQ(scene.cameraTrackID.has_value(), c.shown) << c.name;
        EXPECT_EQ(scene.cameraMaskCI.has_value(), c.shown) << c.name;
        if (camera) {
            EXPECT_NEAR(double(camera->outputStart) / 600, c.insertedAt, 0.01) << c.name;
            EXPECT_NEAR(double(camera->sourceStart) / 600, c.cameraSecond, 0.01) << c.name;
            // With an offset of 3 the 60 s camera file starts at output 2 and would run to 62,
            // while the edit ends at 59, so the track must be cut.
            EXPECT_LE(camera->outputEnd(), built->composition.end) << c.name;
        }
    }
}

TEST_F(EditCompositionTest, EnabledRecordingAudioPlaysAndWithNoneEnabledTheFirstTrack)
{
    // Matroska keeps a default flag of 0 on every track; the MOV muxer would enable the first itself.
    const auto twoTracks = [](const QString& path, const QStringList& dispositions) {
        QStringList arguments = {QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"),
                                 QStringLiteral("1:a"), QStringLiteral("-map"), QStringLiteral("2:a"),
                                 QStringLiteral("-t"), QStringLiteral("2"), QStringLiteral("-c:v"),
                                 QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                                 QStringLiteral("-c:a"), QStringLiteral("aac")};
        // The dispositions count audio streams from 0, whereas playedStreams below holds indexes
        // among all the file's streams. The picture is stream 0 there, so the two sounds are 1 and
        // 2.
        for (int i = 0; i < 2; ++i)
            arguments << QStringLiteral("-disposition:a:%1").arg(i) << dispositions[i];
        return MovieFixtures::makeFromSources(path,
                                              {QStringLiteral("color=c=teal:s=64x36:r=10"),
                                               QStringLiteral("sine=frequency=440:sample_rate=48000"),
                                               QStringLiteral("sine=frequency=880:sample_rate=48000")},
                                              arguments);
    };
    struct Case {
        const char* name;
        QStringList dispositions;
        QList<int> playedStreams;
    };
    const Case cases[] = {
        {"none enabled: the first alone", {QStringLiteral("0"), QStringLiteral("0")}, {1}},
        {"only the second enabled", {QStringLiteral("0"), QStringLiteral("default")}, {2}},
        {"both enabled", {QStringLiteral("default"), QStringLiteral("default")}, {1, 2}},
    };
    int made = 0;
    for (const Case& c : cases) {
        // The counter gives each case a file name of its own, so one case does not write over the
        // movie of another.
        const QString movie = twoTracks(dir->filePath(QStringLiteral("two-tracks-%1.mkv").arg(++made)), c.dispositions);
        VideoEditProject project(2);
        const auto built = buildEditComposition(movie, std::nullopt, std::nullopt, project);
        ASSERT_TRUE(built) << c.name << ": " << built.error().userFacingMessage().toStdString();
        QList<int> played;
        for (const EditComposition::Track& track : built->composition.tracks) {
            if (track.mediaType == EditComposition::MediaType::audio)
                played.append(track.streamIndex);
        }
        // The lists are compared in order as well, so the tracks have to follow the order of the
        // streams in the file.
        EXPECT_EQ(played, c.playedStreams) << c.name;
        ASSERT_TRUE(built->audioMix) << c.name;
        // Each played track needs its own mix entry.
        EXPECT_EQ(built->audioMix->inputParameters.size(), c.playedStreams.size()) << c.name;
    }
}

} // namespace

} // namespace EditCompositionTestFile
