#pragma once

// Picture and sound sources that deliver in real time on the host clock,
// for recorder tests that must know exactly what was captured when.
#include "platform/HostClock.h"
#include "recording/engine/RecordingInputs.h"

#include <QColor>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>
#include <time.h>

namespace recordingtest {

inline void sleepUntilHost(double at)
{
    timespec until{time_t(at), long((at - std::floor(at)) * 1e9)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

// Runs `tick(k, hostTime)` at origin + k × period until stopped or `tick` says no.
class PacedThread {
public:
    ~PacedThread() { stop(); }
    void start(double origin, double period, std::function<bool(qint64, double)> tick)
    {
        thread_ = std::thread([this, origin, period, tick = std::move(tick)] {
            for (qint64 k = 0; !stopping_; ++k) {
                const double at = origin + double(k) * period;
                sleepUntilHost(at);
                if (stopping_ || !tick(k, at))
                    return;
            }
        });
    }
    void stop()
    {
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// Frames whose colour a function of host time chooses; none when it gives an invalid colour.
class TestScreenStream : public ScreenStream {
public:
    TestScreenStream(QSize size, double origin, std::function<QColor(double)> colourAt)
        : size_(size), origin_(origin), colourAt_(std::move(colourAt))
    {
    }
    bool start(FrameHandler onFrame, StopHandler, QString*) override
    {
        paced_.start(origin_, 1.0 / 30, [this, onFrame](qint64, double at) {
            const QColor colour = colourAt_(at);
            if (colour.isValid()) {
                QImage image(size_, QImage::Format_RGB32);
                image.fill(colour);
                onFrame(ScreenFrame{image, at, true});
            }
            return true;
        });
        return true;
    }
    void stop() override { paced_.stop(); }

private:
    QSize size_;
    double origin_;
    std::function<QColor(double)> colourAt_;
    PacedThread paced_;
};

// The index-th 10 ms buffer of 48 kHz sound from a stream that begins at
// `origin`, its sample values chosen by a function of host time.
inline AudioChunk soundChunk(int channels, double origin, qint64 index, const std::function<float(double)>& valueAt)
{
    AudioChunk chunk;
    chunk.channels = channels;
    chunk.sampleRate = 48000;
    chunk.frames = 480;
    chunk.firstFrame = index * 480;
    chunk.hostSecondsAtStreamStart = origin;
    chunk.samples.resize(480 * channels * qsizetype(sizeof(float)));
    auto* out = reinterpret_cast<float*>(chunk.samples.data());
    for (int i = 0; i < 480; ++i) {
        const float value = valueAt(origin + double(chunk.firstFrame + i) / 48000);
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = value;
    }
    return chunk;
}

// 10 ms buffers of 48 kHz sound whose sample value a function of host time chooses.
class TestAudioStream : public AudioCaptureStream {
public:
    TestAudioStream(int channels, double origin, std::function<float(double)> valueAt, ChunkHandler onChunk)
    {
        paced_.start(origin + 0.01, 0.01, [=](qint64 k, double) {
            onChunk(soundChunk(channels, origin, k, valueAt));
            return true;
        });
    }
    void stop() override { paced_.stop(); }

private:
    PacedThread paced_;
};

// One 320 × 240 display; sources built by the test's functions.
class TestInputs : public RecordingInputs {
public:
    std::function<QColor(double)> colourAt = [](double) { return QColor(Qt::gray); };
    // Null: no sound server.
    std::function<float(double)> soundAt;
    double origin = hostSeconds();

    std::expected<ShareableSources, RecorderError> shareableSources() override
    {
        return ShareableSources{{DisplayInfo{1, 320, 240, displayTitle(1, 320, 240)}}, {}};
    }
    std::optional<DisplayPlace> displayPlace(quint32) override { return DisplayPlace{QRect(0, 0, 320, 240), 1}; }
    std::unique_ptr<ScreenStream> openScreen(const ScreenStreamRequest& request) override
    {
        return std::make_unique<TestScreenStream>(request.outputSize, origin, colourAt);
    }
    std::unique_ptr<AudioCaptureStream> openAudio(AudioCaptureStream::Source, const QString&, int channels,
                                                  AudioCaptureStream::ChunkHandler onChunk, QString* error) override
    {
        if (!soundAt) {
            *error = QStringLiteral("No sound server is running.");
            return nullptr;
        }
        return std::make_unique<TestAudioStream>(channels, origin, soundAt, std::move(onChunk));
    }
};

// The same display, with frames and sound the test hands over itself, on its
// own thread and in the order of their host times: what reaches the recorder
// when depends on the timeline alone, never on how busy the machine is.
class HandFedInputs : public TestInputs {
public:
    // Where the sound streams begin; they may start after the first frame.
    double soundOrigin = origin;
    // The host time of what was handed over last: the pause clock reads it.
    double now = origin;

    std::unique_ptr<ScreenStream> openScreen(const ScreenStreamRequest& request) override
    {
        size_ = request.outputSize;
        return std::make_unique<Stream>(this);
    }
    std::unique_ptr<AudioCaptureStream> openAudio(AudioCaptureStream::Source, const QString&, int channels,
                                                  AudioCaptureStream::ChunkHandler onChunk, QString* error) override
    {
        if (!soundAt) {
            *error = QStringLiteral("No sound server is running.");
            return nullptr;
        }
        sounds_.push_back({channels, std::move(onChunk), 0});
        return std::make_unique<SilentStream>();
    }

    // Hands over every frame (30 a second from `origin`) and 10 ms buffer of
    // sound (each when its last sample is in) due before `until`, calling
    // `settle` after each.
    void runUntil(double until, const std::function<void()>& settle)
    {
        for (;;) {
            const double frameAt = origin + double(nextFrame_) / 30;
            SoundFeed* sound = nullptr;
            double soundDue = until;
            for (SoundFeed& feed : sounds_) {
                const double due = soundOrigin + double(feed.next + 1) / 100;
                if (due < soundDue) {
                    soundDue = due;
                    sound = &feed;
                }
            }
            if (frameAt >= until && !sound)
                return;
            if (frameAt <= soundDue && frameAt < until) {
                now = frameAt;
                QImage image(size_, QImage::Format_RGB32);
                image.fill(colourAt(frameAt));
                onFrame_(ScreenFrame{image, frameAt, true});
                ++nextFrame_;
            } else {
                now = soundDue;
                deliver(*sound);
            }
            settle();
        }
    }

private:
    struct SoundFeed {
        int channels;
        AudioCaptureStream::ChunkHandler onChunk;
        qint64 next;
    };
    struct Stream : ScreenStream {
        explicit Stream(HandFedInputs* owner) : owner(owner) {}
        bool start(FrameHandler onFrame, StopHandler, QString*) override
        {
            owner->onFrame_ = std::move(onFrame);
            return true;
        }
        void stop() override {}
        HandFedInputs* owner;
    };
    struct SilentStream : AudioCaptureStream {
        void stop() override {}
    };

    void deliver(SoundFeed& sound)
    {
        sound.onChunk(soundChunk(sound.channels, soundOrigin, sound.next, soundAt));
        ++sound.next;
    }

    QSize size_;
    ScreenStream::FrameHandler onFrame_;
    std::vector<SoundFeed> sounds_;
    qint64 nextFrame_ = 0;
};

} // namespace recordingtest
