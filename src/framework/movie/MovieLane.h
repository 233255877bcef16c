#pragma once

#include "framework/movie/FFmpegHandles.h"
#include "framework/movie/MovieExportPreset.h"

#include <QSize>

#include <cstdint>
#include <expected>
#include <memory>

// What every lane of one export shares: the output and the stretch of input time
// that becomes the movie (input microseconds; output time 0 is rangeStart).
struct MovieLaneContext {
    AVFormatContext* output = nullptr;
    int64_t rangeStart = 0;
    int64_t rangeEnd = INT64_MAX;
    int64_t packetsWritten = 0;

    int write(AVPacket* packet, const AVStream* out, AVRational from);
};

// Carries one input stream into its output stream.
class MovieLane {
public:
    virtual ~MovieLane() = default;
    // One packet of the input stream; nullptr once the input has ended, to drain.
    // Returns 0 or an AVERROR.
    virtual int send(const AVPacket* packet) = 0;
    // Past the end of the range: the stream needs no more packets.
    bool isDone() const { return done_; }

protected:
    bool done_ = false;
};

// Encodes one stream anew, from an input stream's decoded packets or from frames
// handed in directly (a composition's): the flow both kinds share; subclasses say
// what happens to each frame.
class TranscodeLane : public MovieLane {
public:
    // Needs the decoder.
    int send(const AVPacket* packet) final;
    // One frame with times in the lane's input time base; nullptr once the input has
    // ended, to drain.
    int sendFrame(const AVFrame* frame);

protected:
    // decoder may be null for a lane fed with frames.
    TranscodeLane(MovieLaneContext& context, AVRational inputTimeBase, AVStream* out, FFmpeg::Codec decoder,
                  FFmpeg::Codec encoder);
    // One decoded frame, unless the lane is done.
    virtual int take(const AVFrame* frame) = 0;
    // Hands the encoder what is still held back, before it is drained.
    virtual int finish() { return 0; }
    // Writes whatever the encoder has ready.
    int receivePackets();
    // The frame's time in the input's microseconds, or AV_NOPTS_VALUE.
    int64_t frameTime(const AVFrame* frame) const;

    MovieLaneContext& context_;
    AVRational inputTimeBase_;
    AVStream* out_;
    FFmpeg::Codec decoder_;
    FFmpeg::Codec encoder_;
};

// Copies packets as they are, from the keyframe that starts the range.
std::expected<std::unique_ptr<MovieLane>, int> makeCopyLane(MovieLaneContext& context, const AVStream* in,
                                                             AVStream* out);
// Decodes, scales and encodes anew. The output stream's parameters are set here,
// before the header is written.
std::expected<std::unique_ptr<MovieLane>, int> makeVideoLane(MovieLaneContext& context, AVFormatContext* input,
                                                              const AVStream* in, AVStream* out,
                                                              const MovieEncoding& encoding);
std::expected<std::unique_ptr<MovieLane>, int> makeAudioLane(MovieLaneContext& context, const AVStream* in,
                                                              AVStream* out, const MovieEncoding& encoding);

// Lanes fed with frames (times in microseconds): pictures of one size in any pixel
// format at a constant rate, and sound in any form at a sample rate and layout.
// Full-range RGB pictures are written as BT.709.
std::expected<std::unique_ptr<TranscodeLane>, int> makeFrameVideoLane(MovieLaneContext& context, AVStream* out,
                                                                      const MovieEncoding& encoding, QSize size,
                                                                      AVRational frameRate);
std::expected<std::unique_ptr<TranscodeLane>, int> makeFrameAudioLane(MovieLaneContext& context, AVStream* out,
                                                                      const MovieEncoding& encoding, int sampleRate,
                                                                      const AVChannelLayout& layout);

// The tag to write for a codec: the wanted one when the container knows it
// for that codec (so an 'hvc1' movie stays 'hvc1'), else 0 for the container's own.
unsigned containerTag(const AVFormatContext* output, AVCodecID codec, unsigned wanted);

// Seconds as FFmpeg's microseconds: negative or not a number is 0, and an endless span is capped.
int64_t movieMicroseconds(double seconds);

// Track properties that are not about the user, carried to an output stream:
// language, disposition (the enabled state) and the display rotation; with
// keepMetadata the stream's whole metadata.
void describeOutputStream(const AVStream* in, AVStream* out, bool keepMetadata);

// A decoder for the stream, opened.
std::expected<FFmpeg::Codec, int> openDecoder(const AVStream* in);
// The stream's next decoded frame into frame, reading packets and sending the
// stream's ones to the decoder as it asks; drained is set once the input's end
// went in. False at the end (or a decoder failure, read as one); a damaged
// packet only costs its own frame.
bool receiveDecoded(AVFormatContext* input, int stream, AVCodecContext* decoder, AVPacket* packet, AVFrame* frame,
                    bool& drained);
// Decoded sound to one layout, sample format and rate. Sound may change its form
// midway (broadcast recordings), so the resampler is made for the frames' form and
// made anew when it changes.
class FrameResampler {
public:
    FrameResampler() = default;
    FrameResampler(const FrameResampler&) = delete;
    FrameResampler& operator=(const FrameResampler&) = delete;
    ~FrameResampler();

    // True when none is made yet or the frame's sound differs from what it was made for.
    bool needsStart(const AVFrame* frame) const;
    // Made for the frame's sound, a layout of unknown order taken as the default for its
    // channel count; an AVERROR code on failure.
    int start(const AVFrame* frame, const AVChannelLayout& layout, AVSampleFormat format, int rate);
    SwrContext* get() const { return resampler_.get(); }
    explicit operator bool() const { return bool(resampler_); }
    void reset() { resampler_.reset(); }

private:
    FFmpeg::Resampler resampler_;
    AVChannelLayout inputLayout_{};
    int inputFormat_ = AV_SAMPLE_FMT_NONE;
    int inputRate_ = 0;
};
// An encoder context to set up and open; fails for a codec this FFmpeg lacks (null).
std::expected<FFmpeg::Codec, int> encoderContext(const AVCodec* codec);

// Joins source to sink through the filters of chain ("scale=64:36,fps=25") inside
// graph and configures the graph; an AVERROR code on failure.
int linkFilterChain(AVFilterGraph* graph, AVFilterContext* source, AVFilterContext* sink, const QByteArray& chain);
