/*
 * Does arithmetic on times held as whole counts of a fraction of a second, and shifts the stamps
 * of captured samples with it. The operators bring both sides onto one scale through
 * onCommonScale, and sums and differences return through make. Retiming and clock conversion work
 * on a copy and leave invalid stamps as they are.
 */
#include "recording/engine/MediaSample.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace {

constexpr qint32 kNanoseconds = 1'000'000'000;

// Both times on one timescale: their least common multiple when the values
// stay far from overflowing, else nanoseconds.
std::pair<qint64, qint64> onCommonScale(const MediaTime& a, const MediaTime& b, qint64& scale)
{
    // Scales 600 and 90000 share 90000, so the first value is multiplied by 150 and the second by
    // 1.
    const qint64 common = std::lcm(qint64(a.timescale), qint64(b.timescale));
    if (common <= kNanoseconds * 16LL) {
        const qint64 fa = common / a.timescale, fb = common / b.timescale;
        // A quarter of the range for each side leaves room for their sum or difference.
        const qint64 limit = std::numeric_limits<qint64>::max() / 4;
        if (std::llabs(a.value) < limit / fa && std::llabs(b.value) < limit / fb) {
            scale = common;
            return {a.value * fa, b.value * fb};
        }
    }
    scale = kNanoseconds;
    // This path goes through double, so very large times may lose their last digits.
    return {qint64(std::llround(a.seconds() * kNanoseconds)), qint64(std::llround(b.seconds() * kNanoseconds))};
}

// A scale that does not fit 32 bits falls back to nanoseconds.
MediaTime make(qint64 value, qint64 scale)
{
    // A common scale may reach 16,000,000,000, well past 32 bits, though each input scale fits.
    if (scale <= std::numeric_limits<qint32>::max())
        return MediaTime{value, qint32(scale)};
    return MediaTime{qint64(std::llround(double(value) / double(scale) * kNanoseconds)), kNanoseconds};
}

} // namespace

MediaTime MediaTime::fromSeconds(double seconds, qint32 timescale)
{
    // llround has no defined result for NaN or infinity, so these give an invalid time.
    if (timescale <= 0 || !std::isfinite(seconds))
        return {};
    return MediaTime{qint64(std::llround(seconds * timescale)), timescale};
}

MediaTime operator-(const MediaTime& a, const MediaTime& b)
{
    if (!a.isValid() || !b.isValid())
        return {};
    qint64 scale = 0;
    const auto [x, y] = onCommonScale(a, b, scale);
    return make(x - y, scale);
}

MediaTime operator+(const MediaTime& a, const MediaTime& b)
{
    if (!a.isValid() || !b.isValid())
        return {};
    qint64 scale = 0;
    const auto [x, y] = onCommonScale(a, b, scale);
    return make(x + y, scale);
}

bool operator==(const MediaTime& a, const MediaTime& b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    qint64 scale = 0;
    const auto [x, y] = onCommonScale(a, b, scale);
    return x == y;
}

bool operator<(const MediaTime& a, const MediaTime& b)
{
    // An invalid time is neither before nor after another, so false does not imply "at or after".
    if (!a.isValid() || !b.isValid())
        return false;
    qint64 scale = 0;
    const auto [x, y] = onCommonScale(a, b, scale);
    return x < y;
}

MediaTime MediaSample::presentationTime() const
{
    return timing.isEmpty() ? MediaTime{} : timing.first().presentationTime;
}

MediaSample retimeSampleBuffer(const MediaSample& sample, double seconds)
{
    // Written as a negation so that NaN also returns the sample unchanged.
    if (!(seconds > 0.0001) || sample.timing.isEmpty())
        return sample;
    // At 600 to the second, 0.5 s becomes 300; a shift below 1/1200 s rounds to zero.
    const MediaTime offset = MediaTime::fromSeconds(seconds, 600);
    MediaSample shifted = sample;
    for (SampleTiming& entry : shifted.timing) {
        if (entry.presentationTime.isValid())
            entry.presentationTime = entry.presentationTime - offset;
        if (entry.decodeTime.isValid())
            entry.decodeTime = entry.decodeTime - offset;
    }
    return shifted;
}

std::optional<MediaSample> convertSampleBufferTimingToHostClock(const MediaSample& sample, const SampleClock& clock)
{
    if (sample.timing.isEmpty() || !std::isfinite(clock.hostSecondsAtZero))
        return std::nullopt;
    MediaSample converted = sample;
    for (SampleTiming& entry : converted.timing) {
        // The offset uses the stamp's own timescale, which the sum can then keep: at 48000, a zero
        // at 10.5 s adds 504000.
        if (entry.presentationTime.isValid())
            entry.presentationTime
                = entry.presentationTime + MediaTime::fromSeconds(clock.hostSecondsAtZero, entry.presentationTime.timescale);
        if (entry.decodeTime.isValid())
            entry.decodeTime = entry.decodeTime + MediaTime::fromSeconds(clock.hostSecondsAtZero, entry.decodeTime.timescale);
    }
    return converted;
}
