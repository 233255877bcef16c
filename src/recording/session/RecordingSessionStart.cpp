// The start sequence of a recording: source, camera bubble, countdown,
// desktop icons, files, overlays and the screen recorder. Each stretch ends
// at a wait; the next goes on only while no stop has run meanwhile.
#include "recording/session/RecordingSessionStore.h"

#include "platform/DisplayIdentity.h"
#include "recording/camera/RecordingCameraBubbleController.h"
#include "recording/engine/PauseClock.h"
#include "recording/engine/PointerEventRecorder.h"
#include "recording/engine/RecordingLibrary.h"
#include "capture/AreaSelectionOverlay.h"
#include "capture/CountdownOverlay.h"
#include "recording/overlay/RecordingAreaBorderController.h"
#include "recording/overlay/RecordingHUDController.h"
#include "recording/overlay/RecordingHUDView.h"
#include "recording/session/RecordingShortcutController.h"
#include "capture/DesktopIconHider.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/ToolTheme.h"
#include "ui/toast/StudioToastController.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QPromise>
#include <QScreen>
#include <QTimer>

namespace {

using Phase = RecordingSessionStore::Phase;
using SourceKind = RecordingSetup::SourceKind;

constexpr double cameraToastSeconds = 4;

// Gives 0 when there is no panel, which callers take as nothing to exclude. Asking a widget for
// its winId creates the native window if it has none yet.
quint32 windowNumber(const QWidget* panel) { return panel ? quint32(panel->winId()) : 0; }

} // namespace

// What one start carries from wait to wait. The continuations share it, so it lives as long as one
// of them still holds it.
struct RecordingSessionStore::StartRun {
    QPromise<void> done;
    // The value of stopGeneration_ when this start began; stopRecording raises the counter.
    quint64 stopGeneration = 0;
    ScreenRecorder::Source source;
    bool bubbleShown = false;
    // The recording's own overlays, in the order added: bubble, border, HUD.
    QList<quint32> excludedWindows;
    QUrl outputURL;
};

// A start that began at generation 4 stays current until a stop makes the counter 5. Every
// continuation after a wait asks this before it touches the setup, the phase or the recorder.
bool RecordingSessionStore::isCurrent(const StartRun& run) const { return run.stopGeneration == stopGeneration_; }

// The returned future carries no result: it finishes through endStart after a success, a
// cancellation or an overtaking stop alike, and the outcome is read from the phase and the status
// message.
QFuture<void> RecordingSessionStore::startRecording()
{
    auto run = std::make_shared<StartRun>();
    run->done.start();
    // Taken before any step runs, because the missing-window case below finishes the promise
    // before this method returns.
    QFuture<void> finished = run->done.future();
    startUnderWay_ = true;
    run->stopGeneration = stopGeneration_;

    switch (setup_.sourceKind()) {
    case SourceKind::area:
        // The user is asked only when no area is stored. A chosen area stays in the setup and is
        // used again by the next start.
        if (!setup_.selectedArea()) {
            state_.setPhase(Phase::selectingArea);
            thenWhileAlive(selectArea(QString()), this, [this, run](const std::optional<AreaSelectionResult>& area) {
                // Comes before the setup is changed, so an answer that arrives after a stop does
                // not replace the stored area.
                if (!isCurrent(*run))
                    return abandonStart(run);
                setup_.setSelectedArea(area);
                if (!area) {
                    state_.setStatusMessage(BRIMORA_TEXT("Area selection cancelled."));
                    state_.setPhase(Phase::idle);
                    return endStart(run);
                }
                run->source = ScreenRecorder::Source::areaOf(*area);
                showCameraBubble(run);
            });
            // The continuation above calls showCameraBubble itself; going on to the call at the
            // end would run the sequence twice, the first time without a source.
            return finished;
        }
        run->source = ScreenRecorder::Source::areaOf(*setup_.selectedArea());
        break;
    case SourceKind::window:
        // A window ID of 0 means that none is chosen.
        if (setup_.selectedWindowID() == 0) {
            state_.setStatusMessage(BRIMORA_TEXT("Select a window to record first."));
            state_.setPhase(Phase::idle);
            endStart(run);
            return finished;
        }
        run->source = ScreenRecorder::Source::window(setup_.selectedWindowID());
        break;
    case SourceKind::display:
        run->source = ScreenRecorder::Source::display(setup_.selectedDisplayID());
        break;
    }
    showCameraBubble(run);
    return finished;
}

