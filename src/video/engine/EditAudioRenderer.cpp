/*
 * Mixes the audio tracks of an edit into interleaved float samples on the output timeline. open
 * builds one Lane for each audible track, and render adds each lane's share to a zeroed buffer.
 * Inside a lane, sound runs from the decoder through the resampler, a trim to the source range
 * and, if the speed differs from 1, a tempo filter graph into pending_, from which mixInto reads.
 * Consecutive requests continue from that state, while a jump makes the lane seek and start over.
 * Positions are counted in frames at the common sample rate.
 */
#include "video/engine/EditAudioRenderer.h"

#include "framework/movie/FFmpegHandles.h"
#include "framework/movie/MovieLane.h"
#include "framework/movie/MovieSource.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
}

#include <QByteArrayList>

#include <algorithm>
#include <cmath>

namespace {

constexpr AVSampleFormat kSampleFormat = AV_SAMPLE_FMT_FLT;
// atempo keeps its sound within these factors per stage; bigger changes are chained.
constexpr double kTempoStageMin = 0.5;
constexpr double kTempoStageMax = 2.0;

// av_rescale rounds to the nearest frame and avoids overflow in the intermediate product.
qint64 framesOf(qint64 ticks, int rate) { return av_rescale(ticks, rate, EditComposition::timescale); }

// Speed 5 becomes atempo=2,atempo=2,atempo=1.25 and speed 0.3 becomes atempo=0.5,atempo=0.6; the
// product of the stages is the whole change. The speed must be above zero, or the second loop
// would not reach its range.
QByteArray tempoChain(double speed)
{
    QByteArrayList stages;
    for (; speed > kTempoStageMax; speed /= kTempoStageMax)
        stages << "atempo=" + QByteArray::number(kTempoStageMax);
    for (; speed < kTempoStageMin; speed /= kTempoStageMin)
        stages << "atempo=" + QByteArray::number(kTempoStageMin);
    stages << "atempo=" + QByteArray::number(speed, 'g', 12);
    return stages.join(',');
}

std::unexpected<MovieExportError> failed(int averror) { return std::unexpected(MovieExportError::ffmpeg(averror)); }

} // namespace

