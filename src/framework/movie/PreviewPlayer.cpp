/*
 * Plays a movie file for a preview: a decoder object opens the file with FFmpeg, paces its frames
 * by a steady clock and posts them to the player, which keeps the picture and time on show and
 * emits the signals. Loading first clears the old item, then makes a new driver carrying the
 * player's current generation number. Play, pause and seek only pass requests to that driver.
 * Seeks are numbered with rising tickets, and their completions wait in the player until a ticket
 * at least as high is served or the driver is dropped.
 */
#include "framework/movie/PreviewPlayer.h"
#include "framework/movie/PreviewPlayerDriver.h"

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
#include <optional>

namespace {

constexpr int audioRate = 48000;
constexpr int audioChannels = 2;

struct PulseCloser {
    void operator()(pa_simple* s) const { pa_simple_free(s); }
};
using Pulse = std::unique_ptr<pa_simple, PulseCloser>;

// A timestamp in seconds: 180000 in a base of 1/90000 gives 2.0. A missing one counts as 0.
double seconds(int64_t pts, AVRational base) { return pts == AV_NOPTS_VALUE ? 0 : pts * av_q2d(base); }

} // namespace

// Owns every FFmpeg and sound handle of one file; all of it on its own thread.
class PreviewPlayer::Decoder final : public PreviewPlayer::Driver {
public:
    Decoder(PreviewPlayer* player, quint64 generation, QString path)
        : Driver(player, generation), path_(std::move(path))
    {
        // Called once the members are initialised and this class's overrides are in place.
        start();
    }
    // Finished here, not left to the base destructor, which runs after the handles below have been
    // destroyed.
    ~Decoder() override { finish(); }

private:
    bool prepare() override
    {
        if (const QString problem = open(); !problem.isEmpty()) {
            post([problem](PreviewPlayer& p) { Q_EMIT p.failed(problem); });
            return false;
        }
        postLoaded(duration_);
        return true;
    }

