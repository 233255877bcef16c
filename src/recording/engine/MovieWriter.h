#pragma once

#include "recording/engine/MediaSample.h"
#include "recording/engine/RecorderError.h"

#include <QSize>
#include <QString>

#include <expected>
#include <memory>

// Writes a recording's movie: a fragmented QuickTime movie (a fragment every
// 2 s, so a crash loses at most the last two seconds) with H.264 video and up
// to two AAC tracks. Samples are handed over in real time: each track has a
// short queue, and a sample that finds it full is refused at once rather than
// waited for; the encoding runs on a thread of the writer's own.
class MovieWriter {
public:
    enum class Track { video, systemAudio, microphone };
    enum class Status { writing, failed, completed, cancelled };

    struct Settings {
        QString path;
        QSize videoSize;
        bool systemAudio = false;
        bool microphone = false;
        // Frames from one key frame to the next, at most.
        int maxKeyFrameInterval = 120;
    };

    // Creates the file (never over an existing one), opens the encoders and
    // writes the header. A refused video encoder fails with code 3; a refused
    // audio encoder leaves that track out.
    static std::expected<std::unique_ptr<MovieWriter>, RecorderError> create(const Settings& settings);
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    bool hasTrack(Track track) const;
    // The movie's time zero, on the samples' clock. Samples before it are not written.
    void startSession(const MediaTime& at);
    bool isReadyForMoreMediaData(Track track) const;
    // False when the writer no longer takes samples (it failed or finished).
    bool append(Track track, const MediaSample& sample);
    // Returns once every sample taken so far is encoded, or the writer stopped
    // writing: what a source that is not real time waits on between samples.
    void waitUntilWritten() const;
    Status status() const;
    std::optional<RecorderError> error() const;

    // Encodes what is queued and completes the file; returns when it is done.
    void finish();
    // Stops at once and closes the file as it is (the caller removes it).
    void cancel();

private:
    class Worker;
    explicit MovieWriter(std::unique_ptr<Worker> worker);
    std::unique_ptr<Worker> worker_;
};