// One track of the mix: its samples in the common format, on the output timeline.
class EditAudioRenderer::Lane {
public:
    // Opens the file and decoder and converts the track's times to frames, but reads no sound yet:
    // next_ stays -1, so the first mixInto seeks and sets up the rest.
    static std::expected<std::unique_ptr<Lane>, MovieExportError> open(const EditComposition::Track& track,
                                                                       double speed, float volume,
                                                                       const EditAudioFormat& format)
    {
        MovieSourceOptions options;
        options.acceptAudioFiles = true;
        auto source = openMovieSource(track.path, options);
        if (!source)
            return std::unexpected(source.error());
        AVFormatContext* input = source->get();
        if (track.streamIndex < 0 || unsigned(track.streamIndex) >= input->nb_streams
            || input->streams[track.streamIndex]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            return std::unexpected(MovieExportError::notAMovie());
        auto decoder = openDecoder(input->streams[track.streamIndex]);
        if (!decoder)
            return failed(decoder.error());
        // Packets of the other streams are dropped during reading, since only this one is decoded.
        for (unsigned i = 0; i < input->nb_streams; ++i) {
            if (int(i) != track.streamIndex)
                input->streams[i]->discard = AVDISCARD_ALL;
        }

        std::unique_ptr<Lane> lane(new Lane);
        lane->format_ = format;
        lane->speed_ = speed;
        lane->volume_ = volume;
        lane->stream_ = track.streamIndex;
        // Stream timestamps may not begin at zero; take subtracts this so that source times count
        // from the start of the container.
        if (input->start_time != AV_NOPTS_VALUE)
            lane->containerStart_ = double(input->start_time) / AV_TIME_BASE;
        lane->input_ = std::move(*source);
        lane->decoder_ = std::move(*decoder);
        lane->packet_ = FFmpeg::makePacket();
        lane->frame_ = FFmpeg::makeFrame();
        lane->tempoFrame_ = FFmpeg::makeFrame();
        if (!lane->packet_ || !lane->frame_ || !lane->tempoFrame_)
            return failed(AVERROR(ENOMEM));
        av_channel_layout_default(&lane->layout_, format.channelCount);
        const int rate = format.sampleRate;
        lane->outputStart_ = framesOf(track.outputStart, rate);
        lane->outputEnd_ = framesOf(track.outputEnd(), rate);
        lane->sourceStart_ = framesOf(track.sourceStart, rate);
        lane->sourceEnd_ = framesOf(track.sourceStart + track.sourceDuration, rate);
        return lane;
    }

    ~Lane() { av_channel_layout_uninit(&layout_); }

    // Adds this track's share of output frames [first, first + count) to out.
    std::expected<void, MovieExportError> mixInto(float* out, qint64 first, qint64 count)
    {
        // Only the overlap with the track's place is touched. For a track on frames 48000 to
        // 96000, a request for 2000 frames from 47000 fills 48000 to 49000 and writes 1000 frames
        // into out.
        const qint64 from = std::max(first, outputStart_);
        const qint64 to = std::min(first + count, outputEnd_);
        if (to <= from)
            return {};
        // A request that does not continue where the last one ended needs a seek; consecutive ones
        // keep the decoder and filter state, which avoids gaps at the joins.
        if (from != next_) {
            if (const int result = reset(from); result < 0) {
                next_ = -1; // half set up: start over next time
                return failed(result);
            }
        }
        const qint64 wanted = to - from;
        // One pull may yield no samples at all, for instance while the decoded sound still lies
        // before the wanted time, so this repeats until there is enough or the track ends.
        while (pendingFrames() < wanted) {
            const auto more = pull();
            if (!more)
                return std::unexpected(more.error());
            if (!*more)
                break; // the track ran out early: silence after it
        }
        const qint64 channels = format_.channelCount;
        const qint64 have = std::min(pendingFrames(), wanted);
        float* target = out + (from - first) * channels;
        const float* samples = pending_.data() + pendingRead_;
        // Adds to what earlier lanes wrote. The sum is not limited, so loud tracks together can
        // exceed 1.
        for (qint64 i = 0; i < have * channels; ++i)
            target[i] += volume_ * samples[i];
        pendingRead_ += size_t(have * channels);
        // Used samples are erased only once they make up at least half the buffer, so the rest is
        // not moved on every call.
        if (pendingRead_ >= pending_.size() / 2) {
            pending_.erase(pending_.begin(), pending_.begin() + qsizetype(pendingRead_));
            pendingRead_ = 0;
        }
        // Advances by the full request even if the track ran short, so that the next call
        // continues in silence instead of seeking again.
        next_ = to;
        return {};
    }

private:
    Lane() = default;

    qint64 pendingFrames() const { return qint64(pending_.size() - pendingRead_) / format_.channelCount; }

    // Starts over at output frame at: seek to the source time it shows, fresh decoder state.
    int reset(qint64 at)
    {
        // With speed 2, an output frame 480 past the track's start shows the source frame 960 past
        // sourceStart_.
        sourceWanted_ = sourceStart_ + qint64(std::llround(double(at - outputStart_) * speed_));
        seekBackTo(input_.get(), stream_, double(sourceWanted_) / format_.sampleRate);
        // After the seek, sound held in the decoder or resampler belongs to the old place and must
        // not reach the new output.
        avcodec_flush_buffers(decoder_.get());
        resampler_.reset();
        sourcePosition_.reset();
        decoderDrained_ = inputEnded_ = graphFlushed_ = done_ = false;
        pending_.clear();
        pendingRead_ = 0;
        fed_ = 0;
        next_ = at;
        // Without a tempo change graph_ stays null, and emit uses that to pass samples straight to
        // pending_.
        return std::abs(speed_ - 1) > unscaledSpeedTolerance ? startTempo() : 0;
    }

    // abuffer → atempo stages → abuffersink, all in the common format.
    int startTempo()
    {
        // Replacing the graph also frees the old filters, so source_ and sink_ must be set again
        // below.
        graph_.reset(avfilter_graph_alloc());
        if (!graph_)
            return AVERROR(ENOMEM);
        char layoutName[64] = {};
        av_channel_layout_describe(&layout_, layoutName, sizeof layoutName);
        const QByteArray arguments = QByteArray("sample_rate=") + QByteArray::number(format_.sampleRate)
                                     + ":sample_fmt=flt:channel_layout=" + layoutName + ":time_base=1/"
                                     + QByteArray::number(format_.sampleRate);
        int result = avfilter_graph_create_filter(&source_, avfilter_get_by_name("abuffer"), "in",
                                                  arguments.constData(), nullptr, graph_.get());
        if (result < 0)
            return result;
        result = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr,
                                              graph_.get());
        if (result < 0)
            return result;
        // The closing aformat guarantees packed floats in the common layout and rate, which
        // drainTempo relies on when it reads data[0].
        const QByteArray chain = tempoChain(speed_) + ",aformat=sample_fmts=flt:channel_layouts=" + layoutName
                                 + ":sample_rates=" + QByteArray::number(format_.sampleRate);
        return linkFilterChain(graph_.get(), source_, sink_, chain);
    }

