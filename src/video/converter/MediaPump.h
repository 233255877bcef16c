#pragma once

#include "framework/jobs/JobContext.h"
#include "framework/jobs/JobError.h"
#include "framework/movie/FFmpegHandles.h"
#include "framework/movie/MediaAsset.h"
#include "framework/movie/MovieExportError.h"

#include <QList>
#include <QSize>
#include <QString>

#include <condition_variable>
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

// The decode-and-encode machinery the converter's re-encoding runs share: a
// reader whose outputs each decode through a demuxer of their own, a writer
// whose inputs encode into one muxer, and the pump that moves samples between
// them, one worker thread per track.

// One decoded frame (pictures or sound) and the time base of its pts.
struct SampleBuffer {
    FFmpeg::Frame frame;
    AVRational timeBase{1, 1};

    bool hasValidTime() const { return frame && frame->pts != AV_NOPTS_VALUE && timeBase.num > 0 && timeBase.den > 0; }
    double seconds() const;
};

// Runs work one item at a time, in order, on a thread of its own.
class SerialQueue {
public:
    explicit SerialQueue(QString label);
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;
    // Runs what is still queued, then stops.
    ~SerialQueue();

    const QString& label() const { return label_; }
    void async(std::function<void()> work);

private:
    void run();

    QString label_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> work_;
    bool stopping_ = false;
    std::thread thread_;
};

// Whether a track's transfer has ended. Only touched on the track's own queue.
struct MediaTrackFlag {
    bool isFinished = false;
};

// What the tracks of one run share: whether it was cancelled or failed, and the
// finish actions to fire when it is. Actions never run under the lock.
class MediaPumpControl {
public:
    void addFinisher(SerialQueue& queue, std::function<void()> finish);
    void cancel();
    void markFailed();
    bool isCancelled() const;
    bool didFail() const;

private:
    void fire(bool cancelling);

    mutable std::mutex lock_;
    bool isCancelled_ = false;
    bool didFail_ = false;
    std::vector<std::pair<SerialQueue*, std::function<void()>>> finishers_;
};

class AssetReader;

// One stream of decoded samples out of a reader.
class AssetReaderOutput {
public:
    virtual ~AssetReaderOutput() = default;
    // The next sample; nothing at the end, once the reader is not reading, or on
    // a failure (which fails the reader).
    std::optional<SampleBuffer> copyNextSampleBuffer();

protected:
    friend class AssetReader;
    // Opens what the output reads through.
    virtual std::expected<void, MovieExportError> start() = 0;
    // The next sample, nothing at the end.
    virtual std::expected<std::optional<SampleBuffer>, MovieExportError> readNext() = 0;

private:
    AssetReader* reader_ = nullptr;
    bool ended_ = false;
};

class AssetReader {
public:
    enum class Status { unknown, reading, completed, failed, cancelled };

    AssetReader() = default;
    AssetReader(const AssetReader&) = delete;
    AssetReader& operator=(const AssetReader&) = delete;

    // Before startReading only.
    AssetReaderOutput* add(std::unique_ptr<AssetReaderOutput> output);
    bool startReading();
    void cancelReading();
    Status status() const;
    std::optional<MovieExportError> error() const;

private:
    friend class AssetReaderOutput;
    void fail(MovieExportError error);
    void outputEnded();

    mutable std::mutex lock_;
    Status status_ = Status::unknown;
    std::optional<MovieExportError> error_;
    std::vector<std::unique_ptr<AssetReaderOutput>> outputs_;
    size_t ended_ = 0;
};

// The first video track upright (turned by its display matrix), stretched to
// exactly renderSize, one frame every frameDuration, in pixelFormat.
struct UprightVideoComposition {
    QString path;
    int streamIndex = -1;
    QSize renderSize;
    // 1 / max(frame rate, 1) s on a 1/600 s clock, or exactly the inverse of a rate given as a fraction.
    AVRational frameDuration{20, 600};
    // Where the instruction starts and ends, in the file's seconds: the track's end,
    // else an hour. Frames before the start are dropped; times count from it.
    double startSeconds = 0;
    double endSeconds = 3600;
    AVPixelFormat pixelFormat = AV_PIX_FMT_NV12;
};
UprightVideoComposition makeUprightVideoComposition(const MediaAsset& asset, const MediaAsset::Track& track,
                                                    int renderWidth, int renderHeight, double frameRate);
// The same, one frame exactly every 1 / frameRate s (a positive fraction).
UprightVideoComposition makeUprightVideoComposition(const MediaAsset& asset, const MediaAsset::Track& track,
                                                    int renderWidth, int renderHeight, AVRational frameRate);

// The filters that stand a picture with this display matrix upright ("transpose=clock"),
// empty when it already is; matrix may be null.
QByteArray uprightFilters(const int32_t* displayMatrix);

// Decodes the composition's track through its own demuxer.
std::unique_ptr<AssetReaderOutput> makeVideoCompositionOutput(UprightVideoComposition composition);
// Decodes every given audio track of the file through demuxers of their own and
// sums them, unscaled and clipped, as 44,100 Hz stereo s16 interleaved.
std::unique_ptr<AssetReaderOutput> makeAudioMixOutput(const MediaAsset& asset, const QList<MediaAsset::Track>& tracks);
// The same tracks side by side from the file's start, each at full volume, as the
// edit's audio renderer's float samples in that format.
class EditAudioRenderer;
struct EditAudioFormat;
std::expected<std::unique_ptr<EditAudioRenderer>, MovieExportError>
openAudioMixRenderer(const MediaAsset& asset, const QList<MediaAsset::Track>& tracks, const EditAudioFormat& format);

