/*
 * Encodes captured pictures and sound into a MOV file on a thread of its own. MovieWriter only
 * forwards to Worker, whose append puts samples in a bounded queue that run empties, encoding each
 * into its track. The session start must be set before samples are taken from the queue, since
 * stamps count from it and samples met without one are dropped. finish lets the queue drain and
 * completes the file, while cancel and destruction abandon what is queued.
 */
#include "recording/engine/MovieWriter.h"

#include "recording/engine/Yuv420Conversion.h"

#include "framework/movie/FFmpegHandles.h"
#include "framework/movie/MovieSource.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavutil/opt.h>
}

namespace {

// Short queues: a writer that cannot keep up drops samples, it never makes
// the capture wait or grow without end.
constexpr int kVideoQueue = 6;
constexpr int kAudioQueue = 64;
constexpr int kVideoTimescale = 90000;
constexpr int kAudioRate = 48000;
// Sound stamped this close to where the track already ends continues it;
// a larger gap is filled with silence, an overlap cut.
constexpr qint64 kAudioSlackSamples = kAudioRate / 500;

// Both sound tracks have the larger bound, each counted on its own.
int queueBound(MovieWriter::Track track) { return track == MovieWriter::Track::video ? kVideoQueue : kAudioQueue; }

// The file the movie goes to, written through our own descriptor so it was
// created exclusively.
struct FileSink {
    int fd = -1;

    static int write(void* opaque, uint8_t* data, int size)
    {
        auto* sink = static_cast<FileSink*>(opaque);
        int done = 0;
        // A write may take only part of the data, so it is repeated until all of it is out.
        while (done < size) {
            const ssize_t n = ::write(sink->fd, data + done, size_t(size - done));
            if (n < 0) {
                // A signal interrupted the call before anything was written; that is no error.
                if (errno == EINTR)
                    continue;
                return AVERROR(errno);
            }
            done += int(n);
        }
        return size;
    }
    static int64_t seek(void* opaque, int64_t offset, int whence)
    {
        auto* sink = static_cast<FileSink*>(opaque);
        // FFmpeg asks for the file's size this way; the position must not move.
        if (whence & AVSEEK_SIZE) {
            struct stat info {};
            return ::fstat(sink->fd, &info) == 0 ? int64_t(info.st_size) : AVERROR(errno);
        }
        // The force flag is FFmpeg's own and means nothing to lseek, so it is masked out.
        const off_t at = ::lseek(sink->fd, offset, whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : int64_t(at);
    }
};

// One sound track. The fifo regroups buffers of whatever length into the frames its encoder takes;
// framePts plus the fifo's fill is where the track ends so far.
struct AudioLane {
    FFmpeg::Codec codec;
    AVStream* stream = nullptr;
    FFmpeg::AudioFifo fifo;
    int channels = 0;
    // The movie time (in samples) of the fifo's first sample; -1 before any.
    qint64 framePts = -1;
};

} // namespace

// The mutex guards the queue, its counters, the session start, the status and the two flags.
// Encoders, frames and scaler belong to the thread once it runs, so they are used without the
// lock.
class MovieWriter::Worker {
public:
    // The thread has to be joined before closeFile, because it writes through the descriptor and
    // buffer freed there. No trailer is written on this path.
    ~Worker()
    {
        if (thread_.joinable()) {
            {
                std::lock_guard guard(mutex_);
                cancelled_ = true;
            }
            wake_.notify_all();
            thread_.join();
        }
        closeFile();
    }

