/*
 * Checks requests to start, stop or pause against the session state and queues the accepted starts
 * and stops on the event loop, where a replacement road or the store's own sequence takes over.
 * The constructor fills each empty service with a default and registers handlers that free the
 * preview player. Window picking and resizing run as chains of futures whose steps are dropped
 * once the store is gone, and both refresh the setup's lists when they succeed.
 */
#include "recording/session/RecordingSessionStore.h"

#include "framework/ToolIDs.h"
#include "navigation/AppNavigation.h"
#include "framework/jobs/JobEngine.h"
#include "framework/movie/PreviewPlayer.h"
#include "recording/engine/FfmpegRecorderProcess.h"
#include "recording/engine/PointerEventRecorder.h"
#include "recording/engine/RecordingInputs.h"
#include "capture/DesktopIconHider.h"
#include "platform/DisplayIdentity.h"
#include "recording/camera/RecordingCameraBubbleController.h"
#include "recording/engine/PauseClock.h"
#include "recording/overlay/RecordingAreaBorderController.h"
#include "recording/overlay/RecordingHUDController.h"
#include "recording/picker/WindowPickerOverlay.h"
#include "recording/session/RecordingShortcutController.h"
#include "services/futures/ThenIfNewest.h"
#include "services/futures/WaitingWork.h"
#include "services/futures/WhenShared.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "services/theme/ToolTheme.h"
#include "ui/permissions/PermissionRequests.h"
#include "ui/toast/StudioToastController.h"
#include "video/editor/VideoStudioWindowController.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <QtConcurrent>

#include <cmath>

namespace {

using Phase = RecordingSessionStore::Phase;
using SourceKind = RecordingSetup::SourceKind;

constexpr double accessibilityToastSeconds = 4.5;

// Builds the desktop operations the constructor falls back on, narrowing results to what the store
// needs: a permission status becomes a bool, a pick becomes the window id with its start-at-once
// flag, and a failed listing becomes nullopt.
RecordingSessionStore::Desktop defaultDesktop()
{
    RecordingSessionStore::Desktop desktop;
    desktop.accessibilityTrusted = [] {
        return thenOnGui(PermissionRequests::probe({Permission::accessibility}), [](const PermissionStatuses& statuses) {
            return statuses.value(Permission::accessibility) == PermissionStatus::granted;
        });
    };
    desktop.openAccessibilitySettings = [] { PermissionRequests::openSystemSettings(Permission::accessibility); };
    desktop.resizeWindow = [](WindowResizePreset preset, const WindowInfo& window) {
        return WindowResizePresets::apply(preset, window.pid, window.title, window.frame);
    };
    desktop.pickWindow = [] {
        return thenOnGui(WindowPickerOverlay::pickWindow(qint32(QCoreApplication::applicationPid())),
                         [](const std::optional<WindowPickerOverlay::WindowPickResult>& picked) {
                return picked ? std::optional(qMakePair(picked->windowID, picked->startRecordingImmediately))
                              : std::nullopt;
            });
    };
    desktop.loadShareableSources = [] {
        // The listing reads the screens, so it runs here on the GUI thread.
        const auto sources = loadShareableSources();
        return QtFuture::makeReadyFuture(sources ? std::optional(*sources) : std::nullopt);
    };
    return desktop;
}

} // namespace

RecordingSessionStore::RecordingSessionStore(QObject* parent) : RecordingSessionStore(Services{}, parent) {}

