#include "video/engine/SpeechDenoise.h"

#include "framework/movie/FFmpegHandles.h"
#include "framework/movie/MovieLane.h"
#include "video/engine/SpeechPieces.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
}

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kRate = 16000;
// A floor this loud (about -60 dBFS from 150 Hz up) is worth taking down.
constexpr double kLeastDenoisedFloor = 32;
// The denoiser is told the floor this far under its level: closer, it eats
// into the speech's own lows; further, it leaves the noise.
constexpr double kDenoiserFloorOffset = -2;
// The hiss laid under everything, RMS in sample units.
constexpr double kHissLevel = 16;

// The samples through the filter chain, s16 in and out, as many as it gives.
std::expected<std::vector<int16_t>, int> filtered(const std::vector<int16_t>& samples, const QByteArray& chain)
{
    FFmpeg::FilterGraph graph(avfilter_graph_alloc());
    if (!graph)
        return std::unexpected(AVERROR(ENOMEM));
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    int result = avfilter_graph_create_filter(
        &source, avfilter_get_by_name("abuffer"), "in",
        "sample_rate=16000:sample_fmt=s16:channel_layout=mono:time_base=1/16000", nullptr, graph.get());
    if (result >= 0)
        result = avfilter_graph_create_filter(&sink, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr,
                                              graph.get());
    if (result >= 0)
        result = linkFilterChain(graph.get(), source, sink, chain + ",aformat=sample_fmts=s16");
    if (result < 0)
        return std::unexpected(result);

    std::vector<int16_t> out;
    out.reserve(samples.size());
    FFmpeg::Frame taken = FFmpeg::makeFrame();
    FFmpeg::Frame given = FFmpeg::makeFrame();
    if (!taken || !given)
        return std::unexpected(AVERROR(ENOMEM));
    const auto drain = [&] {
        for (;;) {
            const int got = av_buffersink_get_frame(sink, taken.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return 0;
            if (got < 0)
                return got;
            const auto* data = reinterpret_cast<const int16_t*>(taken->data[0]);
            out.insert(out.end(), data, data + taken->nb_samples);
            av_frame_unref(taken.get());
        }
    };
    constexpr size_t kBlock = 4096;
    for (size_t at = 0; at < samples.size() && result >= 0; at += kBlock) {
        given->nb_samples = int(std::min(kBlock, samples.size() - at));
        given->format = AV_SAMPLE_FMT_S16;
        given->sample_rate = kRate;
        given->pts = int64_t(at);
        av_channel_layout_default(&given->ch_layout, 1);
        result = av_frame_get_buffer(given.get(), 0);
        if (result < 0)
            break;
        std::memcpy(given->data[0], samples.data() + at, size_t(given->nb_samples) * sizeof(int16_t));
        // The source takes the frame's buffer and leaves it empty for the next block.
        result = av_buffersrc_add_frame(source, given.get());
        if (result >= 0)
            result = drain();
    }
    if (result >= 0)
        result = av_buffersrc_add_frame(source, nullptr);
    if (result >= 0)
        result = drain();
    if (result < 0)
        return std::unexpected(result);
    return out;
}

// The denoiser's output lags its input by its window's overlap, and its pts say
// nothing of it: the lag is measured once, with a click through the filter set
// to hand its input on.
std::expected<size_t, int> denoiserDelay()
{
    static const std::expected<size_t, int> delay = []() -> std::expected<size_t, int> {
        constexpr size_t clickAt = kRate / 4;
        std::vector<int16_t> click(kRate, 0);
        click[clickAt] = 16384;
        const auto passed = filtered(click, "afftdn=output_mode=input");
        if (!passed)
            return std::unexpected(passed.error());
        const auto loudest = std::max_element(passed->begin(), passed->end(),
                                              [](int16_t a, int16_t b) { return std::abs(int(a)) < std::abs(int(b)); });
        if (loudest == passed->end() || std::abs(int(*loudest)) < 8192 || size_t(loudest - passed->begin()) < clickAt)
            return std::unexpected(AVERROR_BUG);
        return size_t(loudest - passed->begin()) - clickAt;
    }();
    return delay;
}

// Uniform white noise, the same for every run: a linear congruential
// sequence from a fixed start.
void addHiss(std::vector<int16_t>& samples)
{
    uint32_t state = 0x2545F491u;
    const double reach = kHissLevel * std::sqrt(3.0);
    for (int16_t& sample : samples) {
        state = state * 1664525u + 1013904223u;
        const double hiss = (double(state >> 8) / double(1u << 24) * 2 - 1) * reach;
        sample = int16_t(std::clamp(std::lround(double(sample) + hiss), -32768L, 32767L));
    }
}

} // namespace

std::expected<std::vector<int16_t>, int> speechForTheDecoder(std::vector<int16_t> samples, const SpeechFloor& floor)
{
    // Music and other voices swell under the speech: a denoiser that learns a
    // steady floor would take pieces of the voice with them, so only a steady
    // floor is taken down.
    if (isNoiseFloor(floor)) {
        const auto delay = denoiserDelay();
        if (!delay)
            return std::unexpected(delay.error());
        const double decibels = std::clamp(20 * std::log10(floor.level / 32768) + kDenoiserFloorOffset, -80.0, -20.0);
        const size_t length = samples.size();
        // The lag's worth of silence after the end brings the last samples out.
        samples.resize(length + *delay, 0);
        const auto denoised = filtered(samples, QByteArrayLiteral("afftdn=noise_reduction=20:noise_floor=")
                                                    + QByteArray::number(decibels, 'f', 1)
                                                    + QByteArrayLiteral(":track_noise=1"));
        if (!denoised)
            return std::unexpected(denoised.error());
        if (denoised->size() < length + *delay)
            return std::unexpected(AVERROR_BUG);
        samples.assign(denoised->begin() + ptrdiff_t(*delay), denoised->begin() + ptrdiff_t(*delay + length));
    }
    addHiss(samples);
    return samples;
}

bool isNoiseFloor(const SpeechFloor& floor) { return floor.steady && floor.level >= kLeastDenoisedFloor; }

std::vector<int16_t> decoderHiss(size_t count)
{
    std::vector<int16_t> samples(count, 0);
    addHiss(samples);
    return samples;
}
