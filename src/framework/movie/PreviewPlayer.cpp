#include "framework/movie/PreviewPlayer.h"

#include "framework/movie/MovieFrameReader.h"

#include "framework/movie/FFmpegHandles.h"
#include "framework/movie/MovieLane.h"
#include "framework/movie/MovieSource.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}
#include <pulse/error.h>
#include <pulse/simple.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int audioRate = 48000;
constexpr int audioChannels = 2;

struct PulseCloser {
    void operator()(pa_simple* s) const { pa_simple_free(s); }
};
using Pulse = std::unique_ptr<pa_simple, PulseCloser>;

double seconds(int64_t pts, AVRational base) { return pts == AV_NOPTS_VALUE ? 0 : pts * av_q2d(base); }

} // namespace

// Owns every FFmpeg and sound handle of one item; all of it on its own thread.
class PreviewPlayer::Decoder {
public:
    Decoder(PreviewPlayer* player, quint64 generation, QString path)
        : player_(player), generation_(generation), path_(std::move(path))
    {
        thread_ = std::thread([this] { run(); });
    }
    ~Decoder()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    void setPlaying(bool playing)
    {
        {
            std::lock_guard lock(mutex_);
            wantPlaying_ = playing;
        }
        changed_.notify_all();
    }
    void seek(double target)
    {
        {
            std::lock_guard lock(mutex_);
            seekTarget_ = target;
        }
        changed_.notify_all();
    }

private:
    void run()
    {
        if (const QString problem = open(); !problem.isEmpty()) {
            post([problem](PreviewPlayer& p) { Q_EMIT p.failed(problem); });
            return;
        }
        const double length = duration_;
        post([length](PreviewPlayer& p) {
            p.duration_ = length;
            p.loaded_ = true;
            Q_EMIT p.loaded();
        });
        showFrameAt(0);
        while (true) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || seekTarget_ || (wantPlaying_ && !atEnd_); });
            if (stop_)
                return;
            if (seekTarget_) {
                const double target = *seekTarget_;
                seekTarget_.reset();
                lock.unlock();
                showFrameAt(target);
                continue;
            }
            lock.unlock();
            playOn();
        }
    }

    QString open()
    {
        auto opened = openMovieSource(path_);
        if (!opened)
            return QStringLiteral("The movie could not be opened.");
        input_ = std::move(*opened);
        videoIndex_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (videoIndex_ < 0)
            return QStringLiteral("The movie has no picture.");
        AVStream* video = input_->streams[videoIndex_];
        video_ = openDecoder(video).value_or(nullptr);
        if (!video_)
            return QStringLiteral("The movie's picture cannot be decoded.");
        rotation_ = uprightRotation(video);
        if (input_->start_time != AV_NOPTS_VALUE)
            containerStart_ = input_->start_time / double(AV_TIME_BASE);
        duration_ = input_->duration != AV_NOPTS_VALUE ? input_->duration / double(AV_TIME_BASE)
                                                       : seconds(video->duration, video->time_base);
        openAudio();
        packet_ = FFmpeg::makePacket();
        frame_ = FFmpeg::makeFrame();
        return {};
    }

    // Sound is optional: without a decoder or a sound server the picture plays alone.
    void openAudio()
    {
        audioIndex_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (audioIndex_ < 0)
            return;
        audio_ = openDecoder(input_->streams[audioIndex_]).value_or(nullptr);
        if (!audio_)
            return;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        SwrContext* resampler = nullptr;
        if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, audioRate, &audio_->ch_layout,
                                audio_->sample_fmt, audio_->sample_rate, 0, nullptr) < 0
            || swr_init(resampler) < 0) {
            swr_free(&resampler);
            audio_.reset();
            return;
        }
        resampler_.reset(resampler);
        const pa_sample_spec spec{PA_SAMPLE_S16LE, audioRate, audioChannels};
        // A short buffer, so a pause or a seek is heard at once.
        pa_buffer_attr buffer{};
        buffer.maxlength = uint32_t(-1);
        buffer.tlength = uint32_t(audioRate * audioChannels * 2 / 5);
        buffer.prebuf = uint32_t(-1);
        buffer.minreq = uint32_t(-1);
        buffer.fragsize = uint32_t(-1);
        int error = 0;
        pulse_.reset(pa_simple_new(nullptr, "Brimora", PA_STREAM_PLAYBACK, nullptr, "Preview", &spec, nullptr,
                                   &buffer, &error));
    }

    // Decodes from the nearest key frame before the target to the first frame at it.
    void showFrameAt(double target)
    {
        target = std::clamp(target, 0.0, std::max(0.0, duration_));
        if (audio_)
            avcodec_flush_buffers(audio_.get());
        if (pulse_)
            pa_simple_flush(pulse_.get(), nullptr);
        atEnd_ = false;
        // Half a frame early still counts as the frame at the target.
        const std::optional<FoundFrame> shown = decodeFrameNear(input_.get(), videoIndex_, video_.get(), target, 0.02, scaler_);
        position_ = std::max(shown ? shown->time : target, target);
        const double at = position_;
        if (shown) {
            const QImage image = shown->image;
            post([image, at](PreviewPlayer& p) { p.receiveFrameNow(image, at); });
        }
    }

    // Plays until paused, asked to seek, stopped or at the end.
    void playOn()
    {
        const AVStream* video = input_->streams[videoIndex_];
        const double startMedia = position_;
        const auto startSteady = SteadyClock::now();
        const auto due = [&](double at) {
            return startSteady + std::chrono::duration_cast<SteadyClock::duration>(
                                     std::chrono::duration<double>(std::max(0.0, at - startMedia)));
        };
        bool drained = false;
        while (true) {
            {
                std::lock_guard lock(mutex_);
                if (stop_ || seekTarget_ || !wantPlaying_)
                    return;
            }
            if (!drained) {
                if (av_read_frame(input_.get(), packet_.get()) < 0) {
                    drained = true;
                    avcodec_send_packet(video_.get(), nullptr);
                } else {
                    if (packet_->stream_index == videoIndex_)
                        avcodec_send_packet(video_.get(), packet_.get());
                    else if (audio_ && packet_->stream_index == audioIndex_)
                        playAudio(packet_.get());
                    av_packet_unref(packet_.get());
                }
            }
            bool gotFrame = false;
            while (avcodec_receive_frame(video_.get(), frame_.get()) >= 0) {
                gotFrame = true;
                const double at = seconds(frame_->best_effort_timestamp, video->time_base) - containerStart_;
                const QImage image = uprightImage(frame_.get(), scaler_, rotation_);
                av_frame_unref(frame_.get());
                std::unique_lock lock(mutex_);
                if (changed_.wait_until(lock, due(at), [this] { return stop_ || seekTarget_ || !wantPlaying_; }))
                    return;
                lock.unlock();
                position_ = at;
                post([image, at](PreviewPlayer& p) { p.receiveFrameNow(image, at); });
            }
            if (drained && !gotFrame) {
                atEnd_ = true;
                const double end = std::max(position_, duration_);
                position_ = end;
                post([end](PreviewPlayer& p) { p.reachEnd(end); });
                return;
            }
        }
    }

    void playAudio(const AVPacket* packet)
    {
        if (avcodec_send_packet(audio_.get(), packet) < 0)
            return;
        while (avcodec_receive_frame(audio_.get(), frame_.get()) >= 0) {
            if (pulse_) {
                const int capacity = swr_get_out_samples(resampler_.get(), frame_->nb_samples);
                QByteArray out(capacity * audioChannels * 2, Qt::Uninitialized);
                uint8_t* planes[] = {reinterpret_cast<uint8_t*>(out.data())};
                const int converted = swr_convert(resampler_.get(), planes, capacity,
                                                  const_cast<const uint8_t**>(frame_->extended_data),
                                                  frame_->nb_samples);
                if (converted > 0)
                    pa_simple_write(pulse_.get(), out.constData(), size_t(converted) * audioChannels * 2, nullptr);
            }
            av_frame_unref(frame_.get());
        }
    }

    template <typename Apply>
    void post(Apply apply)
    {
        // The player joins this thread before it goes, so it outlives every call made here.
        QMetaObject::invokeMethod(
            player_,
            [player = player_, generation = generation_, apply] {
                if (player->generation_ == generation)
                    apply(*player);
            },
            Qt::QueuedConnection);
    }

    PreviewPlayer* player_;
    const quint64 generation_;
    const QString path_;
    FFmpeg::Input input_;
    FFmpeg::Codec video_;
    FFmpeg::Codec audio_;
    FFmpeg::Resampler resampler_;
    FFmpeg::Scaler scaler_;
    FFmpeg::Packet packet_;
    FFmpeg::Frame frame_;
    Pulse pulse_;
    int videoIndex_ = -1;
    int audioIndex_ = -1;
    double rotation_ = 0;
    // Times are shown from the container's start, as seeks take them.
    double containerStart_ = 0;
    double duration_ = 0;
    double position_ = 0;
    bool atEnd_ = false;

    std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    bool wantPlaying_ = false;
    std::optional<double> seekTarget_;
    std::thread thread_;
};

