#include "framework/movie/MovieLane.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>

namespace {

constexpr AVSampleFormat kSampleFormat = AV_SAMPLE_FMT_FLTP; // what the AAC encoder takes

class AudioLane : public MovieLane {
public:
    AudioLane(MovieLaneContext& context, const AVStream* in, AVStream* out, FFmpeg::Codec decoder,
              FFmpeg::Codec encoder, FFmpeg::AudioFifo fifo)
        : context_(context)
        , in_(in)
        , out_(out)
        , decoder_(std::move(decoder))
        , encoder_(std::move(encoder))
        , fifo_(std::move(fifo))
        , rangeSamples_(context.rangeEnd == INT64_MAX
                            ? INT64_MAX
                            : av_rescale(context.rangeEnd - context.rangeStart, encoder_->sample_rate, AV_TIME_BASE))
    {
    }

    int send(const AVPacket* packet) override
    {
        if (done_ && packet)
            return 0;
        int result = avcodec_send_packet(decoder_.get(), packet);
        if (result < 0 && result != AVERROR_EOF)
            return result;
        if ((result = receiveFrames()) < 0)
            return result;
        if (packet)
            return 0;
        // The input has ended: what the resampler holds, the last short frame, then the encoder's delay.
        if (resampler_ && (result = convert(nullptr, 0)) < 0)
            return result;
        if ((result = encodeFromFifo(true)) < 0)
            return result;
        result = avcodec_send_frame(encoder_.get(), nullptr);
        if (result < 0 && result != AVERROR_EOF)
            return result;
        return receivePackets();
    }

private:
    int receiveFrames()
    {
        FFmpeg::Frame frame = FFmpeg::makeFrame();
        for (;;) {
            int result = avcodec_receive_frame(decoder_.get(), frame.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return 0;
            if (result < 0)
                return result;
            if (!done_) {
                if (!resampler_ && (result = startResampler(frame.get())) < 0)
                    return result;
                if ((result = convert(frame.get(), frame->nb_samples)) < 0)
                    return result;
                if ((result = encodeFromFifo(false)) < 0)
                    return result;
            }
            av_frame_unref(frame.get());
        }
    }

    // Set up from the first frame, which knows its layout even when the stream header did not.
    int startResampler(const AVFrame* frame)
    {
        AVChannelLayout layout{};
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
        else
            av_channel_layout_copy(&layout, &frame->ch_layout);
        SwrContext* raw = nullptr;
        int result = swr_alloc_set_opts2(&raw, &encoder_->ch_layout, kSampleFormat, encoder_->sample_rate, &layout,
                                         static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&layout);
        resampler_.reset(raw);
        if (result < 0)
            return result;
        if ((result = swr_init(raw)) < 0)
            return result;
        // Where this first frame sits on the output's sample clock (negative before the range).
        const int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        if (ts != AV_NOPTS_VALUE)
            position_ = av_rescale_q(av_rescale_q(ts, in_->time_base, AV_TIME_BASE_Q) - context_.rangeStart,
                                     AV_TIME_BASE_Q, AVRational{1, encoder_->sample_rate});
        return 0;
    }

    // Resamples and keeps the samples that fall inside the range.
    int convert(const AVFrame* frame, int sampleCount)
    {
        const int capacity = swr_get_out_samples(resampler_.get(), sampleCount);
        if (capacity <= 0)
            return capacity;
        FFmpeg::Frame converted = makeFrame(capacity);
        if (!converted)
            return AVERROR(ENOMEM);
        const int produced = swr_convert(resampler_.get(), converted->data, capacity,
                                         frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                                         sampleCount);
        if (produced < 0)
            return produced;
        const int64_t first = std::clamp<int64_t>(-position_, 0, produced);
        const int64_t last = std::clamp<int64_t>(rangeSamples_ - position_, 0, produced);
        position_ += produced;
        if (position_ >= rangeSamples_)
            done_ = true;
        if (last <= first)
            return 0;
        void* planes[AV_NUM_DATA_POINTERS] = {};
        for (int c = 0; c < encoder_->ch_layout.nb_channels && c < AV_NUM_DATA_POINTERS; ++c)
            planes[c] = converted->data[c] + first * av_get_bytes_per_sample(kSampleFormat);
        const int written = av_audio_fifo_write(fifo_.get(), planes, static_cast<int>(last - first));
        return written < 0 ? written : 0;
    }

    // Hands the encoder whole frames; at the end also the short remainder.
    int encodeFromFifo(bool finishing)
    {
        const int frameSize = encoder_->frame_size > 0 ? encoder_->frame_size : 1024;
        while (av_audio_fifo_size(fifo_.get()) >= frameSize || (finishing && av_audio_fifo_size(fifo_.get()) > 0)) {
            const int count = std::min(frameSize, av_audio_fifo_size(fifo_.get()));
            FFmpeg::Frame frame = makeFrame(count);
            if (!frame)
                return AVERROR(ENOMEM);
            if (av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame->data), count) < count)
                return AVERROR_BUG;
            frame->pts = samplesEncoded_;
            samplesEncoded_ += count;
            int result = avcodec_send_frame(encoder_.get(), frame.get());
            if (result < 0)
                return result;
            if ((result = receivePackets()) < 0)
                return result;
        }
        return 0;
    }