    // One step of decoding; false once nothing more will come.
    std::expected<bool, MovieExportError> pull()
    {
        if (done_)
            return false;
        if (!inputEnded_) {
            int result = 0;
            if (receiveDecoded(input_.get(), stream_, decoder_.get(), packet_.get(), frame_.get(), decoderDrained_)) {
                result = take(frame_.get());
                av_frame_unref(frame_.get());
            } else {
                result = finishInput();
            }
            if (result < 0)
                return failed(result);
            return true;
        }
        if (graph_ && !graphFlushed_) {
            graphFlushed_ = true;
            // A null frame marks the end of the stream, which makes the tempo stages release the
            // sound they still hold.
            int result = av_buffersrc_add_frame(source_, nullptr);
            if (result >= 0)
                result = drainTempo();
            if (result < 0)
                return failed(result);
            return true;
        }
        done_ = true;
        return false;
    }

    int take(const AVFrame* frame)
    {
        // True for the first frame and again if the sound's format changes midway, so one lane can
        // pass through several resampler set-ups.
        if (resampler_.needsStart(frame)) {
            // What the old set-up still holds goes out before the new sound.
            if (resampler_ && sourcePosition_) {
                if (const int result = convert(nullptr, 0); result < 0)
                    return result;
            }
            if (const int result = resampler_.start(frame, layout_, kSampleFormat, format_.sampleRate); result < 0)
                return result;
        }
        // Only the first frame after a reset is placed by its timestamp; from then on the position
        // advances by the samples produced. Without a timestamp the frame is taken to start at the
        // wanted time.
        if (!sourcePosition_) {
            const int64_t shown = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp
                                                                                 : frame->pts;
            const double seconds = shown == AV_NOPTS_VALUE
                                       ? double(sourceWanted_) / format_.sampleRate
                                       : double(shown) * av_q2d(input_->streams[stream_]->time_base) - containerStart_;
            sourcePosition_ = qint64(std::llround(seconds * format_.sampleRate));
            // Sound that begins after the wanted time starts after silence.
            if (*sourcePosition_ > sourceWanted_) {
                // With sound wanted from frame 1000 but starting at 1480, 480 silent frames go in
                // first. The cap at sourceEnd_ keeps the silence inside the track's range.
                const qint64 gap = std::min(*sourcePosition_, sourceEnd_) - sourceWanted_;
                if (gap > 0) {
                    const std::vector<float> silence(size_t(gap * format_.channelCount), 0.0f);
                    if (const int result = emit(silence.data(), gap); result < 0)
                        return result;
                }
            }
        }
        return convert(frame->extended_data, frame->nb_samples);
    }

    // Resamples (null input: what the resampler still holds) and keeps what falls in the source range.
    int convert(uint8_t* const* planes, int count)
    {
        if (!resampler_)
            return 0;
        // An upper bound that includes what the resampler has buffered; swr_convert returns the
        // count actually written.
        const int capacity = swr_get_out_samples(resampler_.get(), count);
        if (capacity <= 0)
            return capacity;
        std::vector<float> converted(size_t(capacity) * format_.channelCount);
        auto* out = reinterpret_cast<uint8_t*>(converted.data());
        const int produced =
            swr_convert(resampler_.get(), &out, capacity, const_cast<const uint8_t**>(planes), count);
        if (produced <= 0)
            return produced;
        const qint64 at = *sourcePosition_;
        *sourcePosition_ += produced;
        // Trims the sound to the wanted range, as a seek can land early. If 1024 frames arrive at
        // position 900 and 1000 is wanted, the first 100 are skipped and 924 go on.
        const qint64 from = std::max(at, sourceWanted_);
        const qint64 to = std::min(at + produced, sourceEnd_);
        // Reaching the end of the source range stops the decoding, even if the file goes on.
        if (*sourcePosition_ >= sourceEnd_)
            inputEnded_ = true;
        if (to <= from)
            return 0;
        return emit(converted.data() + (from - at) * format_.channelCount, to - from);
    }

    // The resampler is flushed only if a frame was decoded, because convert reads sourcePosition_,
    // which is unset until then.
    int finishInput()
    {
        inputEnded_ = true;
        return sourcePosition_ ? convert(nullptr, 0) : 0;
    }

    // Samples of the source range, on to the tempo change or straight out.
    int emit(const float* samples, qint64 frames)
    {
        if (!graph_) {
            pending_.insert(pending_.end(), samples, samples + frames * format_.channelCount);
            return 0;
        }
        FFmpeg::Frame frame = FFmpeg::makeFrame();
        if (!frame)
            return AVERROR(ENOMEM);
        frame->format = kSampleFormat;
        frame->sample_rate = format_.sampleRate;
        frame->nb_samples = int(frames);
        // Counted in frames, matching the 1/rate time base given to abuffer.
        frame->pts = fed_;
        int result = av_channel_layout_copy(&frame->ch_layout, &layout_);
        if (result >= 0)
            result = av_frame_get_buffer(frame.get(), 0);
        if (result < 0)
            return result;
        std::copy_n(samples, frames * format_.channelCount, reinterpret_cast<float*>(frame->data[0]));
        fed_ += frames;
        result = av_buffersrc_add_frame(source_, frame.get());
        // Draining after each frame keeps finished output from piling up in the sink.
        return result < 0 ? result : drainTempo();
    }

