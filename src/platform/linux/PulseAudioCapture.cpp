/*
 * Records from the sound server as float chunks stamped with host time, and lists the microphones.
 * A recording uses a threaded main loop: the opening thread sets up the connection and stream and
 * polls their state under the loop's lock, while buffers arrive on the loop's thread, which calls
 * the chunk handler. A failed open ends in the same teardown as a normal stop. Listing instead
 * drives a plain main loop on the calling thread, so it needs no lock.
 */
#include "platform/AudioCapture.h"
#include "platform/CaptureDevices.h"
#include "platform/HostClock.h"
#include "platform/Logging.h"
#include "platform/linux/PulseLoop.h"

#include <QDeadlineTimer>
#include <QThread>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

constexpr int kOpenTimeoutMs = 3000;

struct Listing {
    QList<CaptureDevice> devices;
    bool finished = false;
};

// Called with last 0 for each source, then with a nonzero value: positive at the end of the list,
// negative on an error. Either one ends the wait, and an error keeps the sources already
// collected.
void onSource(pa_context*, const pa_source_info* info, int last, void* data)
{
    auto* listing = static_cast<Listing*>(data);
    if (last != 0) {
        listing->finished = true;
        return;
    }
    if (info && info->monitor_of_sink == PA_INVALID_INDEX)
        listing->devices.append({QString::fromUtf8(info->name), QString::fromUtf8(info->description)});
}

class PulseAudioStream : public AudioCaptureStream {
public:
    PulseAudioStream(int channels, int sampleRate, ChunkHandler onChunk)
        : channels_(channels), sampleRate_(sampleRate), onChunk_(std::move(onChunk))
    {
    }
    ~PulseAudioStream() override { stop(); }

