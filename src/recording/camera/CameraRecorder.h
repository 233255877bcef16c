#pragma once

#include "recording/camera/CameraSystem.h"
#include "recording/engine/MediaSample.h"
#include "recording/engine/MovieWriter.h"
#include "recording/engine/PauseClock.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <expected>
#include <memory>
#include <mutex>
#include <optional>

// Records the camera into a second movie beside a screen recording. The
// camera runs from the warm-up on, so a preview shows during the countdown
// and the exposure has settled by the first recorded frame; frames are
// written only between beginRecording and stop, those that arrive while
// paused are dropped and later ones shifted back by the paused time. One
// recorder, one recording; made with std::make_shared.
class CameraRecorder : public std::enable_shared_from_this<CameraRecorder> {
public:
    using Result = std::expected<void, RecorderError>;
    using HostClock = std::function<double()>;

    // The V4L2 cameras and the host clock unless others are given.
    explicit CameraRecorder(std::shared_ptr<CameraSystem> cameras = {}, HostClock clock = {});
    ~CameraRecorder();
    CameraRecorder(const CameraRecorder&) = delete;
    CameraRecorder& operator=(const CameraRecorder&) = delete;

    // Opens the camera with that id (else the first one) and starts its
    // frames; finishes once the camera runs, not at its first frame. A
    // camera already running with that id is left as it is. Waits first for
    // `after`: whatever still holds the camera.
    QFuture<Result> warmUpPreviewAsync(std::optional<QString> deviceUniqueID, QList<QFuture<void>> after = {});
    // Creates the camera movie (never over an existing file) and arms the
    // recorder; without a warm-up it first opens the first camera.
    QFuture<Result> beginRecording(QString path, std::shared_ptr<PauseClock> pauseClock);
    // Ends the camera and completes the movie: its path, or nothing when no
    // usable file came out (which is then removed) or a stop is under way.
    QFuture<std::optional<QString>> stop();
    // Ends the camera and removes the movie it began.
    QFuture<void> cancel();

    // Returns once every frame taken so far is in the movie: a camera faster
    // than real time waits on it, since a busy writer drops frames.
    void waitUntilWritten();

    // Host time of the first frame written, on the pause-free clock.
    std::optional<double> firstRecordedHostTime() const;

    // Every frame the camera delivers, on the camera's thread, while set.
    void setPreviewHandler(std::function<void(const QImage&)> handler);

    // One frame from the camera.
    void captureOutput(const CameraFrame& frame);

private:
    Result configureSession(const std::optional<QString>& deviceUniqueID);
    Result prepareAndArm(const QString& path, std::shared_ptr<PauseClock> pauseClock);
    std::optional<QString> stopNow();
    void cancelNow();
    void teardownSession();
    void append(const MediaSample& sample);

    const std::shared_ptr<CameraSystem> cameras_;
    const HostClock clock_;

    // Opening, swapping and ending the camera happen one at a time.
    std::mutex sessionLock_;
    std::unique_ptr<CameraFrameSource> source_;

    // Guards the device and timing fields, read from every thread.
    mutable std::mutex stateLock_;
    std::optional<DeviceInfo> activeDevice_;
    QSize activeFrameSize_;
    double sessionStartUptime_ = 0;
    int deliveredFrameCount_ = 0;
    int previewFrameCount_ = 0;
    bool hasWarmedUpPreview_ = false;
    std::optional<double> firstRecordedHostTime_;

    // Frames, arming, stop and cancel take their turn under this lock.
    std::mutex sampleLock_;
    std::unique_ptr<MovieWriter> writer_;
    bool sessionStarted_ = false;
    QString outputPath_;
    std::optional<MediaTime> lastVideoPTS_;
    bool isRecordingArmed_ = false;
    std::shared_ptr<PauseClock> pauseClock_;

    std::mutex stopLock_;
    bool stopInFlight_ = false;

    std::mutex previewLock_;
    std::function<void(const QImage&)> previewHandler_;
};