    int drainTempo()
    {
        for (;;) {
            const int result = av_buffersink_get_frame(sink_, tempoFrame_.get());
            // Both are normal ends: the graph wants more input, or it has been flushed completely.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return 0;
            if (result < 0)
                return result;
            const auto* samples = reinterpret_cast<const float*>(tempoFrame_->data[0]);
            pending_.insert(pending_.end(), samples, samples + qint64(tempoFrame_->nb_samples) * format_.channelCount);
            // The same frame is reused on each turn, so its buffer must be released first.
            av_frame_unref(tempoFrame_.get());
        }
    }

    EditAudioFormat format_;
    // Source frames per output frame.
    double speed_ = 1;
    float volume_ = 1;
    FFmpeg::Input input_;
    FFmpeg::Codec decoder_;
    FrameResampler resampler_;
    FFmpeg::FilterGraph graph_;
    // Both filters belong to graph_ and are not freed here.
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    FFmpeg::Packet packet_;
    FFmpeg::Frame frame_;      // decoded
    FFmpeg::Frame tempoFrame_; // out of the tempo change
    int stream_ = -1;
    double containerStart_ = 0;
    // Zeroed from the start, so the destructor can release it even if open fails before setting
    // it.
    AVChannelLayout layout_{};
    // Frames at the common rate: the track's place on the output and its source range.
    qint64 outputStart_ = 0;
    qint64 outputEnd_ = 0;
    qint64 sourceStart_ = 0;
    qint64 sourceEnd_ = 0;
    // The source frame the output frame next_ shows, and where the next resampled one sits.
    qint64 sourceWanted_ = 0;
    std::optional<qint64> sourcePosition_;
    // The output frame that can be served without a seek; -1 matches no request, because a lane's
    // range starts at zero or later.
    qint64 next_ = -1;
    qint64 fed_ = 0;
    bool decoderDrained_ = false;
    // Set when the decoder runs dry or the source range is complete.
    bool inputEnded_ = false;
    bool graphFlushed_ = false;
    bool done_ = false;
    // Output samples from next_ on, the first pendingRead_ of them used.
    std::vector<float> pending_;
    size_t pendingRead_ = 0;
};

std::expected<std::unique_ptr<EditAudioRenderer>, MovieExportError>
EditAudioRenderer::open(const EditComposition& composition, const EditAudioMix& mix, EditAudioFormat format)
{
    // Both values are used as divisors later on.
    if (format.sampleRate <= 0 || format.channelCount <= 0)
        return failed(AVERROR(EINVAL));
    std::unique_ptr<EditAudioRenderer> renderer(new EditAudioRenderer);
    renderer->format_ = format;
    renderer->endFrame_ = framesOf(composition.end, format.sampleRate);
    for (const EditAudioMix::InputParameters& input : mix.inputParameters) {
        const EditComposition::Track* track = composition.track(input.trackID);
        // A silent track costs no decoding.
        if (!track || track->mediaType != EditComposition::MediaType::audio || track->outputDuration <= 0
            || input.volume == 0)
            continue;
        // The ratio only tells whether the track is scaled; the exact factor comes from the
        // composition, free of the rounding in the tick durations. The check above has already
        // ruled out a zero divisor.
        const double rate = double(track->sourceDuration) / double(track->outputDuration);
        const double speed = std::abs(rate - 1) > unscaledSpeedTolerance ? composition.speed : 1.0;
        auto lane = Lane::open(*track, speed, input.volume, format);
        // One track that cannot be opened fails the whole mix instead of going missing from it.
        if (!lane)
            return std::unexpected(lane.error());
        renderer->lanes_.push_back(std::move(*lane));
    }
    return renderer;
}

// Defined here because destroying the lanes needs the complete Lane type.
EditAudioRenderer::~EditAudioRenderer() = default;

qint64 EditAudioRenderer::frameAt(double outputSeconds) const
{
    return qint64(std::llround(outputSeconds * format_.sampleRate));
}

// Fastest when each call starts where the previous one ended, as another start makes the lanes
// seek. Without lanes the result is silence, a negative count gives an empty buffer, and an error
// in one lane discards the whole block.
std::expected<std::vector<float>, MovieExportError> EditAudioRenderer::render(qint64 firstFrame, qint64 frameCount)
{
    std::vector<float> out(size_t(std::max<qint64>(frameCount, 0)) * format_.channelCount, 0.0f);
    for (const auto& lane : lanes_) {
        if (auto mixed = lane->mixInto(out.data(), firstFrame, frameCount); !mixed)
            return std::unexpected(mixed.error());
    }
    return out;
}