// The callbacks given to setup_ and library_ read services_ when they are called, because the body
// below fills its empty entries only after these members exist. Copying
// desktop.loadShareableSources here could capture an empty function.
RecordingSessionStore::RecordingSessionStore(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , setup_([this] { return services_.desktop.loadShareableSources(); })
    , cameraController_(std::make_unique<RecordingCameraBubbleController>())
    , areaBorderController_(std::make_unique<RecordingAreaBorderController>())
    , hudController_(std::make_unique<RecordingHUDController>())
    , library_({[this]() -> AppNavigation& { return navigation(); },
                [this]() -> VideoStudioWindowController& { return editors(); },
                [this](const QUrl& url) { services_.openWithDefaultApplication(url); },
                [this](const QUrl& url) { services_.showInFiles(url); }})
{
    // togglePause changes state_ alone; the HUD follows through these signals.
    connect(&state_, &RecordingSessionState::isPausedChanged, this,
            [this] { hudController_->setPaused(state_.isPaused()); });
    connect(&state_, &RecordingSessionState::elapsedSecondsChanged, this,
            [this] { hudController_->setElapsedSeconds(state_.elapsedSeconds()); });

    // Each entry is tested on its own, so a test can replace pickWindow and keep the other
    // defaults. Later calls such as now() and applyWindowSizePreset don't test for emptiness, and
    // calling an empty std::function throws.
    const Desktop fallback = defaultDesktop();
    Desktop& desktop = services_.desktop;
    if (!desktop.accessibilityTrusted)
        desktop.accessibilityTrusted = fallback.accessibilityTrusted;
    if (!desktop.openAccessibilitySettings)
        desktop.openAccessibilitySettings = fallback.openAccessibilitySettings;
    if (!desktop.resizeWindow)
        desktop.resizeWindow = fallback.resizeWindow;
    if (!desktop.pickWindow)
        desktop.pickWindow = fallback.pickWindow;
    if (!desktop.loadShareableSources)
        desktop.loadShareableSources = fallback.loadShareableSources;
    if (!services_.openWithDefaultApplication)
        services_.openWithDefaultApplication = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    if (!services_.showInFiles)
        services_.showInFiles = [](const QUrl& url) { JobEngine::shared().revealInFileManager({url}, true); };
    if (!services_.recordingInputs)
        services_.recordingInputs = RecordingInputs::system();
    if (!services_.clock)
        services_.clock = [] { return QDateTime::currentDateTime(); };
    if (services_.ffmpegProgram.isEmpty())
        services_.ffmpegProgram = FfmpegRecorderProcess::defaultProgram;
    // Read once, so a later change of DISPLAY doesn't reach this store.
    if (services_.xDisplay.isEmpty())
        services_.xDisplay = qEnvironmentVariable("DISPLAY");

    // The purge center can outlive this store, so the handler holds a QPointer, which turns null
    // when the store is destroyed.
    purgeCenter().setHandler(purgeHandlerName, [self = QPointer(this)](const PurgeLevel& level) {
        if (self)
            self->purgeMemory(level);
    });
    editors().setWillOpenStep(purgeHandlerName, [self = QPointer(this)] {
        if (self)
            self->library_.releasePlayer();
    });
}

// Defaulted here because the header only forward-declares types held by unique_ptr, such as
// QTimer, and deleting them needs their full definitions.
RecordingSessionStore::~RecordingSessionStore() = default;

namespace {

RecordingSessionStore* sharedStore = nullptr;

} // namespace

namespace {

WhenShared<RecordingSessionStore>& sharedWaiters()
{
    static WhenShared<RecordingSessionStore> waiters;
    return waiters;
}

} // namespace

// sharedStore is assigned only after the constructor has returned, so nothing the constructor runs
// may call shared(), or a second construction would begin; whenShared is the way to wait. It is
// set before made(), so a waiter that calls shared() gets this store. There is no lock: call it on
// the GUI thread.
RecordingSessionStore& RecordingSessionStore::shared()
{
    if (!sharedStore) {
        sharedStore = new RecordingSessionStore;
        sharedWaiters().made(*sharedStore);
    }
    return *sharedStore;
}

RecordingSessionStore* RecordingSessionStore::existing() { return sharedStore; }

void RecordingSessionStore::whenShared(QObject* context, std::function<void(RecordingSessionStore&)> then)
{
    sharedWaiters().call(sharedStore, context, std::move(then));
}

MemoryPurgeCenter& RecordingSessionStore::purgeCenter() const
{
    // An injected pointer wins and is not owned. The shared instance is looked up at each call,
    // and the accessors below work the same way.
    return services_.purgeCenter ? *services_.purgeCenter : MemoryPurgeCenter::shared();
}

AppNavigation& RecordingSessionStore::navigation() const
{
    return services_.navigation ? *services_.navigation : AppNavigation::shared();
}

RecordingShortcutController& RecordingSessionStore::shortcuts() const
{
    return services_.shortcuts ? *services_.shortcuts : RecordingShortcutController::shared();
}

VideoStudioWindowController& RecordingSessionStore::editors() const
{
    return services_.editors ? *services_.editors : VideoStudioWindowController::shared();
}

StudioToastController& RecordingSessionStore::toasts() const
{
    return services_.toasts ? *services_.toasts : StudioToastController::shared();
}

JobEngine& RecordingSessionStore::jobEngine() const
{
    return services_.jobEngine ? *services_.jobEngine : JobEngine::shared();
}

DesktopIconHider& RecordingSessionStore::desktopHider() const
{
    return services_.desktopHider ? *services_.desktopHider : DesktopIconHider::shared();
}

QDateTime RecordingSessionStore::now() const { return services_.clock(); }

// ---- Fields ----

// ---- Start, stop, pause ----

void RecordingSessionStore::startIfIdle()
{
    // The fallback recording has its own flag beside the phase, and startUnderWay_ covers an
    // accepted start whose phase still reads idle. Two quick presses of the shortcut thus queue
    // one start.
    if (state_.phase() != Phase::idle || state_.isHUDRecording() || startUnderWay_)
        return;
    library_.releasePlayer();
    // A second start is refused from here on, also while a camera bubble
    // opens and the phase is still idle; the sequence clears it where it ends.
    startUnderWay_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The road is looked up when the queued call runs. The built-in sequence is
            // asynchronous and clears startUnderWay_ itself; a replacement is a plain function, so
            // the flag is cleared as soon as it returns.
            if (!road_.startRecording) {
                startRecording();
                return;
            }
            road_.startRecording();
            startUnderWay_ = false;
        },
        Qt::QueuedConnection);
}

