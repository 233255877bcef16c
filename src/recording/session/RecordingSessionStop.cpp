// The stop sequence of a recording: overlays down, pointer samples taken,
// camera then screen recorder stopped, the store idle again; then the movie
// is finished (sidecar, job, library, editor) or, after a failure, kept as a
// partial movie when it plays, else removed.
#include "recording/session/RecordingSessionStore.h"

#include "framework/ToolIDs.h"
#include "services/futures/WaitingWork.h"

#include "framework/jobs/JobEngine.h"
#include "recording/camera/RecordingCameraBubbleController.h"
#include "recording/engine/MovieCheck.h"
#include "recording/engine/PauseClock.h"
#include "recording/engine/PointerEventRecorder.h"
#include "recording/overlay/RecordingAreaBorderController.h"
#include "recording/overlay/RecordingHUDController.h"
#include "capture/DesktopIconHider.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "video/editor/VideoStudioWindowController.h"

#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QTimer>
#include <QtConcurrent>

namespace {

using Phase = RecordingSessionStore::Phase;

// A partial movie this short or shorter is not worth keeping.
constexpr double minimumPartialSeconds = 0.2;

QString fileNameOf(const QUrl& url) { return QFileInfo(url.toLocalFile()).fileName(); }

} // namespace

struct RecordingSessionStore::StopRun {
    QPromise<void> done;
    std::optional<RecorderError> failure;
    PointerEventRecorder::Samples samples;
    std::optional<QString> cameraMovie;
    std::optional<double> screenFirstFrame;
    std::optional<double> cameraFirstFrame;
    // The movie, when this recording's screen recorder created it.
    std::optional<QUrl> movie;
};

QFuture<void> RecordingSessionStore::stopRecording(const std::optional<RecorderError>& earlyStopReason)
{
    if (state_.phase() == Phase::idle || state_.phase() == Phase::stopping)
        return QtFuture::makeReadyFuture();
    auto run = std::make_shared<StopRun>();
    run->done.start();
    QFuture<void> finished = run->done.future();
    run->failure = earlyStopReason;

    state_.setPhase(Phase::stopping);
    ++stopGeneration_;
    timer_.reset();
    hudController_->hide();
    areaBorderController_->hide();
    if (pointerRecorder_) {
        run->samples = pointerRecorder_->finish();
        pointerRecorder_.reset();
    }

    thenWhileAlive(cameraController_->stop(), this, [this, run](const std::optional<QString>& cameraMovie) {
        run->cameraMovie = cameraMovie;
        const std::shared_ptr<ScreenRecorder> recorder = recorder_;
        if (!recorder)
            return settleStop(run);
        // Completing the movie blocks until the last frames are encoded: a worker waits for it.
        auto stopped = QtConcurrent::run(waitingWorkPool(), [raw = recorder.get()] { return raw->stop(); });
        thenWhileAlive(stopped, this, [this, run, recorder](const ScreenRecorder::StopResult& result) {
            run->screenFirstFrame = recorder->firstVideoFrameHostTime();
            if (!run->failure)
                run->failure = result.error;
            // A file that already had the name is not this recording's: it is neither kept nor removed.
            if (recorder->createdOutput()) {
                if (result.path)
                    run->movie = QUrl::fromLocalFile(*result.path);
                else if (currentRecordingURL_)
                    run->movie = currentRecordingURL_;
            }
            // A movie without a path in the result is only a fallback for the failure road.
            if (!result.path && !run->failure)
                run->movie.reset();
            settleStop(run);
        });
    });
    return finished;
}

void RecordingSessionStore::settleStop(const std::shared_ptr<StopRun>& run)
{
    run->cameraFirstFrame = cameraController_->lastFirstFrameHostTime();
    // Only now that the recorder has stopped, so the movie's last frames
    // still show the desktop as it was recorded.
    if (didPushDesktopHideForRecording_) {
        didPushDesktopHideForRecording_ = false;
        desktopHider().endTemporaryHide();
    }
    currentRecordingURL_.reset();
    recorder_.reset();
    pauseClock_.reset();
    state_.setPhase(Phase::idle);
    state_.setPaused(false);

    if (run->failure)
        return keepOrDiscardPartial(run);
    if (!run->movie) {
        run->done.finish();
        return;
    }
    finishRecording(run, false);
}

void RecordingSessionStore::keepOrDiscardPartial(const std::shared_ptr<StopRun>& run)
{
    const std::optional<QString> path = run->movie ? std::optional(run->movie->toLocalFile()) : std::nullopt;
    auto checked = QtConcurrent::run(waitingWorkPool(), [path] {
        return path && QFileInfo::exists(*path) ? checkMovie(*path) : MovieCheck{};
    });
    thenWhileAlive(checked, this, [this, run, path](const MovieCheck& check) {
        const bool keep = path && check.isPlayable && check.duration && *check.duration > minimumPartialSeconds;
        if (keep)
            return finishRecording(run, true);
        if (path)
            QFile::remove(*path);
        if (run->cameraMovie)
            QFile::remove(*run->cameraMovie);
        state_.setShownStatusMessage(localized(run->failure->description));
        run->done.finish();
    });
}

RecordingMetadata RecordingSessionStore::sidecarOf(const StopRun& run) const
{
    RecordingMetadata metadata;
    metadata.schema = 1;
    const QString camera = run.cameraMovie ? QFileInfo(*run.cameraMovie).fileName() : currentCameraFilename_;
    if (!camera.isEmpty())
        metadata.cameraFilename = camera;
    metadata.cameraCorner = setup_.options().cameraCorner;
    metadata.mirrorCamera = setup_.options().mirrorCamera;
    metadata.cursorHiddenInVideo = currentCursorHiddenInVideo_;
    if (run.cameraFirstFrame && run.screenFirstFrame)
        metadata.cameraStartHostOffset = *run.cameraFirstFrame - *run.screenFirstFrame;
    metadata.clicks = run.samples.clicks;
    metadata.moves = run.samples.moves;
    metadata.shortcuts = run.samples.shortcuts;
    return metadata;
}

void RecordingSessionStore::finishRecording(const std::shared_ptr<StopRun>& run, bool partial)
{
    const QUrl movie = *run->movie;
    // The job, the library and the editor find the sidecar on disk.
    thenWhileAlive(sidecarOf(*run).saveInBackground(movie.toLocalFile()), this, [this, run, partial, movie] {
        if (partial) {
            state_.setShownStatusMessage(
                formatText(localized(QStringLiteral("Recording stopped early (%@). Saved partial video: %@")),
                           {localized(run->failure->description), fileNameOf(movie)}));
        } else {
            QString status =
                formatText(countText(LocalizationCenter::shared(), BRIMORA_TEXT("Saved %@ (%n click(s) tracked)."),
                                     run->samples.clicks.size()),
                           {fileNameOf(movie)});
            if (systemAudioProblem_)
                status += QLatin1Char(' ') + systemAudioNote();
            state_.setShownStatusMessage(status);
        }
        presentSavedMovie(movie);
        run->done.finish();
    });
}

QString RecordingSessionStore::jobTitle(const QUrl& movie)
{
    return formatText(localized(QStringLiteral("Screen Recording — %@")), {fileNameOf(movie)});
}

void RecordingSessionStore::presentSavedMovie(const QUrl& movie)
{
    jobEngine().recordCompletedJob(jobTitle(movie), ToolID::recordScreen, {movie}, ArtifactKind::video, std::nullopt,
                                   false);
    library_.refreshLibrary();
    library_.setSelectedVideoURL(movie);
    library_.releasePlayer();
    editors().open(movie);
}