// Tells the camera bubble which display the source is on. A window has to be located through the
// setup's window list; the result is empty when it is not listed or its centre lies on no screen.
std::optional<quint32> RecordingSessionStore::displayID(const ScreenRecorder::Source& source) const
{
    switch (source.kind) {
    case ScreenRecorder::Source::Kind::display: return source.id;
    case ScreenRecorder::Source::Kind::area: return source.area.displayID;
    case ScreenRecorder::Source::Kind::window: break;
    }
    const QList<WindowInfo>& windows = setup_.windows();
    const auto window = std::find_if(windows.cbegin(), windows.cend(),
                                     [&](const WindowInfo& w) { return w.id == source.id; });
    if (window == windows.cend())
        return std::nullopt;
    // Window frames are in root pixels; each screen covers its geometry times its ratio there.
    const QPointF centre = window->frame.center();
    // A screen with geometry 1280x720 at (1920, 0) and ratio 2 covers x 3840 to 6400 and y 0 to
    // 1440, so a window centred at (4000, 300) is on it. A centre on an edge shared by two screens
    // goes to the first in the list.
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const double ratio = screen->devicePixelRatio();
        if (QRectF(g.x() * ratio, g.y() * ratio, g.width() * ratio, g.height() * ratio).contains(centre))
            return DisplayIdentity::displayID(screen);
    }
    return std::nullopt;
}

void RecordingSessionStore::showCameraBubble(const std::shared_ptr<StartRun>& run)
{
    const RecordingSetup::Options& options = setup_.options();
    if (!options.includeCameraBubble)
        return runCountdown(run);
    // An empty ID means that no particular camera was picked, and is passed on as no value.
    const std::optional<QString> camera
        = options.selectedCameraID.isEmpty() ? std::nullopt : std::optional(options.selectedCameraID);
    thenWhileAlive(cameraController_->show(camera, options.cameraCorner, options.mirrorCamera, displayID(run->source)),
                   this, [this, run](const RecordingCameraBubbleController::Result& shown) {
                       // Noted before the check for a stop, because abandonStart takes the bubble
                       // down only when this is set.
                       run->bubbleShown = shown.has_value();
                       if (!isCurrent(*run))
                           return abandonStart(run);
                       if (shown) {
                           // The camera is recorded into a movie of its own, so the bubble's
                           // window is left out of the screen capture.
                           if (const quint32 id = windowNumber(cameraController_->panel()))
                               run->excludedWindows.append(id);
                       } else {
                           // A camera failure does not end the start; the recording goes on
                           // without the bubble.
                           reportCameraSkipped(shown.error());
                       }
                       runCountdown(run);
                   });
}

void RecordingSessionStore::reportCameraSkipped(const RecorderError& error)
{
    const QString description = localized(error.description);
    // The next steps soon replace this status with their own, so the toast carries the same reason
    // for a few seconds.
    state_.setShownStatusMessage(formatText(localized(QStringLiteral("Camera bubble skipped: %@")), {description}));
    StudioToastOptions toast;
    toast.duration = cameraToastSeconds;
    toasts().show(localized(QStringLiteral("Camera bubble skipped")), description, QStringLiteral("video.slash"),
                  ToolTheme::forKey(ToolThemeKey::recordScreen), toast);
}

void RecordingSessionStore::runCountdown(const std::shared_ptr<StartRun>& run)
{
    const int seconds = setup_.options().countdownSeconds;
    // Zero or a negative number of seconds skips the countdown, its phase and its message.
    if (seconds < 1)
        return prepareCapture(run);
    state_.setPhase(Phase::countingDown);
    state_.setShownStatusMessage(formatText(localized(QStringLiteral("Starting in %ds…")), {qint64(seconds)}));
    thenWhileAlive(CountdownOverlay::run(seconds), this, [this, run](bool ranOut) {
        if (!isCurrent(*run))
            return abandonStart(run);
        if (!ranOut) {
            // The bubble may already be up from the step before, and no stop runs on this road to
            // take it down.
            cameraController_->cancel();
            state_.setStatusMessage(BRIMORA_TEXT("Recording cancelled during countdown."));
            state_.setPhase(Phase::idle);
            return endStart(run);
        }
        prepareCapture(run);
    });
}