    bool open(Source source, const QString& deviceID, QString* error)
    {
        loop_ = pa_threaded_mainloop_new();
        if (!loop_)
            return fail(error, QStringLiteral("The sound server's connection could not be made."));
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Brimora recording");
        if (!context_ || pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
            || pa_threaded_mainloop_start(loop_) < 0)
            return fail(error, QStringLiteral("No sound server is running."));
        // One deadline covers every wait below, so the connection, the sink query and the stream
        // share the three seconds.
        const QDeadlineTimer deadline(kOpenTimeoutMs);
        if (!waitFor(deadline, [this] { return pa_context_get_state(context_) == PA_CONTEXT_READY; },
                     [this] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)); }))
            return fail(error, QStringLiteral("The sound server did not answer."));

        QByteArray device = deviceID.toUtf8();
        // System audio ignores deviceID and records the default sink's monitor: for a sink named
        // "out" the source is "out.monitor". An empty ID for a microphone is passed on as null,
        // which lets the server pick its default source.
        if (source == Source::systemAudio) {
            device = defaultSinkName(deadline);
            if (device.isEmpty())
                return fail(error, QStringLiteral("The sound server has no output to record."));
            device += ".monitor";
        }
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, uint32_t(sampleRate_), uint8_t(channels_)};
        pa_threaded_mainloop_lock(loop_);
        stream_ = pa_stream_new(context_, source == Source::systemAudio ? "System audio" : "Microphone", &spec, nullptr);
        bool connected = false;
        if (stream_) {
            // Set before connecting so that no buffer is missed; the handler can therefore run
            // before open() returns.
            pa_stream_set_read_callback(stream_, &PulseAudioStream::onRead, this);
            // Buffers of about 20 ms keep the latency, and so the stamp's error, small.
            pa_buffer_attr attributes;
            // All bits set means "server's choice", so only fragsize is ours. At 48'000 Hz and two
            // channels, 20 ms is 960 frames of 8 bytes, or 7680 bytes.
            std::memset(&attributes, 0xff, sizeof attributes);
            attributes.fragsize = uint32_t(pa_usec_to_bytes(20'000, &spec));
            const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE
                                                 | PA_STREAM_INTERPOLATE_TIMING);
            connected = pa_stream_connect_record(stream_, device.isEmpty() ? nullptr : device.constData(),
                                                 &attributes, flags) == 0;
        }
        pa_threaded_mainloop_unlock(loop_);
        if (!connected)
            return fail(error, QStringLiteral("The sound stream could not be opened."));
        if (!waitFor(deadline, [this] { return pa_stream_get_state(stream_) == PA_STREAM_READY; },
                     [this] { return !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)); }))
            return fail(error, QStringLiteral("The sound source is not available."));
        qCDebug(lcPlatform, "Sound capture from %s, %d channels at %d Hz",
                device.isEmpty() ? "the default source" : device.constData(), channels_, sampleRate_);
        return true;
    }

    // Taking the lock waits out a running read callback, and no chunk follows once it is cleared.
    // Must not be called from the chunk handler, which runs on the very thread this stops. A null
    // loop_ turns a second call, such as the destructor's after a failed open, into nothing.
    void stop() override
    {
        if (!loop_)
            return;
        pa_threaded_mainloop_lock(loop_);
        if (stream_) {
            pa_stream_set_read_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
        // The loop's thread needs the lock to finish, so it is given back before the stop joins
        // that thread.
        pa_threaded_mainloop_unlock(loop_);
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
    }

private:
    // error must not be null. The server's error code is read before stop() drops the context that
    // holds it.
    bool fail(QString* error, const QString& reason)
    {
        *error = reason;
        const int code = context_ ? pa_context_errno(context_) : PA_OK;
        qCWarning(lcPlatform, "Sound capture not opened: %s (%s)", qPrintable(reason),
                  code != PA_OK ? pa_strerror(code) : "no sound server error");
        stop();
        return false;
    }

    // Polls under the loop's lock until `ready` or `failed` holds or the time is up.
    template <typename Ready, typename Failed>
    bool waitFor(const QDeadlineTimer& deadline, Ready&& ready, Failed&& failed)
    {
        // The lock is dropped during the sleep so that the loop's thread can move the state on; a
        // caller holding it would stall that thread. Ready wins when both tests hold.
        while (!deadline.hasExpired()) {
            pa_threaded_mainloop_lock(loop_);
            const bool isReady = ready();
            const bool hasFailed = failed();
            pa_threaded_mainloop_unlock(loop_);
            if (isReady)
                return true;
            if (hasFailed)
                return false;
            QThread::msleep(5);
        }
        return false;
    }

    QByteArray defaultSinkName(const QDeadlineTimer& deadline)
    {
        struct Answer {
            QByteArray sink;
            bool done = false;
        } answer;
        pa_threaded_mainloop_lock(loop_);
        pa_operation* operation = pa_context_get_server_info(
            context_,
            [](pa_context*, const pa_server_info* info, void* data) {
                auto* a = static_cast<Answer*>(data);
                if (info && info->default_sink_name)
                    a->sink = info->default_sink_name;
                a->done = true;
            },
            &answer);
        pa_threaded_mainloop_unlock(loop_);
        if (!operation)
            return {};
        const bool answered = waitFor(deadline, [&] { return answer.done; }, [] { return false; });
        // answer lives in this stack frame, so after a timeout the query is cancelled under the
        // lock before returning; a late reply would otherwise write to a dead frame.
        pa_threaded_mainloop_lock(loop_);
        pa_operation_cancel(operation);
        pa_operation_unref(operation);
        pa_threaded_mainloop_unlock(loop_);
        return answered ? answer.sink : QByteArray();
    }

    static void onRead(pa_stream* stream, size_t, void* data)
    {
        auto* self = static_cast<PulseAudioStream*>(data);
        const void* bytes = nullptr;
        size_t length = 0;
        while (pa_stream_readable_size(stream) > 0) {
            // A hole has a length but no bytes and goes on to deliver(); length 0 means there is
            // nothing to read or drop.
            if (pa_stream_peek(stream, &bytes, &length) < 0 || length == 0)
                return;
            self->deliver(stream, bytes, length);
            // Comes after deliver() has copied the samples, since bytes points into the fragment
            // given up here.
            pa_stream_drop(stream);
        }
    }

    void deliver(pa_stream* stream, const void* bytes, size_t length)
    {
        const qint64 frameBytes = qint64(channels_) * 4;
        const qint64 frames = qint64(length) / frameBytes;
        if (frames == 0)
            return;
        // A buffer's frames were taken when it arrived less what the server still
        // held of it. The count of frames places the buffers after the first; a
        // count that drifts from the arrivals by more than a tenth of a second
        // (a server that delivers late or in bursts) is placed anew.
        pa_usec_t latency = 0;
        int negative = 0;
        double held = 0;
        if (pa_stream_get_latency(stream, &latency, &negative) == 0 && !negative)
            held = std::min(double(latency) / 1e6, 0.5);
        // With the clock at 100.00, 0.03 s held and 960 frames at 48'000 Hz (0.02 s), the buffer
        // began at 99.95.
        const double arrivedStart = hostSeconds() - held - double(frames) / sampleRate_;
        const double countedStart = anchor_ ? *anchor_ + double(framesSoFar_) / sampleRate_ : arrivedStart;
        // The anchor is the host time of frame 0, worked back from this buffer. With 48'000 frames
        // counted at 48'000 Hz and an anchor of 99.00, the count says 100.00; an arrival start of
        // 100.25 is 0.25 s off, so the anchor moves to 99.25.
        if (!anchor_ || std::abs(countedStart - arrivedStart) > 0.1)
            anchor_ = arrivedStart - double(framesSoFar_) / sampleRate_;
        AudioChunk chunk;
        // A hole in the stream (no data) is silence of its length.
        chunk.samples = bytes ? QByteArray(static_cast<const char*>(bytes), frames * frameBytes)
                              : QByteArray(frames * frameBytes, '\0');
        chunk.channels = channels_;
        chunk.sampleRate = sampleRate_;
        chunk.frames = frames;
        // A chunk starts at hostSecondsAtStreamStart plus firstFrame / sampleRate. The count
        // advances only afterwards, and a moved anchor does not reset it.
        chunk.firstFrame = framesSoFar_;
        chunk.hostSecondsAtStreamStart = *anchor_;
        framesSoFar_ += frames;
        if (onChunk_)
            onChunk_(chunk);
    }

    int channels_;
    int sampleRate_;
    ChunkHandler onChunk_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::optional<double> anchor_;
    qint64 framesSoFar_ = 0;
};

} // namespace

