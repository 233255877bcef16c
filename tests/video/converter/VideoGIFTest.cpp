// Movies to looping GIFs: the size and rate rules, and real exports read back
// with ImageMagick, exiftool and Qt's GIF reader.
#include "framework/movie/MovieFixtures.h"
#include "video/converter/ConverterFixture.h"
#include "video/converter/VideoToGIFOperation.h"
#include "framework/movie/VideoOperation.h"

#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <gtest/gtest.h>

#include <cmath>
#include <stop_token>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace VideoGIFTestFile {

namespace {

std::string message(const JobError& error) { return error.userFacingMessage().toStdString(); }

// Waits up to two minutes and returns standard output alone. A tool that cannot be started yields
// an empty string, not an error, so callers have to check the content they get.
QString toolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Each frame's delay in centiseconds, as ImageMagick reads them.
QList<int> frameDelays(const QString& gif)
{
    QList<int> delays;
    // The format writes each delay followed by a space, as in "8 8 9 ", so the split leaves an
    // empty last piece that has to be skipped or it would count as a frame of delay 0.
    const QStringList words = toolOutput(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%T "), gif})
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words)
        delays.append(word.toInt());
    return delays;
}

// GIF delays are whole centiseconds: 12 fps asks for 8.33, which can only be stored as 8 or 9,
// hence the tolerance of 1. An empty list passes without a check, so callers also test the number
// of frames.
void expectDelaysNear(const QList<int>& delays, double centiseconds)
{
    for (qsizetype i = 0; i < delays.size(); ++i)
        EXPECT_LE(std::abs(delays[i] - centiseconds), 1.0) << "frame " << i << " lasts " << delays[i] << " cs";
}

class VideoGIF : public ConverterFixture {
protected:
    // In order: the limit for the longer side, frames per second, start, end (none means the end
    // of the movie) and the largest number of frames.
    static VideoToGIFOperation standard() { return VideoToGIFOperation{640, 12, 0, std::nullopt, 360}; }

    std::expected<Artifact, JobError> exportGIF(const QString& movie, VideoToGIFOperation operation = standard())
    {
        return operation.exportVideoAsGIF(url(movie), context());
    }
};

} // namespace