    // If the path already exists, the descriptor stays at -1 and the existing file is left alone.
    std::optional<RecorderError> open(const Settings& settings)
    {
        std::optional<RecorderError> error = openFile(settings);
        // A file this writer created and could not start is its own to remove.
        if (error && sink_.fd >= 0) {
            closeFile();
            ::unlink(QFile::encodeName(settings.path).constData());
        }
        return error;
    }

private:
    std::optional<RecorderError> openFile(const Settings& settings)
    {
        // O_EXCL makes the call fail on an existing file, and O_CLOEXEC keeps the descriptor out
        // of programs started meanwhile.
        sink_.fd = ::open(QFile::encodeName(settings.path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (sink_.fd < 0)
            return RecorderError::posix(errno);
        const AVOutputFormat* format = av_guess_format("mov", nullptr, nullptr);
        AVFormatContext* raw = nullptr;
        if (int error = avformat_alloc_output_context2(&raw, format, nullptr, nullptr); error < 0)
            return RecorderError::ffmpeg(error);
        output_.reset(raw);
        // Allocated with FFmpeg's allocator because the I/O context may replace the buffer later;
        // until that context exists, it must be freed here.
        auto* buffer = static_cast<uint8_t*>(av_malloc(1 << 16));
        io_ = avio_alloc_context(buffer, 1 << 16, 1, &sink_, nullptr, &FileSink::write, &FileSink::seek);
        if (!io_) {
            av_free(buffer);
            return RecorderError::ffmpeg(AVERROR(ENOMEM));
        }
        output_->pb = io_;
        output_->flags |= AVFMT_FLAG_CUSTOM_IO;

        // All streams must exist before the header is written. Video is required, but a sound
        // encoder that does not open merely leaves its track out, which hasTrack then shows.
        if (!openVideo(settings.videoSize, settings.maxKeyFrameInterval))
            return RecorderError::recorderKit(RecorderError::videoInputRefused);
        if (settings.systemAudio)
            system_ = openAudio(2, 128000);
        if (settings.microphone)
            microphone_ = openAudio(1, 96000);

        FFmpeg::Options options;
        // In microseconds: the movie is written in pieces of about 2 s, so one cut off early still
        // holds the pieces before.
        options.set("frag_duration", "2000000");
        if (int error = avformat_write_header(output_.get(), options.get()); error < 0)
            return RecorderError::ffmpeg(error);
        // Started last, when the header is out and everything the thread uses is in place. No
        // error return follows it.
        thread_ = std::thread(&Worker::run, this);
        return std::nullopt;
    }

public:
    // Must not lock: append calls it with the mutex held. The lanes are set up before the thread
    // starts and stay in place afterwards.
    bool hasTrack(Track track) const
    {
        switch (track) {
        case Track::video:
            return true;
        case Track::systemAudio:
            return system_.has_value();
        case Track::microphone:
            return microphone_.has_value();
        }
        return false;
    }

    void startSession(const MediaTime& at)
    {
        // The thread reads this when it takes a sample out, not when the sample was appended.
        std::lock_guard guard(mutex_);
        sessionStart_ = at;
    }

    bool isReady(Track track) const
    {
        std::lock_guard guard(mutex_);
        // True means there is room at this moment; another append may fill it before the caller's
        // own.
        return status_ == Status::writing && !finishing_ && queued_[int(track)] < queueBound(track);
    }

    bool append(Track track, const MediaSample& sample)
    {
        {
            std::lock_guard guard(mutex_);
            // False means the writer takes no more samples, or has no such track.
            if (status_ != Status::writing || finishing_ || !hasTrack(track))
                return false;
            // A full queue drops the sample yet still returns true, since the writer itself is in
            // order.
            if (queued_[int(track)] >= queueBound(track))
                return true;
            queue_.push_back({track, sample});
            ++queued_[int(track)];
            // Only queued samples are counted; a dropped one would keep waitUntilWritten waiting.
            ++taken_;
        }
        wake_.notify_one();
        return true;
    }

    void waitUntilWritten() const
    {
        std::unique_lock lock(mutex_);
        // After a failure the cleared samples are never counted as encoded, so the counters alone
        // would not end the wait; the status does.
        written_.wait(lock, [this] { return encoded_ == taken_ || status_ != Status::writing || cancelled_; });
    }

    Status status() const
    {
        std::lock_guard guard(mutex_);
        return status_;
    }
    std::optional<RecorderError> error() const
    {
        std::lock_guard guard(mutex_);
        return error_;
    }

    void finish()
    {
        {
            std::lock_guard guard(mutex_);
            // From here append refuses samples, while those already queued are still encoded.
            finishing_ = true;
        }
        wake_.notify_all();
        // Once joined the thread is no longer joinable, so a second call only repeats closeFile,
        // which then finds nothing to do. The outcome is read from status.
        if (thread_.joinable())
            thread_.join();
        closeFile();
    }

    void cancel()
    {
        {
            std::lock_guard guard(mutex_);
            cancelled_ = true;
            // A movie already completed or failed keeps that status.
            if (status_ == Status::writing)
                status_ = Status::cancelled;
        }
        wake_.notify_all();
        written_.notify_all();
        // A sample being encoded is finished first; the rest of the queue is left. The file itself
        // is not removed.
        if (thread_.joinable())
            thread_.join();
        closeFile();
    }

private:
    struct Item {
        Track track;
        MediaSample sample;
    };

    bool openVideo(const QSize& size, int maxKeyFrameInterval)
    {
        // There is no other encoder to fall back on: without libx264 the writer cannot be created.
        const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
        if (!encoder || size.width() < 2 || size.height() < 2)
            return false;
        video_.reset(avcodec_alloc_context3(encoder));
        AVCodecContext* c = video_.get();
        c->width = size.width();
        c->height = size.height();
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->color_range = AVCOL_RANGE_MPEG;
        // Stamps count in 1/90000 s, and frames may come at uneven steps; the 60 below only tells
        // the encoder what rate to expect.
        c->time_base = AVRational{1, kVideoTimescale};
        c->framerate = AVRational{60, 1};
        // x264 makes its first group one frame longer than the interval asked
        // for, so one less keeps every key frame within the interval of the next.
        c->gop_size = std::max(1, maxKeyFrameInterval - 1);
        // Without B-frames, pictures leave the encoder in the order they are shown.
        c->max_b_frames = 0;
        // The container keeps the codec headers itself, and the encoder must know this before it
        // is opened.
        if (output_->oformat->flags & AVFMT_GLOBALHEADER)
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        FFmpeg::Options options;
        // The fastest preset that still writes the High profile.
        options.set("preset", "superfast");
        options.set("profile", "high");
        quietFFmpegLogging();
        if (avcodec_open2(c, encoder, options.get()) < 0)
            return false;
        videoStream_ = avformat_new_stream(output_.get(), nullptr);
        // Copied only after opening, when the encoder has produced its headers.
        if (!videoStream_ || avcodec_parameters_from_context(videoStream_->codecpar, c) < 0)
            return false;
        // A wish only: writing the header may change it, which is why drain converts every stamp.
        videoStream_->time_base = c->time_base;
        // Every track is enabled in the movie only with this set before the header.
        videoStream_->disposition = AV_DISPOSITION_DEFAULT;
        // One frame serves all pictures; writeVideo refills it each time.
        videoFrame_ = FFmpeg::makeFrame();
        videoFrame_->format = c->pix_fmt;
        videoFrame_->width = c->width;
        videoFrame_->height = c->height;
        videoFrame_->color_range = AVCOL_RANGE_MPEG;
        return av_frame_get_buffer(videoFrame_.get(), 0) >= 0;
    }

    std::optional<AudioLane> openAudio(int channels, int bitRate)
    {
        const AVCodec* encoder = avcodec_find_encoder_by_name("aac");
        if (!encoder)
            return std::nullopt;
        AudioLane lane;
        lane.channels = channels;
        lane.codec.reset(avcodec_alloc_context3(encoder));
        AVCodecContext* c = lane.codec.get();
        // Planar floats, one plane for each channel, whereas samples arrive interleaved.
        c->sample_fmt = AV_SAMPLE_FMT_FLTP;
        c->sample_rate = kAudioRate;
        av_channel_layout_default(&c->ch_layout, channels);
        c->bit_rate = bitRate;
        c->time_base = AVRational{1, kAudioRate};
        if (output_->oformat->flags & AVFMT_GLOBALHEADER)
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(c, encoder, nullptr) < 0)
            return std::nullopt;
        lane.stream = avformat_new_stream(output_.get(), nullptr);
        if (!lane.stream || avcodec_parameters_from_context(lane.stream->codecpar, c) < 0)
            return std::nullopt;
        lane.stream->time_base = c->time_base;
        lane.stream->disposition = AV_DISPOSITION_DEFAULT;
        // The frame size is known only once the encoder is open. Four frames are a starting size,
        // as the fifo grows when written to.
        lane.fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, channels, c->frame_size * 4));
        if (!lane.fifo)
            return std::nullopt;
        return lane;
    }

