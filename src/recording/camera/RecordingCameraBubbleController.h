#pragma once

#include "recording/camera/CameraRecorder.h"
#include "recording/engine/RecordingMetadata.h"
#include "services/futures/ThenIfNewest.h"

#include <QFuture>
#include <QList>
#include <QPromise>
#include <QObject>
#include <QRect>

#include <expected>
#include <memory>
#include <optional>

class CameraBubbleWindow;

// The round camera preview in a corner of the recorded display, and the owner
// of the camera recorder of the recording. GUI thread.
class RecordingCameraBubbleController : public QObject {
public:
    using Result = std::expected<void, RecorderError>;

    // The V4L2 cameras unless others are given.
    explicit RecordingCameraBubbleController(std::shared_ptr<CameraSystem> cameras = {}, QObject* parent = nullptr);
    ~RecordingCameraBubbleController() override;

    // Drops any earlier recorder (and its movie), starts a new one's camera
    // and shows the bubble on the display (else the primary one). A camera
    // that cannot be started shows nothing and gives its error.
    QFuture<Result> show(std::optional<QString> deviceUniqueID, CameraCorner corner, bool mirror,
                         std::optional<quint32> displayID);
    // Arms the recorder; "Camera preview is not active." without one.
    QFuture<Result> beginRecording(QString path, std::shared_ptr<PauseClock> pauseClock);
    // Hides the bubble and ends the recording: the camera movie, or nothing.
    // Leaves the first frame's host time in lastFirstFrameHostTime.
    QFuture<std::optional<QString>> stop();
    // Removes the bubble, leaving the recorder as it is.
    void hide();
    // Hides the bubble and drops the recorder and its movie.
    void cancel();

    // The bubble while shown: its window is what screen captures leave out.
    QWidget* panel() const;
    std::optional<double> lastFirstFrameHostTime() const { return lastFirstFrameHostTime_; }

private:
    void present(const std::shared_ptr<CameraRecorder>& recorder, CameraCorner corner, bool mirror,
                 std::optional<quint32> displayID);
    // A use of the camera by a show warming up; ends when the last copy goes.
    std::shared_ptr<QPromise<void>> holdCamera();
    // The camera is not free for the next show until this finishes.
    void releasingCamera(QFuture<void> release);

    std::shared_ptr<CameraSystem> cameras_;
    std::unique_ptr<CameraBubbleWindow> panel_;
    std::shared_ptr<CameraRecorder> recorder_;
    std::optional<double> lastFirstFrameHostTime_;
    // A show still warming up its camera counts only while it is the newest request.
    NewestRequest shows_;
    // Stops, cancels and shows that may still have the camera open.
    QList<QFuture<void>> usingCamera_;
};

// The work area of the display with that number, else of the primary screen,
// else of the first one; 1200 × 800 at the origin when there is no screen.
QRect cameraBubbleWorkArea(std::optional<quint32> displayID);
// The bubble's top-left corner in a work area: 24 from the two edges of the corner.
QPoint cameraBubbleOrigin(const QRect& workArea, CameraCorner corner);