void RecordingSessionStore::prepareCapture(const std::shared_ptr<StartRun>& run)
{
    // The flag pairs one beginTemporaryHide with one endTemporaryHide. Whichever of settleStop and
    // abandonStart comes first clears it, so the other does not end the hide again.
    if (desktopHider().autoHideDuringRecording() && !didPushDesktopHideForRecording_) {
        desktopHider().beginTemporaryHide();
        didPushDesktopHideForRecording_ = true;
    }
    state_.setPhase(Phase::starting);
    run->outputURL = newRecordingURL(now());
    // One clock is handed to the camera, the screen recorder and the pointer recorder, so they all
    // follow the same pauses.
    pauseClock_ = std::make_shared<PauseClock>();
    // Stop falls back on this URL when the recorder created its file but returned no path.
    currentRecordingURL_ = run->outputURL;
    if (run->source.kind == ScreenRecorder::Source::Kind::area) {
        areaBorderController_->show(run->source.area.displayID, run->source.area.sourceRect);
        if (const quint32 id = windowNumber(areaBorderController_->panel()))
            run->excludedWindows.append(id);
    }
    // Clears the name left by the previous recording, which sidecarOf would otherwise write for a
    // recording that has no camera movie.
    currentCameraFilename_.clear();
    if (!run->bubbleShown || !setup_.options().includeCameraBubble)
        return startScreenRecorder(run);

    // A bubble whose option was turned off meanwhile stays, excluded, and records nothing.
    const QString cameraPath = RecordingLibrary::cameraMoviePath(run->outputURL.toLocalFile());
    // The camera starts before the screen, and the sidecar stores the gap between their first
    // frames: camera at 100.0 and screen at 100.4 gives an offset of -0.4 seconds.
    thenWhileAlive(cameraController_->beginRecording(cameraPath, pauseClock_), this,
                   [this, run, cameraPath](const RecordingCameraBubbleController::Result& begun) {
                       if (!isCurrent(*run))
                           return abandonStart(run);
                       if (begun) {
                           currentCameraFilename_ = QFileInfo(cameraPath).fileName();
                       } else {
                           cameraController_->cancel();
                           // The bubble is gone, so the list is built anew from the border alone;
                           // the HUD is added only in the next step.
                           run->excludedWindows.clear();
                           if (const quint32 id = windowNumber(areaBorderController_->panel()))
                               run->excludedWindows.append(id);
                           reportCameraSkipped(begun.error());
                       }
                       startScreenRecorder(run);
                   });
}

void RecordingSessionStore::startScreenRecorder(const std::shared_ptr<StartRun>& run)
{
    const QPointer self(this);
    // The HUD goes up before the recorder starts because its window number has to be in the start
    // request.
    hudController_->show(
        [self] {
            if (self)
                self->togglePause();
        },
        [self] {
            if (self)
                self->stopIfRecording();
        });
    if (const quint32 id = windowNumber(hudController_->panel()))
        run->excludedWindows.append(id);

    auto recorder = std::make_shared<ScreenRecorder>(pauseClock_, services_.recordingInputs);
    recorder->onUnexpectedStop = [self](const RecorderError& error) {
        // From a capture thread: the application object outlives the store, which is looked at there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, error] {
                if (self)
                    self->stopRecording(error);
            },
            Qt::QueuedConnection);
    };
    recorder_ = recorder;

    const RecordingSetup::Options& options = setup_.options();
    // The smooth cursor needs the pointer's path too, since the real cursor is then hidden in the
    // video.
    const bool recordPointer = options.trackPointerForAutoZoom || options.smoothCustomCursor;
    const bool recordShortcuts = options.recordKeystrokes;
    // Kept for the sidecar, because the option can change before the recording is stopped.
    currentCursorHiddenInVideo_ = options.smoothCustomCursor;
    // The recording's own shortcuts are not part of what it shows; a cleared one has no combination.
    QList<KeyCombo> ownShortcuts;
    for (const auto action : {RecordingShortcutController::Action::startStop, RecordingShortcutController::Action::pauseResume}) {
        if (const std::optional<KeyCombo> combo = shortcuts().combo(action))
            ownShortcuts.append(*combo);
    }

    ScreenRecorder::StartRequest request;
    request.source = run->source;
    request.captureSystemAudio = options.includeSystemAudio;
    // With the option on but no microphone selected, the request names no device.
    if (options.includeMicrophone && !options.selectedMicID.isEmpty())
        request.microphoneDeviceID = options.selectedMicID;
    request.excludedWindowIDs = run->excludedWindows;
    request.hideCursor = options.smoothCustomCursor;
    request.outputPath = run->outputURL.toLocalFile();
    const std::shared_ptr<PauseClock> clock = pauseClock_;
    // The callback is handed to the recorder itself; a strong pointer in it could keep the
    // recorder alive through its own callback.
    const std::weak_ptr<ScreenRecorder> weakRecorder = recorder;
    // Pointer recording waits for this rectangle, which the recorder reports for the area it
    // captures. The clock is captured by value, so the callback does not depend on pauseClock_,
    // which a stop resets.
    request.onCaptureRect = [self, clock, recordPointer, recordShortcuts, ownShortcuts, weakRecorder](const QRect& rect) {
        if (self)
            self->startPointerRecorder(rect, clock, recordPointer, recordShortcuts, ownShortcuts, weakRecorder);
    };
    const std::expected<QRect, RecorderError> started = recorder->start(request);
    // Taken up from the event loop: a stop the recorder reported while
    // starting is queued before this and runs first.
    QMetaObject::invokeMethod(
        this, [this, run, started] { takeUpRecorderStart(run, started); }, Qt::QueuedConnection);
}

