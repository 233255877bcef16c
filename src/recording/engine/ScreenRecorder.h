#pragma once

#include "recording/engine/MediaSample.h"
#include "recording/engine/MovieWriter.h"
#include "recording/engine/PauseClock.h"
#include "recording/engine/RecorderError.h"
#include "capture/AreaSelectionResult.h"

#include <QList>
#include <QRect>
#include <QString>

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class AudioCaptureStream;
class RecordingInputs;
class ScreenStream;
struct AudioChunk;
struct ScreenFrame;

// Records one display, one window or an area of a display, with system sound
// and a microphone, into a movie. Samples that arrive while the pause clock is
// paused are dropped and later ones shifted back by the time spent paused;
// the movie starts at the first frame written. One recorder, one recording.
class ScreenRecorder {
public:
    struct Source {
        enum class Kind { display, window, area };
        Kind kind = Kind::display;
        // The display (DisplayIdentity's number) or the window (client id).
        quint32 id = 0;
        AreaSelectionResult area;

        static Source display(quint32 displayID) { return {Kind::display, displayID, {}}; }
        static Source window(quint32 windowID) { return {Kind::window, windowID, {}}; }
        static Source areaOf(const AreaSelectionResult& area) { return {Kind::area, area.displayID, area}; }
    };

    struct StartRequest {
        Source source;
        bool captureSystemAudio = false;
        // A microphone's DeviceInfo::id; none for no microphone track.
        std::optional<QString> microphoneDeviceID;
        // Windows a display or area recording shows what lies beneath of.
        QList<quint32> excludedWindowIDs;
        bool hideCursor = false;
        // Told the captured rectangle just before capture begins, on start's thread.
        std::function<void(const QRect&)> onCaptureRect;
        QString outputPath;
    };

    struct StopResult {
        std::optional<QString> path;
        std::optional<RecorderError> error;
    };

    explicit ScreenRecorder(std::shared_ptr<PauseClock> pauseClock, std::shared_ptr<RecordingInputs> inputs = {});
    ~ScreenRecorder();
    ScreenRecorder(const ScreenRecorder&) = delete;
    ScreenRecorder& operator=(const ScreenRecorder&) = delete;

    // Returns the captured rectangle in X root pixels. Blocks for the X and
    // sound-server requests (a few milliseconds); the GUI thread, since the
    // display places come from the QScreens.
    std::expected<QRect, RecorderError> start(const StartRequest& request);
    // Ends capture and completes the movie; blocks until it is written. A
    // second call returns nothing at once.
    StopResult stop();

    // Returns once every sample handed over so far is in the movie: sources
    // faster than real time wait on it, since a busy writer drops samples.
    void waitUntilWritten();

    // The host time of the first frame written, after the pause shift.
    std::optional<double> firstVideoFrameHostTime() const;
    // Why system sound was asked for and is not recorded; none when it is or
    // was not asked for. Set by start().
    const std::optional<QString>& systemAudioProblem() const { return systemAudioProblem_; }
    // Whether start() created the output file: a file that already had the
    // name is someone else's and never this recording's to remove.
    bool createdOutput() const;

    // Told from a capture thread when the stream ends by itself or the writer fails.
    std::function<void(const RecorderError&)> onUnexpectedStop;
    // Told from a capture thread the host time of the first frame written.
    std::function<void(double)> onFirstVideoFrame;

private:
    struct Resolved;
    std::expected<Resolved, RecorderError> resolve(const StartRequest& request);
    void handleFrame(const ScreenFrame& frame);
    void handleAudio(MovieWriter::Track track, const AudioChunk& chunk);
    // Under sampleLock_: pause check, shift, then the append rules.
    void appendShifted(MovieWriter::Track track, const MediaSample& sample, std::optional<MediaTime>& last);
    StopResult finish();

    std::shared_ptr<PauseClock> pauseClock_;
    std::shared_ptr<RecordingInputs> inputs_;

    // Samples of every kind are handled one at a time under this lock.
    std::mutex sampleLock_;
    std::unique_ptr<MovieWriter> writer_;
    bool sessionStarted_ = false;
    QString outputPath_;
    std::optional<MediaTime> lastVideoPTS_;
    std::optional<MediaTime> lastSystemAudioPTS_;
    std::optional<MediaTime> lastMicAudioPTS_;
    bool reportedFailure_ = false;

    std::unique_ptr<ScreenStream> stream_;
    std::unique_ptr<AudioCaptureStream> systemAudio_;
    std::unique_ptr<AudioCaptureStream> microphone_;

    mutable std::mutex stopLock_;
    bool stopInFlight_ = false;
    std::optional<double> firstVideoFrameHostTime_;
    bool createdOutput_ = false;
    std::optional<QString> systemAudioProblem_;
};
