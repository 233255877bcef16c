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

// 10 ms buffers of 48 kHz sound whose sample value a function of host time chooses.
class TestAudioStream : public AudioCaptureStream {
public:
    TestAudioStream(int channels, double origin, std::function<float(double)> valueAt, ChunkHandler onChunk)
    {
        paced_.start(origin + 0.01, 0.01, [=](qint64 k, double) {
            AudioChunk chunk;
            chunk.channels = channels;
            chunk.sampleRate = 48000;
            chunk.frames = 480;
            chunk.firstFrame = k * 480;
            chunk.hostSecondsAtStreamStart = origin;
            chunk.samples.resize(480 * channels * qsizetype(sizeof(float)));
            auto* out = reinterpret_cast<float*>(chunk.samples.data());
            for (int i = 0; i < 480; ++i) {
                const float value = valueAt(origin + double(k * 480 + i) / 48000);
                for (int c = 0; c < channels; ++c)
                    out[i * channels + c] = value;
            }
            onChunk(chunk);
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

} // namespace recordingtest