void RecordingSessionStore::takeUpRecorderStart(const std::shared_ptr<StartRun>& run,
                                                const std::expected<QRect, RecorderError>& started)
{
    if (!isCurrent(*run))
        return abandonStart(run);
    // A failed start goes through the normal stop, which takes down the overlays, the camera and
    // the desktop hide and deals with any file begun. That stop raises the generation, so the
    // continuation does not ask isCurrent. It runs after the stop has set its own status, and so
    // its message is the one that remains.
    if (!started) {
        const RecorderError error = started.error();
        thenWhileAlive(stopRecording(error), this, [this, run, error] {
            // The description is shown as the recorder gave it.
            state_.setShownStatusMessage(
                formatText(localized(QStringLiteral("Screen capture error: %@. Try the Compatibility Recorder!")),
                           {error.description}));
            endStart(run);
        });
        return;
    }
    state_.setPhase(Phase::recording);
    state_.setPaused(false);
    state_.setElapsedSeconds(0);
    QString status = formatText(localized(QStringLiteral("Recording to %@…")), {QFileInfo(run->outputURL.toLocalFile()).fileName()});
    // Kept beyond this message, because finishRecording adds the same note to the saved status.
    systemAudioProblem_ = recorder_ ? recorder_->systemAudioProblem() : std::nullopt;
    if (systemAudioProblem_) {
        // The recording goes on with video only; the user hears why at once and reads it on the page.
        const QString problem = systemAudioNote();
        status += QLatin1Char(' ') + problem;
        StudioToastOptions toast;
        toast.duration = cameraToastSeconds;
        toasts().show(problem, std::nullopt, QStringLiteral("speaker.slash.fill"),
                      ToolTheme::forKey(ToolThemeKey::recordScreen), toast);
    }
    state_.setShownStatusMessage(status);
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(1000);
    connect(timer_.get(), &QTimer::timeout, this, &RecordingSessionStore::tick);
    timer_->start();
    endStart(run);
}

QString RecordingSessionStore::systemAudioNote() const
{
    return formatText(localized(QStringLiteral("System audio could not be recorded: %@")),
                      {localized(systemAudioProblem_.value_or(QString()))});
}

// Clears up after a start that a stop has overtaken. It sets neither phase nor status, which
// belong to the stop.
void RecordingSessionStore::abandonStart(const std::shared_ptr<StartRun>& run)
{
    // The stop that overtook this start has ended the recording and left the
    // phase where it belongs; what this start put up after it goes again.
    // No later start can have begun: this one still holds the way.
    hudController_->hide();
    areaBorderController_->hide();
    if (run->bubbleShown)
        cameraController_->cancel();
    // Still set when the stop has not reached settleStop yet, or when the hide began after it.
    if (didPushDesktopHideForRecording_) {
        didPushDesktopHideForRecording_ = false;
        desktopHider().endTemporaryHide();
    }
    endStart(run);
}

void RecordingSessionStore::endStart(const std::shared_ptr<StartRun>& run)
{
    // Cleared before the promise finishes, so whoever waits on the future finds the way free for
    // another recording.
    startUnderWay_ = false;
    run->done.finish();
}

void RecordingSessionStore::startPointerRecorder(const QRect& captureRect, const std::shared_ptr<PauseClock>& clock,
                                                 bool recordPointer, bool recordShortcuts,
                                                 const QList<KeyCombo>& ignoredShortcuts,
                                                 const std::weak_ptr<ScreenRecorder>& recorder)
{
    // With neither wanted, pointerRecorder_ stays empty and stop writes a sidecar without samples.
    if (!recordPointer && !recordShortcuts)
        return;
    auto pointer = std::make_shared<PointerEventRecorder>(captureRect, clock, recordPointer, recordShortcuts,
                                                          ignoredShortcuts);
    // Gives the pointer recorder the time of the first video frame. The callback shares ownership,
    // so the pointer recorder stays valid for as long as the screen recorder holds it.
    if (const std::shared_ptr<ScreenRecorder> screen = recorder.lock())
        screen->onFirstVideoFrame = [pointer](double hostSeconds) { pointer->noteFirstVideoFrame(hostSeconds); };
    pointer->start();
    pointerRecorder_ = std::move(pointer);
}

void RecordingSessionStore::tick()
{
    // Counts ticks, not clock time: ten ticks with three of them during a pause show 7 seconds.
    if (state_.phase() != Phase::recording || state_.isPaused())
        return;
    state_.setElapsedSeconds(state_.elapsedSeconds() + 1);
}

bool RecordingSessionStore::isTimerRunning() const { return timer_ && timer_->isActive(); }