PreviewPlayer::PreviewPlayer(QObject* parent) : QObject(parent) {}

PreviewPlayer::~PreviewPlayer() { stopDecoder(); }

void PreviewPlayer::stopDecoder()
{
    ++generation_;
    decoder_.reset();
}

void PreviewPlayer::load(const QUrl& url)
{
    clear();
    url_ = url;
    decoder_ = std::make_shared<Decoder>(this, generation_, url.toLocalFile());
}

void PreviewPlayer::clear()
{
    stopDecoder();
    const bool hadFrame = !frame_.isNull();
    url_ = QUrl();
    loaded_ = false;
    duration_ = 0;
    currentTime_ = 0;
    frame_ = QImage();
    setPlaying(false);
    if (hadFrame)
        Q_EMIT frameChanged();
}

void PreviewPlayer::play()
{
    if (!decoder_)
        return;
    if (currentTime_ >= duration_ && duration_ > 0)
        decoder_->seek(0);
    decoder_->setPlaying(true);
    setPlaying(true);
}

void PreviewPlayer::pause()
{
    if (decoder_)
        decoder_->setPlaying(false);
    setPlaying(false);
}

void PreviewPlayer::seek(double seconds)
{
    if (decoder_)
        decoder_->seek(seconds);
}

void PreviewPlayer::setPlaying(bool playing)
{
    if (playing_ == playing)
        return;
    playing_ = playing;
    Q_EMIT playingChanged(playing);
}

void PreviewPlayer::receiveFrameNow(const QImage& frame, double seconds)
{
    frame_ = frame;
    currentTime_ = seconds;
    Q_EMIT frameChanged();
    Q_EMIT currentTimeChanged(seconds);
}

void PreviewPlayer::reachEnd(double seconds)
{
    currentTime_ = seconds;
    if (decoder_)
        decoder_->setPlaying(false);
    setPlaying(false);
    Q_EMIT currentTimeChanged(seconds);
    Q_EMIT didPlayToEnd();
}
