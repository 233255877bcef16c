#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// Sound as a recording takes it: 32-bit float samples, interleaved, counted
// from the stream's first frame. `hostSecondsAtStreamStart` places frame 0 on
// the monotonic clock: when the first buffer arrived less what the server
// still held of it.
struct AudioChunk {
    QByteArray samples;
    int channels = 0;
    int sampleRate = 0;
    qint64 frames = 0;
    qint64 firstFrame = 0;
    double hostSecondsAtStreamStart = 0;
};

// A record stream of the sound server (PulseAudio, or PipeWire's service of
// it), delivering on the server connection's own thread.
class AudioCaptureStream {
public:
    enum class Source { systemAudio, microphone };
    using ChunkHandler = std::function<void(const AudioChunk&)>;

    virtual ~AudioCaptureStream() = default;
    // Returns once no handler runs any more; harmless twice.
    virtual void stop() = 0;

    // System audio is the default output's monitor; a microphone is the
    // source of that name (the default source when empty). Null with
    // `error` set when no stream could be opened within a few seconds.
    static std::unique_ptr<AudioCaptureStream> open(Source source, const QString& deviceID, int channels,
                                                    int sampleRate, ChunkHandler onChunk, QString* error);
};