std::unique_ptr<AudioCaptureStream> AudioCaptureStream::open(Source source, const QString& deviceID, int channels,
                                                             int sampleRate, ChunkHandler onChunk, QString* error)
{
    auto stream = std::make_unique<PulseAudioStream>(channels, sampleRate, std::move(onChunk));
    if (!stream->open(source, deviceID, error))
        return nullptr;
    return stream;
}

QList<CaptureDevice> listMicrophones(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Declared before the loop and the context, so it outlives both; the context is released
    // first, then the loop.
    Listing listing;
    PulseLoop loop(pa_mainloop_new());
    if (!loop)
        return {};
    PulseContext context(pa_context_new(pa_mainloop_get_api(loop.get()), "Brimora devices"));
    if (!context || pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return {};
    // Stops on a failed connection too, so that a refusal does not use up the deadline; the check
    // below tells the two apart.
    const bool ready = runPulseLoopUntil(
        loop.get(),
        [&] {
            const pa_context_state_t state = pa_context_get_state(context.get());
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        },
        deadline);
    if (!ready || pa_context_get_state(context.get()) != PA_CONTEXT_READY)
        return {};
    pa_operation* operation = pa_context_get_source_info_list(context.get(), &onSource, &listing);
    if (!operation)
        return {};
    const bool finished = runPulseLoopUntil(loop.get(), [&] { return listing.finished; }, deadline);
    pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return finished ? listing.devices : QList<CaptureDevice>();
}