void RecordingSessionStore::stopIfRecording()
{
    // A stop request in another phase, for instance while a start is still opening the camera
    // bubble, is dropped and not remembered.
    if (state_.phase() != Phase::recording)
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (road_.stopRecording)
                road_.stopRecording();
            else
                stopRecording();
        },
        Qt::QueuedConnection);
}

void RecordingSessionStore::togglePause()
{
    // Pausing needs the clock as well as the phase. The clock changes before the state, so
    // listeners to isPausedChanged find it already paused or resumed.
    if (state_.phase() != Phase::recording || !pauseClock_)
        return;
    if (state_.isPaused()) {
        pauseClock_->resume();
        state_.setPaused(false);
        state_.setStatusMessage(QStringLiteral("Recording resumed."));
    } else {
        pauseClock_->pause();
        state_.setPaused(true);
        state_.setStatusMessage(QStringLiteral("Recording paused."));
    }
}

void RecordingSessionStore::handleStartStopShortcut()
{
    // One shortcut serves both directions; in phases other than recording and idle the press does
    // nothing.
    if (state_.phase() == Phase::recording)
        stopIfRecording();
    else if (state_.phase() == Phase::idle && !state_.isHUDRecording())
        startIfIdle();
}

void RecordingSessionStore::handlePauseResumeShortcut()
{
    if (state_.phase() == Phase::recording)
        togglePause();
}

// The shortcut controller can outlive this store, so the triggers hold a QPointer and do nothing
// once the store is gone.
void RecordingSessionStore::bindShortcuts()
{
    if (shortcutsBound_)
        return;
    shortcutsBound_ = true;
    const QPointer self(this);
    shortcuts().setOnStartStopTrigger([self] {
        if (self)
            self->handleStartStopShortcut();
    });
    shortcuts().setOnPauseResumeTrigger([self] {
        if (self)
            self->handlePauseResumeShortcut();
    });
}