class AssetWriter;

// One encoded stream of a writer.
class AssetWriterInput {
public:
    virtual ~AssetWriterInput() = default;

    // Ready while the track is at most about a second ahead of the other ones
    // that are not finished. When not ready, the requested block runs again once it is.
    bool isReadyForMoreMediaData();
    // Runs block on queue now and whenever the input becomes ready again.
    void requestMediaDataWhenReady(SerialQueue& queue, std::function<void()> block);
    void stopRequestingMediaData();
    // Encodes the sample; false when it could not be taken.
    virtual bool append(const SampleBuffer& sample);
    // No more samples; the encoder is drained when the writer finishes.
    void markAsFinished();

protected:
    friend class AssetWriter;
    // Opens the encoder and adds its stream to output; an AVERROR when it won't open.
    virtual int open(AVFormatContext* output) = 0;
    // Encodes one sample (null: drain) and writes what comes out through writer().
    virtual int encode(const AVFrame* frame, AVRational timeBase) = 0;
    AssetWriter& writer() const { return *writer_; }

private:
    AssetWriter* writer_ = nullptr;
    double position_ = -1e300; // seconds of the last sample taken
    bool finished_ = false;
    bool waiting_ = false;
    SerialQueue* queue_ = nullptr;
    std::function<void()> block_;
};

struct VideoEncoderSettings {
    // libx265 (preset fast, tagged 'hvc1') or libx264 (High profile, automatic level).
    bool hevc = true;
    int width = 0;
    int height = 0;
    int averageBitRate = 0;
    AVRational frameDuration{20, 600};
};
// The picture format the encoder takes: NV12 for libx264, yuv420p for libx265.
AVPixelFormat encoderPixelFormat(const VideoEncoderSettings& settings);

// 44,100 Hz stereo: FFmpeg's AAC at bitRate, or PCM s16le.
struct AudioEncoderSettings {
    enum class Encoding { aac, pcm };
    Encoding encoding = Encoding::aac;
    int bitRate = 128'000;
};

std::unique_ptr<AssetWriterInput> makeVideoWriterInput(const VideoEncoderSettings& settings);
std::unique_ptr<AssetWriterInput> makeAudioWriterInput(const AudioEncoderSettings& settings);

// Writes the inputs' streams into one file. The muxer is only written under its lock.
class AssetWriter {
public:
    enum class Status { unknown, writing, completed, failed, cancelled };

    // muxer: "mp4", "mov", "ipod", "wav". Network use puts the movie header first.
    static std::expected<std::unique_ptr<AssetWriter>, MovieExportError> create(const QString& path,
                                                                               const char* muxer,
                                                                               bool optimizeForNetworkUse);
    ~AssetWriter();

    // Before startWriting: the container's tags; none at all (nor the muxer's own) when stripped.
    void copyMetadata(const AVDictionary* tags);
    void stripMetadata();
    // Takes the input when its encoder opens with its settings.
    AssetWriterInput* add(std::unique_ptr<AssetWriterInput> input);

    bool startWriting();
    // Drains the encoders, writes the trailer and closes the file.
    void finishWriting();
    void cancelWriting();
    Status status() const;
    std::optional<MovieExportError> error() const;

    // For inputs: writes an encoded packet of stream, its times in from.
    int write(AVPacket* packet, AVStream* stream, AVRational from);

private:
    friend class AssetWriterInput;
    AssetWriter() = default;
    void fail(int averror);
    // Under lock_: runs the blocks of inputs that waited and are ready now.
    void wakeReadyInputs();
    bool readyLocked(const AssetWriterInput& input) const;

    mutable std::mutex lock_;
    FFmpeg::Output output_;
    QString path_;
    bool optimizeForNetworkUse_ = false;
    Status status_ = Status::unknown;
    std::optional<MovieExportError> error_;
    std::vector<std::unique_ptr<AssetWriterInput>> inputs_;
};

// The audio tracks worth decoding: those with a codec and some length; the
// enabled ones, else the first such track, else none.
QList<MediaAsset::Track> loadUsableAudioTracks(const MediaAsset& asset);

// Moves the video (and, when both are given, the audio) samples from the reader
// into the writer, each track on its own queue, reporting 0.03 to 0.97 against
// durationSeconds, then finishes the writer. Returns once the writer completed;
// a cancelled job ends with the cancellation, reading and writing cancelled.
std::expected<void, JobError> pumpReaderToWriter(AssetReader& reader, AssetWriter& writer,
                                                 AssetReaderOutput& videoOutput, AssetWriterInput& videoInput,
                                                 AssetReaderOutput* audioOutput, AssetWriterInput* audioInput,
                                                 double durationSeconds, const JobContext& context);

// The audio extraction's single-track pump: progress 0.05 to 0.97.
std::expected<void, JobError> pumpAudio(AssetReader& reader, AssetWriter& writer, AssetReaderOutput& audioOutput,
                                        AssetWriterInput& audioInput, double durationSeconds,
                                        const JobContext& context);