    void run()
    {
        for (;;) {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return !queue_.empty() || finishing_ || cancelled_; });
            // Tested before the queue, so a cancel does not wait for queued samples.
            if (cancelled_)
                return;
            if (queue_.empty()) {
                // complete takes the mutex itself, through status, and would deadlock if it were
                // still held.
                lock.unlock();
                complete();
                return;
            }
            Item item = std::move(queue_.front());
            queue_.pop_front();
            // The place is free before encoding begins, so the sample in work does not count
            // against the bound.
            --queued_[int(item.track)];
            // Copied under the lock so that encoding runs without it and append never waits for an
            // encoder.
            const MediaTime start = sessionStart_;
            const bool writing = status_ == Status::writing;
            lock.unlock();
            if (writing && start.isValid()) {
                const int error = item.track == Track::video ? writeVideo(item.sample, start)
                                                             : writeAudio(lane(item.track), item.sample, start);
                if (error < 0)
                    fail(error);
            }
            {
                std::lock_guard guard(mutex_);
                // Counted even if the sample was dropped or failed, or waitUntilWritten could wait
                // for ever.
                ++encoded_;
            }
            written_.notify_all();
        }
    }

    // The optional is read unchecked; append has let through only samples whose track exists.
    AudioLane& lane(Track track) { return track == Track::systemAudio ? *system_ : *microphone_; }

    void fail(int error)
    {
        std::lock_guard guard(mutex_);
        // The first error is kept, and a cancel that came earlier is not turned into a failure.
        if (status_ == Status::writing) {
            status_ = Status::failed;
            error_ = RecorderError::ffmpeg(error);
        }
        queue_.clear();
        queued_ = {};
    }

    int writeVideo(const MediaSample& sample, const MediaTime& start)
    {
        const MediaTime at = sample.presentationTime() - start;
        // Returning 0 drops the picture without failing the movie; this includes pictures from
        // before the session start.
        if (!at.isValid() || at.value < 0 || sample.image.isNull())
            return 0;
        // A time of 10/600 s becomes 1500.
        const int64_t pts = av_rescale_rnd(at.value, kVideoTimescale, at.timescale, AV_ROUND_NEAR_INF);
        // The encoder needs rising stamps, so a picture that rounds to the last one's tick, or
        // comes late, is left out.
        if (lastVideoPts_ && pts <= *lastVideoPts_)
            return 0;
        QImage image = sample.image;
        if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
            image = image.convertToFormat(QImage::Format_RGB32);
        // The encoder may still hold the previous picture's buffer; this gives the frame a fresh
        // one in that case.
        if (int error = av_frame_make_writable(videoFrame_.get()); error < 0)
            return error;
        // Only a picture of exactly the movie's size takes the direct conversion.
        if (image.size() == QSize(video_->width, video_->height)) {
            rgb32ToYuv420(image, videoFrame_->data, videoFrame_->linesize);
        } else if (int error = scaleIntoFrame(image); error < 0) {
            return error;
        }
        videoFrame_->pts = pts;
        lastVideoPts_ = pts;
        if (int error = avcodec_send_frame(video_.get(), videoFrame_.get()); error < 0)
            return error;
        return drain(video_.get(), videoStream_);
    }

    // A picture of another size than the movie's (an odd one, or a window
    // that changed size) goes through swscale.
    int scaleIntoFrame(const QImage& image)
    {
        // The scaler is kept while pictures keep their size and rebuilt when it changes.
        if (!scaler_ || scalerSource_ != image.size()) {
            // Chroma taken from every pixel and then halved: about half the
            // time of swscale's default path, which averages pixel pairs first.
            scaler_.reset(sws_getContext(image.width(), image.height(), AV_PIX_FMT_BGRA, video_->width,
                                         video_->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_FULL_CHR_H_INP,
                                         nullptr, nullptr, nullptr));
            if (!scaler_)
                return AVERROR(EINVAL);
            // Full-range pixels in, video range out.
            const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
            // The 1 marks full range on the source side, the 0 video range on the other.
            // Brightness stays 0, and 1 << 16 is a contrast and saturation of 1.0.
            sws_setColorspaceDetails(scaler_.get(), coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
            scalerSource_ = image.size();
        }
        const uint8_t* source[] = {image.constBits()};
        const int stride[] = {int(image.bytesPerLine())};
        sws_scale(scaler_.get(), source, stride, 0, image.height(), videoFrame_->data, videoFrame_->linesize);
        return 0;
    }

    int writeAudio(AudioLane& lane, const MediaSample& sample, const MediaTime& start)
    {
        const MediaTime at = sample.presentationTime() - start;
        // The length check keeps the copy below from reading past the end of the sound data.
        if (!at.isValid() || sample.frames <= 0 || sample.channels != lane.channels
            || sample.audio.size() < sample.frames * sample.channels * qsizetype(sizeof(float)))
            return 0;
        qint64 stamp = av_rescale_rnd(at.value, kAudioRate, at.timescale, AV_ROUND_NEAR_INF);
        qint64 skip = 0;
        if (lane.framePts < 0) {
            // Sound from before the first frame is not part of the movie; sound
            // that begins later gets silence before it, so the track starts with
            // the movie and no player can play it early.
            if (stamp < 0) {
                // A first buffer stamped 480 samples early loses its first 480 and starts at 0.
                skip = -stamp;
                stamp = 0;
            }
            // Set even when the whole buffer lies before the start, so the track counts as begun
            // from here on.
            lane.framePts = 0;
        }
        // Samples still in the fifo have a place in the track already, so they count too.
        const qint64 end = lane.framePts + av_audio_fifo_size(lane.fifo.get());
        // The slack is 96 samples, or 2 ms. With the track ending at 48000, a stamp of 48050 is
        // simply joined on, 48500 gets 500 samples of silence first, and 47500 loses its first
        // 500.
        if (stamp > end + kAudioSlackSamples) {
            if (int error = writeSilence(lane, stamp - end); error < 0)
                return error;
        } else if (stamp < end - kAudioSlackSamples) {
            skip = std::max(skip, end - stamp);
        }
        // Nothing is left of a buffer that lies wholly inside what the track already holds.
        if (skip >= sample.frames)
            return 0;
        const qint64 count = sample.frames - skip;
        // Skipping is counted in frames, so the pointer moves by one float for each channel.
        const auto* interleaved = reinterpret_cast<const float*>(sample.audio.constData()) + skip * lane.channels;
        std::vector<std::vector<float>> planes(size_t(lane.channels), std::vector<float>(size_t(count)));
        for (qint64 i = 0; i < count; ++i) {
            for (int channel = 0; channel < lane.channels; ++channel)
                planes[size_t(channel)][size_t(i)] = interleaved[i * lane.channels + channel];
        }
        std::vector<void*> pointers;
        for (auto& plane : planes)
            pointers.push_back(plane.data());
        // The fifo grows as needed, so a short write means that memory ran out.
        if (av_audio_fifo_write(lane.fifo.get(), pointers.data(), int(count)) < count)
            return AVERROR(ENOMEM);
        return encodeAudio(lane, false);
    }

    int writeSilence(AudioLane& lane, qint64 samples)
    {
        // At most one second of zeros is held however long the gap: 120000 samples go out as
        // 48000, 48000 and 24000.
        std::vector<float> zeros(size_t(std::min<qint64>(samples, kAudioRate)), 0.0f);
        // All channels can share one block of zeros, as the fifo only reads it.
        std::vector<void*> pointers(size_t(lane.channels), zeros.data());
        while (samples > 0) {
            const int part = int(std::min<qint64>(samples, qint64(zeros.size())));
            if (av_audio_fifo_write(lane.fifo.get(), pointers.data(), part) < part)
                return AVERROR(ENOMEM);
            samples -= part;
            // Encoding after each part keeps the fifo from growing with the gap.
            if (int error = encodeAudio(lane, false); error < 0)
                return error;
        }
        return 0;
    }

    // Encodes whole frames from the fifo; at the end also the short last one.
    int encodeAudio(AudioLane& lane, bool last)
    {
        AVCodecContext* c = lane.codec.get();
        while (av_audio_fifo_size(lane.fifo.get()) >= c->frame_size
               || (last && av_audio_fifo_size(lane.fifo.get()) > 0)) {
            // With frames of 1024, a fill of 2500 gives two whole ones and leaves 452, which go
            // out only on the last call.
            const int count = std::min(av_audio_fifo_size(lane.fifo.get()), c->frame_size);
            // A new frame each time, since the encoder may keep the one it was given.
            FFmpeg::Frame frame = FFmpeg::makeFrame();
            frame->nb_samples = count;
            frame->format = c->sample_fmt;
            frame->sample_rate = c->sample_rate;
            av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
            if (int error = av_frame_get_buffer(frame.get(), 0); error < 0)
                return error;
            av_audio_fifo_read(lane.fifo.get(), reinterpret_cast<void**>(frame->data), count);
            frame->pts = lane.framePts;
            // Moves on by what left the fifo, so the track's end as writeAudio works it out stays
            // the same.
            lane.framePts += count;
            if (int error = avcodec_send_frame(c, frame.get()); error < 0)
                return error;
            if (int error = drain(c, lane.stream); error < 0)
                return error;
        }
        return 0;
    }

    int drain(AVCodecContext* codec, AVStream* stream)
    {
        FFmpeg::Packet packet = FFmpeg::makePacket();
        for (;;) {
            const int received = avcodec_receive_packet(codec, packet.get());
            // Neither is an error: the encoder wants more input, or has been emptied after its end
            // was signalled.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return 0;
            if (received < 0)
                return received;
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's data and leaves it blank for the next round, holding packets
            // back as needed to interleave the tracks by time.
            if (int error = av_interleaved_write_frame(output_.get(), packet.get()); error < 0)
                return error;
        }
    }

    void complete()
    {
        int error = 0;
        // After a failed sample or a cancel, nothing more is encoded and no trailer is written.
        if (status() == Status::writing) {
            for (AudioLane* audio : {system_ ? &*system_ : nullptr, microphone_ ? &*microphone_ : nullptr}) {
                // A lane that never received sound has nothing to flush.
                if (audio && error >= 0 && audio->framePts >= 0) {
                    error = encodeAudio(*audio, true);
                    // The null frame signals the end, upon which drain collects the packets still
                    // held inside the encoder.
                    if (error >= 0 && avcodec_send_frame(audio->codec.get(), nullptr) >= 0)
                        error = drain(audio->codec.get(), audio->stream);
                }
            }
            if (error >= 0 && avcodec_send_frame(video_.get(), nullptr) >= 0)
                error = drain(video_.get(), videoStream_);
            // Has to follow the last packet of every track.
            if (error >= 0)
                error = av_write_trailer(output_.get());
            if (error >= 0) {
                // Output may still sit in the buffer, so a write error can show up only after
                // this. The sync then makes sure that completed means the data has reached the
                // disk.
                avio_flush(io_);
                if (io_->error < 0)
                    error = io_->error;
                else if (::fsync(sink_.fd) != 0)
                    error = AVERROR(errno);
            }
        }
        std::lock_guard guard(mutex_);
        // A cancel may have arrived during the flush, and its status stands.
        if (status_ == Status::writing) {
            status_ = error < 0 ? Status::failed : Status::completed;
            if (error < 0)
                error_ = RecorderError::ffmpeg(error);
        }
    }

    void closeFile()
    {
        // Detached because the I/O context is freed here, while the output context lives on until
        // the worker is destroyed.
        if (output_)
            output_->pb = nullptr;
        if (io_) {
            // Freed through the context, as its buffer may no longer be the one first allocated.
            av_freep(&io_->buffer);
            avio_context_free(&io_);
        }
        if (sink_.fd >= 0) {
            ::close(sink_.fd);
            // Marks the file closed, so the destructor's call after finish or cancel does not
            // close a reused descriptor number.
            sink_.fd = -1;
        }
    }

    struct OutputFree {
        void operator()(AVFormatContext* c) const { avformat_free_context(c); }
    };

    // The I/O context holds this member's address, so a worker must stay where it was created.
    FileSink sink_;
    AVIOContext* io_ = nullptr;
    std::unique_ptr<AVFormatContext, OutputFree> output_;
    FFmpeg::Codec video_;
    // Owned by the output context, as are the lanes' streams.
    AVStream* videoStream_ = nullptr;
    FFmpeg::Frame videoFrame_;
    FFmpeg::Scaler scaler_;
    QSize scalerSource_;
    std::optional<int64_t> lastVideoPts_;
    std::optional<AudioLane> system_;
    std::optional<AudioLane> microphone_;

    // Mutable so that the const queries can lock it.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    mutable std::condition_variable written_;
    // Samples queued, and those the thread has since done with.
    qint64 taken_ = 0;
    qint64 encoded_ = 0;
    std::deque<Item> queue_;
    // Indexed by the Track value; one count for each of the three tracks.
    std::array<int, 3> queued_{};
    // Invalid until startSession sets it.
    MediaTime sessionStart_;
    Status status_ = Status::writing;
    std::optional<RecorderError> error_;
    bool finishing_ = false;
    bool cancelled_ = false;
    std::thread thread_;
};

