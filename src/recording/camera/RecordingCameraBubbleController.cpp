/*
 * Runs the camera side of a recording: warms up a recorder, shows its preview bubble, then
 * records, stops or cancels. Each show takes a ticket from shows_, and stop and cancel take one
 * too, so a warm-up that finishes late sees it is outdated and drops its own recorder. recorder_
 * is set only after a successful warm-up. usingCamera_ collects the futures of whatever may still
 * have the camera open, and the next show waits for them before opening it.
 */
#include "recording/camera/RecordingCameraBubbleController.h"

#include "platform/DisplayIdentity.h"
#include "recording/camera/CameraBubbleWindow.h"
#include "services/futures/WhenFinished.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPromise>
#include <QScreen>

namespace {

constexpr int kMargin = 24;

} // namespace

QRect cameraBubbleWorkArea(std::optional<quint32> displayID)
{
    // Display ids start at 1, so 0 names no display.
    const QScreen* screen = DisplayIdentity::screenForDisplayIDOrPrimary(displayID.value_or(0));
    return screen ? screen->availableGeometry() : QRect(0, 0, 1200, 800);
}

QPoint cameraBubbleOrigin(const QRect& workArea, CameraCorner corner)
{
    const int side = CameraBubbleWindow::side;
    // One past the last pixel, unlike QRect::right(). In a 1200 × 800 area at the origin, a right
    // corner gives x = 1200 - 24 - side.
    const int right = workArea.x() + workArea.width();
    const int bottom = workArea.y() + workArea.height();
    return {isLeft(corner) ? workArea.x() + kMargin : right - side - kMargin,
            isTop(corner) ? workArea.y() + kMargin : bottom - side - kMargin};
}

RecordingCameraBubbleController::RecordingCameraBubbleController(std::shared_ptr<CameraSystem> cameras,
                                                                 QObject* parent)
    : QObject(parent), cameras_(cameras ? std::move(cameras) : CameraSystem::v4l2())
{
}

// A warm-up still running finds its QPointer null afterwards and cancels its recorder itself.
RecordingCameraBubbleController::~RecordingCameraBubbleController() { cancel(); }

QFuture<RecordingCameraBubbleController::Result> RecordingCameraBubbleController::show(
    std::optional<QString> deviceUniqueID, CameraCorner corner, bool mirror, std::optional<quint32> displayID)
{
    // Must come before the ticket and the list below: it outdates earlier shows and adds the old
    // recorder's release to usingCamera_.
    cancel();

    auto recorder = std::make_shared<CameraRecorder>(cameras_);
    const quint64 ticket = shows_.take();
    // A camera opens only once the recorders before it have let go of it (V4L2 answers EBUSY otherwise).
    const QList<QFuture<void>> earlierUses = usingCamera_;
    std::shared_ptr<QPromise<void>> use = holdCamera();
    QPointer<RecordingCameraBubbleController> self(this);
    // Dropped unanswered, when a step before it is cancelled, the answer is cancelled too.
    auto shown = std::make_shared<QPromise<Result>>();
    shown->start();
    QFuture<Result> answer = shown->future();
    const auto settle = [](QPromise<Result>& promise, const Result& result) {
        promise.addResult(result);
        promise.finish();
    };
    // The callback owns a share of use, so the camera counts as taken until the callback is gone.
    // On failure nothing was stored in recorder_, and the error is passed on as it came.
    thenOnGui(recorder->warmUpPreviewAsync(std::move(deviceUniqueID), earlierUses),
              [self, ticket, recorder, use, corner, mirror, displayID, shown, settle](const Result& warm) {
                  if (!warm) {
                      settle(*shown, warm);
                      return;
                  }
                  // A newer show, a stop or a cancel came first: this camera is not wanted.
                  if (!self || !self->shows_.isNewest(ticket)) {
                      // cancel() could not reach this recorder, as recorder_ was never set to it.
                      // Capturing use here keeps the camera marked as taken until the recorder has
                      // finished cancelling.
                      thenOnGui(recorder->cancel(), [use, shown, settle] {
                          settle(*shown, Result(std::unexpected(cameraRecorderError(CameraRecorderError::previewNotActive))));
                      });
                      return;
                  }
                  self->recorder_ = recorder;
                  self->present(recorder, corner, mirror, displayID);
                  settle(*shown, Result());
              });
    return answer;
}

