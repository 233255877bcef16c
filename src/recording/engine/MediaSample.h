#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

#include <optional>

// A time as a whole number of 1/timescale seconds; a timescale of 0 marks an
// invalid time (a sample with no decode time, say).
struct MediaTime {
    qint64 value = 0;
    qint32 timescale = 0;

    bool isValid() const { return timescale > 0; }
    double seconds() const { return isValid() ? double(value) / timescale : 0.0; }
    // The nearest whole number of 1/timescale seconds.
    static MediaTime fromSeconds(double seconds, qint32 timescale);
    // Exact where the two timescales have a common multiple that fits, else in nanoseconds.
    friend MediaTime operator-(const MediaTime& a, const MediaTime& b);
    friend MediaTime operator+(const MediaTime& a, const MediaTime& b);
    // Invalid times compare equal to each other only.
    friend bool operator==(const MediaTime& a, const MediaTime& b);
    friend bool operator<(const MediaTime& a, const MediaTime& b);
};

struct SampleTiming {
    MediaTime duration;
    MediaTime presentationTime;
    MediaTime decodeTime;
    friend bool operator==(const SampleTiming&, const SampleTiming&) = default;
};

// What the screen stream says of a frame; a frame may carry no status at all.
enum class FrameStatus { complete, idle, blank, suspended, started, stopped };

// One captured frame or buffer of sound with its timing. Video holds an image,
// sound 32-bit float samples, interleaved.
struct MediaSample {
    enum class Kind { video, audio };
    Kind kind = Kind::video;
    QList<SampleTiming> timing;
    QImage image;
    std::optional<FrameStatus> status;
    QByteArray audio;
    int channels = 0;
    int sampleRate = 0;
    qint64 frames = 0;

    // The first entry's presentation time; invalid when there is none.
    MediaTime presentationTime() const;
};

// The buffer with its presentation and decode times moved back by `seconds`,
// whole 1/600 s; the buffer itself when `seconds` is not above 0.0001 or it
// has no timing. Durations and invalid times are kept.
MediaSample retimeSampleBuffer(const MediaSample& sample, double seconds);

// The clock a capture's own timestamps count on: its zero lies at this host
// time (a sound stream counts frames from its first one).
struct SampleClock {
    double hostSecondsAtZero = 0;
};

// A copy whose valid times are on the host clock; none when the buffer has no
// timing to convert.
std::optional<MediaSample> convertSampleBufferTimingToHostClock(const MediaSample& sample, const SampleClock& clock);
