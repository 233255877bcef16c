#pragma once

#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

// The preview's sound on the sound server (PulseAudio, or PipeWire's service
// of it), and how much of it the server has played: the preview's clock while
// it sounds. Nothing is ever spawned and no call waits long: connecting waits
// at most timeoutMs, and writing takes only what the server has room for, so
// a stalled server stalls the clock, never the thread. One thread uses an
// output; it runs the connection's loop itself.
class PreviewSound {
public:
    // None when no server answers in time.
    static std::unique_ptr<PreviewSound> open(int sampleRate, int channelCount, int timeoutMs = 1000);
    ~PreviewSound();
    PreviewSound(const PreviewSound&) = delete;
    PreviewSound& operator=(const PreviewSound&) = delete;

    // Starts a fresh stream, counting from nothing; false when the server is gone.
    bool start();
    // Silences and drops the stream at once (a pause or a seek).
    void stop();
    // Sample frames the stream takes now without waiting; 0 when stopped.
    qint64 writableFrames();
    // Interleaved float samples; false when the stream is gone.
    bool write(const std::vector<float>& samples);
    // Plays what was written even when it is less than the server waits for
    // before it starts: the last of the sound has been written.
    void writtenAll();
    // Seconds of this stream the server has played; none before it says.
    std::optional<double> playedSeconds();

private:
    struct State;
    explicit PreviewSound(std::unique_ptr<State> state);
    std::unique_ptr<State> d_;
};