// ---- Sources and windows ----

QFuture<void> RecordingSessionStore::pickWindowForRecording()
{
    // Both nested callbacks share the promise. If the store dies before they run, destroying the
    // last copy cancels and finishes the returned future, so a waiter isn't left hanging.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    QFuture<void> finished = done->future();
    thenWhileAlive(services_.desktop.pickWindow(), this, [this, done](const std::optional<QPair<quint32, bool>>& picked) {
        if (!picked) {
            done->finish();
            return;
        }
        setup_.setSourceKind(SourceKind::window);
        thenWhileAlive(setup_.refreshCaptureDevices(), this, [this, done, picked] {
            // Selected after the refresh, because applySources replaces an id missing from the
            // fresh list by the first one listed. If window 42 is picked but only 7 and 9 are
            // listed, selecting 42 earlier would end with 7; set here, 42 stays.
            setup_.setSelectedWindowID(picked->first);
            if (picked->second)
                startIfIdle();
            done->finish();
        });
    });
    return finished;
}

// Checks permission, then the selection, then resizes; each failure ends the chain with its own
// toast or status message. Permission is asked for on each call and not remembered here.
void RecordingSessionStore::applyWindowSizePreset(WindowResizePreset preset)
{
    thenWhileAlive(services_.desktop.accessibilityTrusted(), this, [this, preset](bool trusted) {
        if (!trusted) {
            showAccessibilityToast();
            return;
        }
        const QList<WindowInfo>& windows = setup_.windows();
        const auto window = std::find_if(windows.cbegin(), windows.cend(),
                                         [this](const WindowInfo& w) { return w.id == setup_.selectedWindowID(); });
        if (window == windows.cend()) {
            state_.setStatusMessage(QStringLiteral("Select a window to resize first."));
            return;
        }
        const WindowInfo target = *window;
        const std::optional<QRectF> frame = services_.desktop.resizeWindow(preset, target);
        if (!frame) {
            state_.setStatusMessage(QStringLiteral("Could not resize the selected window."));
            return;
        }
        // Shows the frame the resize returned, rounded to whole numbers: 1279.6 by 720.4 reads
        // 1280x720.
        state_.setShownStatusMessage(
            formatText(localized(QStringLiteral("Resized %@ to %dx%d.")),
                       {target.appName, qint64(std::lround(frame->width())), qint64(std::lround(frame->height()))}));
        // The list still holds the frame read before the resize, and a further preset would pass
        // that old frame to resizeWindow.
        setup_.refreshCaptureDevices();
    });
}

void RecordingSessionStore::showAccessibilityToast()
{
    StudioToastOptions options;
    options.duration = accessibilityToastSeconds;
    options.actionTitle = localized(QStringLiteral("How to Enable"));
    options.onAction = services_.desktop.openAccessibilitySettings;
    toasts().show(localized(QStringLiteral("Accessibility permission required")),
                  localized(QStringLiteral("Enable Accessibility access to resize the selected window.")),
                  QStringLiteral("lock.shield"), ToolTheme::forKey(ToolThemeKey::recordScreen), options);
}

void RecordingSessionStore::purgeMemory(const PurgeLevel& level)
{
    // A milder purge spares the player while the recording tool is active; an aggressive one
    // ignores the active tool. Both release it in idle only, so an aggressive purge during a
    // recording frees nothing here.
    if (!level.isAggressive() && level.activeToolID() == ToolID::recordScreen)
        return;
    if (state_.phase() == Phase::idle)
        library_.releasePlayer();
}

QString RecordingSessionStore::recordingsFolder() { return RecordingLibrary::recordingsFolder(); }

QUrl RecordingSessionStore::newRecordingURL(const QDateTime& now)
{
    return QUrl::fromLocalFile(RecordingLibrary::newRecordingPath(recordingsFolder(), now));
}