    int receivePackets()
    {
        FFmpeg::Packet packet = FFmpeg::makePacket();
        for (;;) {
            int result = avcodec_receive_packet(encoder_.get(), packet.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return 0;
            if (result < 0)
                return result;
            if ((result = context_.write(packet.get(), out_, encoder_->time_base)) < 0)
                return result;
        }
    }

    FFmpeg::Frame makeFrame(int samples) const
    {
        FFmpeg::Frame frame = FFmpeg::makeFrame();
        frame->format = kSampleFormat;
        frame->sample_rate = encoder_->sample_rate;
        frame->nb_samples = samples;
        if (av_channel_layout_copy(&frame->ch_layout, &encoder_->ch_layout) < 0
            || av_frame_get_buffer(frame.get(), 0) < 0)
            return nullptr;
        return frame;
    }

    MovieLaneContext& context_;
    const AVStream* in_;
    AVStream* out_;
    FFmpeg::Codec decoder_;
    FFmpeg::Codec encoder_;
    FFmpeg::AudioFifo fifo_;
    FFmpeg::Resampler resampler_;
    int64_t rangeSamples_;
    int64_t position_ = 0;       // output samples from the range start to the next converted one
    int64_t samplesEncoded_ = 0;
};

bool supportsRate(const AVCodec* codec, int rate)
{
    if (!codec->supported_samplerates)
        return true;
    for (const int* r = codec->supported_samplerates; *r; ++r) {
        if (*r == rate)
            return true;
    }
    return false;
}

// The source's layout when the encoder can write it, else mono or stereo.
void chooseLayout(const AVCodec* codec, const AVChannelLayout& source, AVChannelLayout* chosen)
{
    if (codec->ch_layouts) {
        for (const AVChannelLayout* l = codec->ch_layouts; l->nb_channels; ++l) {
            if (av_channel_layout_compare(l, &source) == 0) {
                av_channel_layout_copy(chosen, l);
                return;
            }
        }
    }
    av_channel_layout_default(chosen, source.nb_channels == 1 ? 1 : 2);
}

} // namespace

std::expected<std::unique_ptr<MovieLane>, int> makeAudioLane(MovieLaneContext& context, const AVStream* in,
                                                              AVStream* out, const MovieEncoding& encoding)
{
    auto decoder = openDecoder(in);
    if (!decoder)
        return std::unexpected(decoder.error());
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        return std::unexpected(AVERROR_ENCODER_NOT_FOUND);
    FFmpeg::Codec encoder(avcodec_alloc_context3(codec));
    if (!encoder)
        return std::unexpected(AVERROR(ENOMEM));

    const AVCodecContext* source = decoder->get();
    encoder->sample_fmt = kSampleFormat;
    encoder->sample_rate = source->sample_rate > 0 && supportsRate(codec, source->sample_rate) ? source->sample_rate
                                                                                               : 48000;
    chooseLayout(codec, source->ch_layout, &encoder->ch_layout);
    encoder->bit_rate = int64_t(encoding.audioBitRatePerChannel) * encoder->ch_layout.nb_channels;
    encoder->time_base = AVRational{1, encoder->sample_rate};
    if (context.output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(encoder.get(), codec, nullptr);
    if (result < 0)
        return std::unexpected(result);
    if ((result = avcodec_parameters_from_context(out->codecpar, encoder.get())) < 0)
        return std::unexpected(result);
    out->time_base = encoder->time_base;

    FFmpeg::AudioFifo fifo(av_audio_fifo_alloc(kSampleFormat, encoder->ch_layout.nb_channels, 4096));
    if (!fifo)
        return std::unexpected(AVERROR(ENOMEM));
    return std::make_unique<AudioLane>(context, in, out, std::move(*decoder), std::move(encoder), std::move(fifo));
}