// Checks the pure arithmetic without making a movie, so the edge cases that would be slow or
// awkward to export are covered here.
TEST(VideoGIFRules, SizeRateAndClipFollowTheLimits)
{
    struct SizeCase {
        int limit;
        double width, height;
        QSize expected;
    };
    // The longer side shrinks to the limit and the other follows: 1920x1080 at 640 is a third,
    // 640x360. A limit of 60 counts as 120, so 1080 / 16 = 67.5 gives 68. No side goes below 16,
    // which also catches NaN and the 3 pixel height.
    const SizeCase sizes[] = {
        {640, 1920, 1080, {640, 360}},  {640, 1080, 1920, {360, 640}}, {800, 320, 240, {320, 240}},
        {60, 1920, 1080, {120, 68}},    {640, 10, 8, {16, 16}},         {640, NAN, 100, {16, 100}},
        {480, 1000, 1000, {480, 480}},  {640, 641, 3, {640, 16}},
    };
    for (const SizeCase& c : sizes)
        EXPECT_EQ(gifPixelSize(c.limit, c.width, c.height), c.expected) << c.limit << " " << c.width << "x" << c.height;

    struct PlanCase {
        const char* name;
        VideoToGIFOperation operation;
        std::optional<double> duration;
        double start, end, rate;
    };
    // The requested rate is held to 4 to 24 fps, then lowered so that the clip fits 360 frames:
    // 360 / 60 s = 6. For 1200 s that would be 0.3, so the floor of 0.5 applies. A clip lasts at
    // least 0.25 s, which moves the end to 6.25 when it precedes a start of 6, and pulls a start
    // of 30 back to 9.75 in a 10 s movie.
    const PlanCase plans[] = {
        {"10 s at 12 fps", {640, 12, 0, std::nullopt, 360}, 10, 0, 10, 12},
        {"2 fps counts as 4", {640, 2, 0, std::nullopt, 360}, 10, 0, 10, 4},
        {"30 fps counts as 24", {640, 30, 0, std::nullopt, 360}, 10, 0, 10, 24},
        {"60 s is capped to 6 fps", {640, 12, 0, std::nullopt, 360}, 60, 0, 60, 6},
        {"20 min goes no lower than 0.5 fps", {640, 12, 0, std::nullopt, 360}, 1200, 0, 1200, 0.5},
        {"a tenth of a second becomes a quarter", {640, 12, 5.0, 5.1, 360}, 10, 5.0, 5.25, 12},
        {"an end before the start", {640, 12, 6, 2, 360}, 10, 6, 6.25, 12},
        {"a start beyond the end", {640, 12, 30, std::nullopt, 360}, 10, 9.75, 10, 12},
        {"an unknown length is a second", {640, 12, 0, std::nullopt, 360}, std::nullopt, 0, 1, 12},
    };
    for (const PlanCase& c : plans) {
        SCOPED_TRACE(c.name);
        const GIFClipPlan plan = c.operation.plan(c.duration);
        EXPECT_DOUBLE_EQ(plan.clipStart, c.start);
        EXPECT_DOUBLE_EQ(plan.clipEnd, c.end);
        EXPECT_DOUBLE_EQ(plan.clipDuration, c.end - c.start);
        EXPECT_DOUBLE_EQ(plan.frameRate, c.rate);
        // The delay is in seconds and must stay the reciprocal of the final rate, not of the
        // requested one.
        EXPECT_DOUBLE_EQ(plan.frameDelay, 1 / c.rate);
    }
    // Only listed widths convert; 600 is refused, not rounded to a neighbour.
    EXPECT_EQ(videoGIFWidthFromRawValue(640), VideoGIFWidth::standard);
    EXPECT_EQ(videoGIFWidthFromRawValue(600), std::nullopt);
}

TEST_F(VideoGIF, TenSecondsOfFullHDBecomeALoopingGIFOf120FramesAtATwelfthOfASecond)
{
    const QString movie = MovieFixtures::make(picture(QStringLiteral("clip.mp4")), 10, 1920, 1080);
    std::vector<double> progress;
    // Calls the operation directly because exportGIF passes a context that has no progress
    // callback.
    const auto artifact = standard().exportVideoAsGIF(url(movie), context([&](double p) { progress.push_back(p); }));
    ASSERT_TRUE(artifact) << message(artifact.error());
    const QString gif = artifact->url->toLocalFile();
    EXPECT_EQ(gif, picture(QStringLiteral("clip.gif")));
    EXPECT_EQ(artifact->kind, ArtifactKind::image);
    EXPECT_TRUE(artifact->note.has_value());

    QImageReader reader(gif);
    EXPECT_EQ(reader.size(), QSize(640, 360));
    const QList<int> delays = frameDelays(gif);
    // One frame of slack allows for rounding at the end of the clip; 10 s at 12 fps is 120.
    EXPECT_NEAR(delays.size(), 120, 1);
    expectDelaysNear(delays, 100.0 / 12);
    EXPECT_TRUE(toolOutput(QStringLiteral("exiftool"), {gif}).contains(QStringLiteral("Animation Iterations")));
    // Asking for the single tag ties "Infinite" to the loop count, where the full listing could
    // hold the word elsewhere.
    EXPECT_TRUE(toolOutput(QStringLiteral("exiftool"), {QStringLiteral("-AnimationIterations"), gif})
                    .contains(QStringLiteral("Infinite")));
    // Stops the test here when nothing was reported, since front() and back() on an empty vector
    // are undefined.
    ASSERT_FALSE(progress.empty());
    EXPECT_GE(progress.front(), 0.02);
    // Equal neighbours are allowed; progress may pause but must not go back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0);

    // The same movie again must not overwrite the first GIF but take a numbered name beside it.
    const auto second = exportGIF(movie);
    ASSERT_TRUE(second) << message(second.error());
    EXPECT_EQ(second->url->toLocalFile(), picture(QStringLiteral("clip-2.gif")));
    // The full listing also shows that neither export left a working file behind.
    EXPECT_EQ(files(), (QStringList{QStringLiteral("clip-2.gif"), QStringLiteral("clip.gif"), QStringLiteral("clip.mp4")}));
}

