// The pause clock on a clock the test turns, and the two timing operations.
#include "recording/engine/MediaSample.h"
#include "recording/engine/PauseClock.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PauseClockTestFile {

namespace {

struct TurnedClock {
    double now = 0;
    PauseClock::HostClock function()
    {
        return [this] { return now; };
    }
};

MediaSample videoAt(MediaTime presentation, MediaTime decode = {})
{
    MediaSample sample;
    sample.timing = {SampleTiming{MediaTime{1, 60}, presentation, decode}};
    return sample;
}

TEST(PauseClock, PausesAddUpAndShiftLaterSamples)
{
    TurnedClock host;
    PauseClock clock(host.function());
    EXPECT_FALSE(clock.state().paused);

    host.now = 100.0;
    clock.pause();
    host.now = 101.0;
    clock.pause(); // a second pause keeps the first start
    EXPECT_TRUE(clock.state().paused);
    host.now = 103.5;
    clock.resume();
    clock.resume(); // added once
    const PauseClock::State state = clock.state();
    ASSERT_FALSE(state.paused);
    EXPECT_DOUBLE_EQ(state.totalPausedSeconds, 3.5);

    const MediaSample shifted
        = retimeSampleBuffer(videoAt(MediaTime::fromSeconds(110.0, 1'000'000)), state.totalPausedSeconds);
    EXPECT_DOUBLE_EQ(shifted.presentationTime().seconds(), 106.5);

    // Two pauses of 2 s and 3 s shift by 5 s.
    PauseClock second(host.function());
    for (auto [from, to] : {std::pair{10.0, 12.0}, std::pair{20.0, 23.0}}) {
        host.now = from;
        second.pause();
        host.now = to;
        second.resume();
    }
    EXPECT_DOUBLE_EQ(second.state().totalPausedSeconds, 5.0);
}

TEST(PauseClock, ClockReadingEarlierAtResumeAddsNothing)
{
    TurnedClock host;
    PauseClock clock(host.function());
    host.now = 50.0;
    clock.pause();
    host.now = 49.0;
    clock.resume();
    EXPECT_FALSE(clock.state().paused);
    EXPECT_DOUBLE_EQ(clock.state().totalPausedSeconds, 0.0);
}

TEST(RetimeSampleBuffer, ShiftsByWholeSixHundredthsAndKeepsInvalidTimes)
{
    const MediaTime at{48000 * 10, 48000};
    // Too small to matter: the very same timing.
    EXPECT_EQ(retimeSampleBuffer(videoAt(at), 0.00005).timing, videoAt(at).timing);

    const MediaSample shifted = retimeSampleBuffer(videoAt(at), 0.25);
    EXPECT_EQ(shifted.presentationTime(), (at - MediaTime{150, 600}));
    EXPECT_EQ(shifted.presentationTime(), (MediaTime{48000 * 10 - 12000, 48000}));
    EXPECT_FALSE(shifted.timing.first().decodeTime.isValid());
    EXPECT_EQ(shifted.timing.first().duration, (MediaTime{1, 60}));

    // 1/3 s is not a whole number of 1/600 s away from 0.333: it rounds to 200/600.
    const MediaSample third = retimeSampleBuffer(videoAt(MediaTime{1, 1}, MediaTime{1, 1}), 0.333);
    EXPECT_EQ(third.presentationTime(), (MediaTime{400, 600}));
    EXPECT_EQ(third.timing.first().decodeTime, (MediaTime{400, 600}));

    MediaSample untimed;
    EXPECT_TRUE(retimeSampleBuffer(untimed, 2.0).timing.isEmpty());
}

TEST(HostClockConversion, MovesStreamTimesOntoTheHostClock)
{
    MediaSample sound;
    sound.kind = MediaSample::Kind::audio;
    sound.timing = {SampleTiming{MediaTime{480, 48000}, MediaTime{4800, 48000}, MediaTime{}}};
    const std::optional<MediaSample> onHost = convertSampleBufferTimingToHostClock(sound, SampleClock{1000.5});
    ASSERT_TRUE(onHost);
    EXPECT_DOUBLE_EQ(onHost->presentationTime().seconds(), 1000.6);
    EXPECT_FALSE(onHost->timing.first().decodeTime.isValid());
    EXPECT_EQ(onHost->timing.first().duration, (MediaTime{480, 48000}));

    EXPECT_FALSE(convertSampleBufferTimingToHostClock(MediaSample{}, SampleClock{1.0}));
}

} // namespace

} // namespace PauseClockTestFile