    // Returns the message to show, or an empty string on success. Only the picture is required;
    // what fails in openAudio() is not reported.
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
        // FFmpeg counts these in microseconds: a start_time of 1400000 is 1.4 s, which playOn()
        // subtracts so that a frame stamped 1.4 s plays at 0.
        if (input_->start_time != AV_NOPTS_VALUE)
            containerStart_ = input_->start_time / double(AV_TIME_BASE);
        // The container's length comes first, then the video stream's; with neither known the
        // duration is 0.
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
        // The output must match the sample spec below: interleaved 16-bit stereo at 48000 Hz. On
        // failure the decoder is dropped too, so audio_ being set means that resampler_ is usable.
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
        // In bytes: 48000 frames of 2 channels at 2 bytes each, divided by 5, is 38400, a fifth of
        // a second. The fields set to -1 leave the choice to the server.
        buffer.tlength = uint32_t(audioRate * audioChannels * 2 / 5);
        buffer.prebuf = uint32_t(-1);
        buffer.minreq = uint32_t(-1);
        buffer.fragsize = uint32_t(-1);
        int error = 0;
        // Without a server this stays null while audio_ remains set, so pulse_ is checked
        // separately before use.
        pulse_.reset(pa_simple_new(nullptr, "Brimora", PA_STREAM_PLAYBACK, nullptr, "Preview", &spec, nullptr,
                                   &buffer, &error));
    }

    // Decodes from the nearest key frame before the target to the first frame at it.
    void showFrameAt(double target) override
    {
        // The inner max keeps the upper bound from falling below 0, which std::clamp does not
        // allow.
        target = std::clamp(target, 0.0, std::max(0.0, duration_));
        // Sound from before the jump, in the decoder or queued at the server, must not be heard at
        // the new place.
        if (audio_)
            avcodec_flush_buffers(audio_.get());
        if (pulse_)
            pa_simple_flush(pulse_.get(), nullptr);
        atEnd_ = false;
        // Half a frame early still counts as the frame at the target.
        const std::optional<FoundFrame> shown = decodeFrameNear(input_.get(), videoIndex_, video_.get(), target, 0.02, scaler_);
        // Never before the target: asked for 3.00, a frame at 2.99 gives 3.00 and one at 3.03
        // gives 3.03. playOn() starts its clock from here.
        position_ = std::max(shown ? shown->time : target, target);
        const double at = position_;
        if (shown)
            postFrame(shown->image, at);
    }

    // Plays until paused, asked to seek, stopped or at the end.
    void playOn() override
    {
        const AVStream* video = input_->streams[videoIndex_];
        const double startMedia = position_;
        const auto startSteady = Steady::now();
        // When a media time falls on the steady clock: started at 4.0, a frame at 4.5 is due half
        // a second after the start. Earlier frames are due at once.
        const auto due = [&](double at) {
            return startSteady + std::chrono::duration_cast<Steady::duration>(
                                     std::chrono::duration<double>(std::max(0.0, at - startMedia)));
        };
        bool drained = false;
        while (true) {
            if (interrupted())
                return;
            if (!drained) {
                if (av_read_frame(input_.get(), packet_.get()) < 0) {
                    drained = true;
                    // A null packet makes the decoder give up the frames it still holds. The end
                    // is reached only when a later round gets none.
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
                // Converted before the wait, so that the picture is ready when its time comes.
                const QImage image = uprightImage(frame_.get(), scaler_, rotation_);
                av_frame_unref(frame_.get());
                if (waitUntil(due(at)))
                    return;
                // Moved only after the wait, so an interruption leaves the position at the last
                // frame posted.
                position_ = at;
                postFrame(image, at);
            }
            if (drained && !gotFrame) {
                atEnd_ = true;
                // The last frame may lie past the stated length: with 10.00 stated and a frame at
                // 10.02, the end is 10.02.
                const double end = std::max(position_, duration_);
                position_ = end;
                postEnd(end);
                return;
            }
        }
    }

    // Borrows frame_, which is free here because playOn() receives pictures only after this
    // returns. Frames are taken out even without a server, as a full decoder would refuse further
    // packets.
    void playAudio(const AVPacket* packet)
    {
        if (avcodec_send_packet(audio_.get(), packet) < 0)
            return;
        while (avcodec_receive_frame(audio_.get(), frame_.get()) >= 0) {
            if (pulse_) {
                // An upper bound that includes samples the resampler holds back, so only the
                // converted count is written: 1024 samples make 4096 bytes. The write blocks while
                // the server's buffer is full.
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
};

PreviewPlayer::PreviewPlayer(QObject* parent) : QObject(parent) {}

PreviewPlayer::~PreviewPlayer() { stopDecoder(); }

// The number is raised first, so the outgoing driver's no longer equals the player's. Every seek
// still waiting is then answered with false.
void PreviewPlayer::stopDecoder()
{
    ++generation_;
    driver_.reset();
    finishSeeks(lastSeekTicket_, false);
}

// Serves all tickets up to the given one: with 3, 5 and 7 waiting, serving 5 calls 3 and 5 and
// leaves 7. A seek overtaken by a later one thus gets the same answer.
void PreviewPlayer::finishSeeks(quint64 servedTicket, bool finished)
{
    // Completions may seek again: take the served ones out before calling any.
    std::vector<std::function<void(bool)>> served;
    while (!seekCompletions_.empty() && seekCompletions_.begin()->first <= servedTicket) {
        served.push_back(std::move(seekCompletions_.begin()->second));
        seekCompletions_.erase(seekCompletions_.begin());
    }
    for (const auto& completion : served)
        completion(finished);
}

void PreviewPlayer::load(const QUrl& url)
{
    clear();
    url_ = url;
    // Made after clear() has raised the generation, so that it carries the new number. Problems
    // with the file arrive later through failed().
    driver_ = std::make_shared<Decoder>(this, generation_, url.toLocalFile());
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
    // The fields are reset before this and the signal below, so that slots find the player already
    // empty.
    setPlaying(false);
    if (hadFrame)
        Q_EMIT frameChanged();
}

void PreviewPlayer::play()
{
    if (!hasItem())
        return;
    // At the end, playing starts over. A duration of 0 means not loaded or not known, and must not
    // count as the end. Ticket 0 has no completion attached.
    if (currentTime_ >= duration_ && duration_ > 0)
        driver_->seek(0, 0);
    driver_->setPlaying(true);
    setPlaying(true);
}

void PreviewPlayer::pause()
{
    if (driver_)
        driver_->setPlaying(false);
    setPlaying(false);
}

void PreviewPlayer::seek(double seconds)
{
    seek(seconds, nullptr);
}

void PreviewPlayer::seek(double seconds, std::function<void(bool finished)> completion)
{
    // With no item the completion is called at once, before this returns.
    if (!hasItem()) {
        if (completion)
            completion(false);
        return;
    }
    const quint64 ticket = ++lastSeekTicket_;
    // Stored before the driver is asked, so that the answer finds it waiting.
    if (completion)
        seekCompletions_.emplace(ticket, std::move(completion));
    driver_->seek(seconds, ticket);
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
    // Both values are set before either signal, so a slot sees a picture and time that belong
    // together.
    frame_ = frame;
    currentTime_ = seconds;
    Q_EMIT frameChanged();
    Q_EMIT currentTimeChanged(seconds);
}

void PreviewPlayer::reachEnd(double seconds)
{
    currentTime_ = seconds;
    if (driver_)
        driver_->setPlaying(false);
    setPlaying(false);
    Q_EMIT currentTimeChanged(seconds);
    // Emitted last: a slot may call play() here, which rewinds from the end, and nothing
    // afterwards sets the player back to paused.
    Q_EMIT didPlayToEnd();
}