TEST_F(VideoGIF, AMinuteIsSampledAtSixFramesASecond)
{
    // Small pictures: the length is what sets the rate.
    const QString movie = MovieFixtures::make(picture(QStringLiteral("minute.mp4")), 60, 160, 90);
    const auto artifact = exportGIF(movie);
    ASSERT_TRUE(artifact) << message(artifact.error());
    const QList<int> delays = frameDelays(artifact->url->toLocalFile());
    // 60 s at 6 fps is exactly the cap of 360 frames. The delay of 16.67 cs shows up as 16 or 17.
    EXPECT_EQ(delays.size(), 360);
    expectDelaysNear(delays, 100.0 / 6);
}

TEST_F(VideoGIF, TheLongerSideFitsTheLimitAndASmallMovieIsNeverEnlarged)
{
    struct Case {
        int width, height, limit;
        QSize expected;
    };
    // The portrait movie is limited by its height, 1920 to 640, which takes 1080 to 360. The
    // second is already under its limit of 800 and keeps its size.
    for (const Case& c : {Case{1080, 1920, 640, {360, 640}}, Case{320, 240, 800, {320, 240}}}) {
        const QString name = QStringLiteral("%1x%2.mp4").arg(c.width).arg(c.height);
        const QString movie = MovieFixtures::make(picture(name), 1, c.width, c.height);
        VideoToGIFOperation operation = standard();
        operation.maxWidth = c.limit;
        const auto artifact = exportGIF(movie, operation);
        ASSERT_TRUE(artifact) << message(artifact.error());
        EXPECT_EQ(QImageReader(artifact->url->toLocalFile()).size(), c.expected) << name.toStdString();
    }
}

TEST_F(VideoGIF, AMovieStoredTurnedIsExportedUpright)
{
    const QString input = quarterTurnedMovie(2);
    const auto artifact = exportGIF(input);
    ASSERT_TRUE(artifact) << message(artifact.error());
    // Compares where the band lies, not single pixels, because a GIF's palette alters colours.
    // Both pictures need one pixel format for that.
    expectBandOnTheSameSide(firstFrame(input, QStringLiteral("shown.png")),
                            QImageReader(artifact->url->toLocalFile()).read().convertToFormat(QImage::Format_RGB32));
}

TEST_F(VideoGIF, AClipRangeStartsAndEndsWhereAsked)
{
    // Five seconds of red followed by five of blue, so a frame's colour tells which side of the 5
    // s mark it came from.
    const QString movie = MovieFixtures::makeFromSources(
        picture(QStringLiteral("halves.mp4")),
        {QStringLiteral("color=c=red:s=160x90:r=25:d=5"), QStringLiteral("color=c=blue:s=160x90:r=25:d=5")},
        {QStringLiteral("-filter_complex"), QStringLiteral("[0:v][1:v]concat=n=2:v=1[v]"), QStringLiteral("-map"),
         QStringLiteral("[v]"), QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
         QStringLiteral("yuv420p")});
    VideoToGIFOperation operation = standard();
    operation.startSeconds = 4.5;
    operation.endSeconds = 5.5;
    const auto artifact = exportGIF(movie, operation);
    ASSERT_TRUE(artifact) << message(artifact.error());
    QImageReader reader(artifact->url->toLocalFile());
    QList<QRgb> middles;
    // Each read() moves on to the next frame and gives a null image after the last. The pixel is
    // the centre of the 160x90 picture.
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read())
        middles.append(frame.pixel(80, 45));
    // One second at 12 fps. The assertion also guards first() and last() below, which need a list
    // that is not empty.
    ASSERT_NEAR(middles.size(), 12, 1);
    EXPECT_TRUE(isRed(middles.first()));
    // Wide thresholds, since video coding and the GIF palette both shift the pure blue.
    EXPECT_TRUE(qBlue(middles.last()) > 180 && qRed(middles.last()) < 80);
    // Half the clip lies before the change at 5 s.
    EXPECT_NEAR(std::count_if(middles.begin(), middles.end(), isRed), 6, 1);
}