std::shared_ptr<QPromise<void>> RecordingCameraBubbleController::holdCamera()
{
    // Let go when the last holder does, however the show ends.
    std::shared_ptr<QPromise<void>> use(new QPromise<void>, [](QPromise<void>* promise) {
        promise->finish();
        delete promise;
    });
    use->start();
    releasingCamera(use->future());
    return use;
}

void RecordingCameraBubbleController::releasingCamera(QFuture<void> release)
{
    // Finished uses are dropped on each addition, which keeps the list from growing with every
    // show.
    usingCamera_.removeIf([](const QFuture<void>& used) { return used.isFinished(); });
    usingCamera_.append(std::move(release));
}

void RecordingCameraBubbleController::present(const std::shared_ptr<CameraRecorder>& recorder, CameraCorner corner,
                                              bool mirror, std::optional<quint32> displayID)
{
    auto panel = std::make_unique<CameraBubbleWindow>(mirror);
    panel->move(cameraBubbleOrigin(cameraBubbleWorkArea(displayID), corner));
    // Only the preview is mirrored; the movie keeps the camera's own orientation.
    recorder->setPreviewHandler(panel->frameHandler());
    panel->show();
    panel_ = std::move(panel);
}

QFuture<RecordingCameraBubbleController::Result> RecordingCameraBubbleController::beginRecording(
    QString path, std::shared_ptr<PauseClock> pauseClock)
{
    if (!recorder_)
        return QtFuture::makeReadyFuture(Result(std::unexpected(cameraRecorderError(CameraRecorderError::previewNotActive))));
    return recorder_->beginRecording(std::move(path), std::move(pauseClock));
}

QFuture<std::optional<QString>> RecordingCameraBubbleController::stop()
{
    hide();
    // Outdates a show still warming up, so its bubble does not appear after the stop.
    shows_.take();
    if (!recorder_) {
        lastFirstFrameHostTime_.reset();
        return QtFuture::makeReadyFuture(std::optional<QString>());
    }
    std::shared_ptr<CameraRecorder> recorder = recorder_;
    QFuture<std::optional<QString>> stopped = recorder->stop();
    // The recorder keeps the camera until its stop finishes, so a show started meanwhile has to
    // wait for it.
    releasingCamera(QFuture<void>(stopped));
    QPointer<RecordingCameraBubbleController> self(this);
    // Holding the recorder keeps it alive until its movie is done, even if a new show or a cancel
    // lets go of it first.
    return thenOnGui(stopped, [self, recorder](const std::optional<QString>& path) {
        if (self) {
            self->lastFirstFrameHostTime_ = recorder->firstRecordedHostTime();
            // A newer show may have put its own recorder here in the meantime; that one must stay.
            if (self->recorder_ == recorder)
                self->recorder_.reset();
        }
        return path;
    });
}

void RecordingCameraBubbleController::hide()
{
    // Detached first, so the recorder stops feeding the panel that is about to be destroyed.
    if (recorder_)
        recorder_->setPreviewHandler({});
    if (panel_)
        panel_->hide();
    panel_.reset();
}

void RecordingCameraBubbleController::cancel()
{
    hide();
    shows_.take();
    // The release is noted before the pointer is dropped; without it the next show could open the
    // camera too early and get EBUSY.
    if (recorder_)
        releasingCamera(recorder_->cancel());
    recorder_.reset();
    lastFirstFrameHostTime_.reset();
}

QWidget* RecordingCameraBubbleController::panel() const { return panel_.get(); }
