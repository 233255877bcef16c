// The screen recorder with picture and sound sources that deliver in real
// time on the host clock: pauses, the track alignment, and the outcomes of a
// start or stop that has nothing to write.
#include "recording/engine/MovieDecoding.h"
#include "recording/engine/ScreenRecorder.h"
#include "recording/engine/TestInputs.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ScreenRecorderTestFile {

using namespace recordingtest;

namespace {

bool isWhite(const QImage& image)
{
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    return c.red() > 230 && c.green() > 230 && c.blue() > 230;
}

bool isRed(const QImage& image)
{
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    return c.red() > 150 && c.green() < 100 && c.blue() < 100;
}

TEST(ScreenRecorder, PauseLeavesNoGapAndKeepsTracksInStep)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Recording.mov"));
    // The test hands every frame and buffer over itself and the pause clock
    // reads the time of the last one, so the pause falls exactly between
    // samples however busy the machine is. The sound begins 0.25 s after the
    // first frame, as a sound server that is slow to start has it.
    auto inputs = std::make_shared<HandFedInputs>();
    const double origin = inputs->origin;
    inputs->soundOrigin = origin + 0.25;
    // The marks: a white frame and a tone burst at one host time after the
    // resume, and red frames and a tone well inside the pause.
    const double mark = origin + 7.0;
    auto insidePause = [origin](double at) { return at >= origin + 3.1 && at < origin + 5.9; };
    inputs->colourAt = [=](double at) {
        if (at >= mark - 0.001 && at < mark + 0.01)
            return QColor(Qt::white);
        return insidePause(at) ? QColor(Qt::red) : QColor(Qt::darkGray);
    };
    inputs->soundAt = [=](double at) -> float {
        if (at >= mark && at < mark + 0.1)
            return 0.8f * float(std::sin(2 * M_PI * 1000 * (at - mark)));
        return insidePause(at) ? 0.5f * float(std::sin(2 * M_PI * 700 * at)) : 0.0f;
    };

    auto clock = std::make_shared<PauseClock>([inputs] { return inputs->now; });
    ScreenRecorder recorder(clock, inputs);
    ScreenRecorder::StartRequest request;
    request.source = ScreenRecorder::Source::display(1);
    request.captureSystemAudio = true;
    request.microphoneDeviceID = QStringLiteral("test-microphone");
    request.outputPath = path;
    std::optional<QRect> told;
    request.onCaptureRect = [&](const QRect& rect) { told = rect; };
    const auto started = recorder.start(request);
    ASSERT_TRUE(started.has_value()) << started.error().description.toStdString();
    EXPECT_EQ(*started, QRect(0, 0, 320, 240));
    EXPECT_EQ(told, QRect(0, 0, 320, 240));

    // Each sample waits for the one before it to be written: a writer that
    // is behind drops what it cannot take, as it must for a real-time source.
    const auto written = [&recorder] { recorder.waitUntilWritten(); };
    inputs->runUntil(origin + 3.0, written);
    clock->pause();
    inputs->runUntil(origin + 6.0, written);
    clock->resume();
    inputs->runUntil(origin + 10.0, written);
    const ScreenRecorder::StopResult result = recorder.stop();
    ASSERT_FALSE(result.error) << result.error->description.toStdString();
    ASSERT_EQ(result.path, path);
    ASSERT_TRUE(recorder.firstVideoFrameHostTime());
    EXPECT_NEAR(*recorder.firstVideoFrameHostTime(), origin, 0.001);

    const double duration
        = MovieDecoding::ffprobe({QStringLiteral("-show_entries"), QStringLiteral("format=duration"),
                                  QStringLiteral("-of"), QStringLiteral("csv=p=0")},
                                 path)
              .toDouble();
    EXPECT_NEAR(duration, 7.0, 0.1);

    const QList<MovieDecoding::Frame> frames = MovieDecoding::videoFrames(path);
    ASSERT_GT(frames.size(), 150);
    std::optional<double> white;
    for (const MovieDecoding::Frame& frame : frames) {
        EXPECT_FALSE(isRed(frame.image)) << "a frame from the pause at " << frame.seconds;
        if (!white && isWhite(frame.image))
            white = frame.seconds;
    }
    ASSERT_TRUE(white);
    EXPECT_NEAR(*white, 4.0, 0.05);

    for (int track : {0, 1}) {
        const MovieDecoding::Sound sound = MovieDecoding::audio(path, track);
        const std::optional<double> burst = sound.firstLouderThan(0.4f);
        ASSERT_TRUE(burst) << "track " << track;
        EXPECT_NEAR(*burst, *white, 1.0 / 30) << "track " << track;
        EXPECT_EQ(sound.louderOutside(0.2f, *burst - 0.03, *burst + 0.15), 0) << "track " << track;
    }
}

TEST(ScreenRecorder, NoFrameMeansNoMovie)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Recording.mov"));
    auto inputs = std::make_shared<TestInputs>();
    inputs->colourAt = [](double) { return QColor(); };
    ScreenRecorder recorder(std::make_shared<PauseClock>(), inputs);
    ScreenRecorder::StartRequest request;
    request.source = ScreenRecorder::Source::display(1);
    request.outputPath = path;
    ASSERT_TRUE(recorder.start(request).has_value());
    EXPECT_TRUE(QFile::exists(path));
    sleepUntilHost(hostSeconds() + 0.5);

    const ScreenRecorder::StopResult result = recorder.stop();
    EXPECT_FALSE(result.path);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(*result.error, RecorderError::recorderKit(RecorderError::noVideoFrames));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(recorder.firstVideoFrameHostTime());

    // A second stop has nothing to say.
    const ScreenRecorder::StopResult again = recorder.stop();
    EXPECT_FALSE(again.path);
    EXPECT_FALSE(again.error);
}

TEST(ScreenRecorder, StartsNeitherOverAFileNorOnAMissingWindow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Recording.mov"));
    {
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("the user's movie");
    }
    auto inputs = std::make_shared<TestInputs>();
    ScreenRecorder::StartRequest request;
    request.source = ScreenRecorder::Source::display(1);
    request.outputPath = path;
    {
        ScreenRecorder recorder(std::make_shared<PauseClock>(), inputs);
        const auto started = recorder.start(request);
        ASSERT_FALSE(started.has_value());
        EXPECT_EQ(started.error(), RecorderError::posix(EEXIST));
        EXPECT_FALSE(recorder.stop().error);
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the user's movie"));

    const QString other = dir.filePath(QStringLiteral("Window.mov"));
    request.source = ScreenRecorder::Source::window(0x1234);
    request.outputPath = other;
    ScreenRecorder recorder(std::make_shared<PauseClock>(), inputs);
    const auto started = recorder.start(request);
    ASSERT_FALSE(started.has_value());
    EXPECT_EQ(started.error(), RecorderError::recorderKit(RecorderError::windowUnavailable));
    EXPECT_FALSE(QFile::exists(other));
}

} // namespace

} // namespace ScreenRecorderTestFile