std::expected<std::unique_ptr<MovieWriter>, RecorderError> MovieWriter::create(const Settings& settings)
{
    auto worker = std::make_unique<Worker>();
    // A failed open has started no thread, so the worker is simply destroyed.
    if (std::optional<RecorderError> error = worker->open(settings))
        return std::unexpected(*error);
    return std::unique_ptr<MovieWriter>(new MovieWriter(std::move(worker)));
}

MovieWriter::MovieWriter(std::unique_ptr<Worker> worker) : worker_(std::move(worker)) {}
// Defined here because destroying the worker needs its full type; doing so stops a thread that is
// still running.
MovieWriter::~MovieWriter() = default;

bool MovieWriter::hasTrack(Track track) const { return worker_->hasTrack(track); }
void MovieWriter::startSession(const MediaTime& at) { worker_->startSession(at); }
bool MovieWriter::isReadyForMoreMediaData(Track track) const { return worker_->isReady(track); }
bool MovieWriter::append(Track track, const MediaSample& sample) { return worker_->append(track, sample); }
void MovieWriter::waitUntilWritten() const { worker_->waitUntilWritten(); }
MovieWriter::Status MovieWriter::status() const { return worker_->status(); }
std::optional<RecorderError> MovieWriter::error() const { return worker_->error(); }
void MovieWriter::finish() { worker_->finish(); }
void MovieWriter::cancel() { worker_->cancel(); }