// At 0.6 fps the picture still comes once a second, so the cap of 360 frames
// ends the GIF after the clip's first 360 s, before the picture turns black.
TEST_F(VideoGIF, TenMinutesAtOneFrameASecondGiveTheFirst360Seconds)
{
    // 400 s of white and 200 s of black make 600 s, which gives the planned rate of 360 / 600 =
    // 0.6 fps.
    const QString movie = MovieFixtures::makeFromSources(
        picture(QStringLiteral("long.mp4")),
        {QStringLiteral("color=c=white:s=160x90:r=1:d=400"), QStringLiteral("color=c=black:s=160x90:r=1:d=200")},
        {QStringLiteral("-filter_complex"), QStringLiteral("[0:v][1:v]concat=n=2:v=1[v]"), QStringLiteral("-map"),
         QStringLiteral("[v]"), QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
         QStringLiteral("yuv420p")});
    const auto artifact = exportGIF(movie);
    ASSERT_TRUE(artifact) << message(artifact.error());
    const QString gif = artifact->url->toLocalFile();
    const QList<int> delays = frameDelays(gif);
    EXPECT_EQ(delays.size(), 360);
    // 1 / 0.6 s is 167 cs: the delay follows the planned rate even though the pictures come a
    // second apart.
    expectDelaysNear(delays, 167);

    QImageReader reader(gif);
    int frames = 0;
    int notWhite = 0;
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read(), ++frames) {
        if (qGray(frame.pixel(80, 45)) < 230)
            ++notWhite;
    }
    // Without this count, a GIF that Qt could not read would pass the colour check below with no
    // frames seen.
    EXPECT_EQ(frames, 360);
    EXPECT_EQ(notWhite, 0);
}

TEST_F(VideoGIF, CancellingLeavesNoGIFAndNoHiddenFile)
{
    const QString movie = MovieFixtures::make(picture(QStringLiteral("clip.mp4")), 10, 640, 360);
    std::stop_source stop;
    const auto artifact = standard().exportVideoAsGIF(url(movie), cancelledPast(0.2, stop));
    ASSERT_FALSE(artifact);
    // Cancelling is reported as an error of its own kind, which callers can tell from a failed
    // export.
    EXPECT_TRUE(artifact.error().isCancellation());
    EXPECT_EQ(files(), QStringList{QStringLiteral("clip.mp4")});
}

TEST_F(VideoGIF, SoundWithoutPicturesHasNoVideoTrack)
{
    const QString sound = MovieFixtures::makeFromSources(picture(QStringLiteral("tone.m4a")),
                                                         {QStringLiteral("sine=frequency=440:duration=2")},
                                                         {QStringLiteral("-c:a"), QStringLiteral("aac")});
    const auto artifact = exportGIF(sound);
    ASSERT_FALSE(artifact);
    // Compares with the shared failure's own text, so the wording can change without breaking the
    // test.
    EXPECT_EQ(message(artifact.error()), VideoOperation::Failure::noVideoTrack().localizedMessage().toStdString());
    EXPECT_EQ(files(), QStringList{QStringLiteral("tone.m4a")});
}

} // namespace VideoGIFTestFile
