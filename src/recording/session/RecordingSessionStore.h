#pragma once

#include "recording/engine/CaptureSources.h"
#include "recording/engine/RecordingMetadata.h"
#include "recording/engine/ScreenRecorder.h"
#include "capture/AreaSelectionResult.h"
#include "recording/engine/RecordingLibrary.h"
#include "recording/session/RecordingLibraryStore.h"
#include "recording/session/RecordingSessionState.h"
#include "recording/session/RecordingSetup.h"
#include "services/futures/ThenIfNewest.h"
#include "services/hotkeys/KeyCombo.h"
#include "tools/windows/WindowResizePreset.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class AppNavigation;
class DesktopIconHider;
class FfmpegRecorderProcess;
class JobEngine;
class MemoryPurgeCenter;
class PauseClock;
class PointerEventRecorder;
class PreviewPlayer;
class PurgeLevel;
class RecordingAreaBorderController;
class RecordingCameraBubbleController;
class RecordingHUDController;
class RecordingInputs;
class RecordingShortcutController;
class StudioToastController;
class QTimer;
class VideoStudioWindowController;

// The one shared owner of screen recording: it runs the start and stop
// sequences and the fallback recorder. What the views observe of the running
// recording, what the next recording captures, and the recordings library with
// its preview player, are pieces of their own it owns. GUI thread.
class RecordingSessionStore : public QObject {
    Q_OBJECT
public:
    using Phase = RecordingSessionState::Phase;

    static inline const QString purgeHandlerName = QStringLiteral("recordingSessionStore");

    // The long roads of a recording: the start sequence, and the stop
    // sequence without an early-stop reason. Tests may put in their own.
    struct RecordingRoad {
        std::function<void()> startRecording;
        std::function<void()> stopRecording;
    };

    // Window work the store asks of the desktop; tests put in their own.
    struct Desktop {
        // Whether this process may move other windows (probed off the GUI thread).
        std::function<QFuture<bool>()> accessibilityTrusted;
        std::function<void()> openAccessibilitySettings;
        std::function<std::optional<QRectF>(WindowResizePreset, const WindowInfo&)> resizeWindow;
        std::function<QFuture<std::optional<QPair<quint32, bool>>>()> pickWindow;
        std::function<QFuture<std::optional<ShareableSources>>()> loadShareableSources;
    };

    // Empty pointers and functions stand for the process-wide ones.
    struct Services {
        MemoryPurgeCenter* purgeCenter = nullptr;
        AppNavigation* navigation = nullptr;
        RecordingShortcutController* shortcuts = nullptr;
        VideoStudioWindowController* editors = nullptr;
        StudioToastController* toasts = nullptr;
        JobEngine* jobEngine = nullptr;
        DesktopIconHider* desktopHider = nullptr;
        // Where recordings get their pictures and sound; null: the X display and the sound server.
        std::shared_ptr<RecordingInputs> recordingInputs;
        // The time new recordings are named after; null: the current time.
        std::function<QDateTime()> clock;
        // The fallback recorder's program and the X display it grabs; empty: /usr/bin/ffmpeg and $DISPLAY.
        QString ffmpegProgram;
        QString xDisplay;
        Desktop desktop;
        // Opens a file with the desktop's default application, and shows one in the file manager.
        std::function<void(const QUrl&)> openWithDefaultApplication;
        std::function<void(const QUrl&)> showInFiles;
    };

    explicit RecordingSessionStore(QObject* parent = nullptr);
    explicit RecordingSessionStore(Services services, QObject* parent = nullptr);
    ~RecordingSessionStore() override;
    static RecordingSessionStore& shared();
    // The shared store once something has made it, else null.
    static RecordingSessionStore* existing();
    // Calls `then` once the shared store exists (at once if it does), unless
    // `context` is gone by then.
    static void whenShared(QObject* context, std::function<void(RecordingSessionStore&)> then);

    // ---- What the next recording captures, with which devices and options ----
    RecordingSetup& setup() { return setup_; }
    const RecordingSetup& setup() const { return setup_; }

    // ---- The running recording ----
    // Its phase, pause state, elapsed time and status; the HUD follows the
    // pause state and the time.
    RecordingSessionState& state() { return state_; }
    const RecordingSessionState& state() const { return state_; }
    const std::shared_ptr<PauseClock>& pauseClock() const { return pauseClock_; }
    void setPauseClock(std::shared_ptr<PauseClock> clock) { pauseClock_ = std::move(clock); }
    RecordingHUDController& hudController() const { return *hudController_; }
    RecordingCameraBubbleController& cameraController() const { return *cameraController_; }
    RecordingAreaBorderController& areaBorderController() const { return *areaBorderController_; }

    // The working objects of the running recording; empty outside one.
    ScreenRecorder* recorder() const { return recorder_.get(); }
    PointerEventRecorder* pointerRecorder() const { return pointerRecorder_.get(); }
    const std::optional<QUrl>& currentRecordingURL() const { return currentRecordingURL_; }
    const QString& currentCameraFilename() const { return currentCameraFilename_; }
    bool isTimerRunning() const;
    // From the moment startIfIdle accepts a start until its sequence ends.
    bool isStartUnderWay() const { return startUnderWay_; }

    void setRecordingRoad(RecordingRoad road) { road_ = std::move(road); }
    // In idle without a native-HUD recording or another start under way:
    // releases the preview player and starts the start sequence; otherwise nothing.
    void startIfIdle();
    // While recording: starts the stop sequence; otherwise nothing.
    void stopIfRecording();
    void togglePause();

    // The start sequence: source, camera bubble, countdown, overlays, screen
    // recorder. Reached through startIfIdle; finishes when the recording runs
    // or the start has ended otherwise.
    QFuture<void> startRecording();
    // The stop sequence, with the failure that ended the recording early if
    // there was one. Finishes when the recording is saved or given up.
    QFuture<void> stopRecording(const std::optional<RecorderError>& earlyStopReason = std::nullopt);
    // The display a source lies on: a window's is the screen holding its centre.
    std::optional<quint32> displayID(const ScreenRecorder::Source& source) const;

    // The fallback recording with the ffmpeg command, from idle only.
    void startNativeHUDRecording();
    // Asks the running fallback recording to finish its file.
    void stopNativeHUDRecording();
    void reportNativeHUDFailure(const QString& description);
    void finishNativeHUDRecording(int exitCode, bool exitedNormally, const QUrl& outputURL);

    // The recording shortcuts this store is bound to.
    RecordingShortcutController& shortcuts() const;
    void handleStartStopShortcut();
    void handlePauseResumeShortcut();
    // Binds the recording shortcuts' triggers to this store, once.
    void bindShortcuts();
    bool shortcutsBound() const { return shortcutsBound_; }

    QFuture<void> pickWindowForRecording();
    void applyWindowSizePreset(WindowResizePreset preset);

    // ---- Recordings library and preview ----
    RecordingLibraryStore& library() { return library_; }
    const RecordingLibraryStore& library() const { return library_; }

    void purgeMemory(const PurgeLevel& level);

    static QString recordingsFolder();
    static QUrl newRecordingURL(const QDateTime& now = QDateTime::currentDateTime());
    // "Screen Recording — %@" with the file name, looked up.
    static QString jobTitle(const QUrl& movie);

private:
    struct StartRun;
    struct StopRun;
    // Start sequence, one method per stretch between two waits.
    void showCameraBubble(const std::shared_ptr<StartRun>& run);
    void runCountdown(const std::shared_ptr<StartRun>& run);
    void prepareCapture(const std::shared_ptr<StartRun>& run);
    void startScreenRecorder(const std::shared_ptr<StartRun>& run);
    void takeUpRecorderStart(const std::shared_ptr<StartRun>& run, const std::expected<QRect, RecorderError>& started);
    // Whether no stop has run since this start began.
    bool isCurrent(const StartRun& run) const;
    // A stop overtook the start: take down what it showed and end it, phase untouched.
    void abandonStart(const std::shared_ptr<StartRun>& run);
    // "System audio could not be recorded: …" with the reason, in the current language.
    QString systemAudioNote() const;
    void endStart(const std::shared_ptr<StartRun>& run);
    void reportCameraSkipped(const RecorderError& error);
    void startPointerRecorder(const QRect& captureRect, const std::shared_ptr<PauseClock>& clock, bool recordPointer,
                              bool recordShortcuts, const QList<KeyCombo>& ignoredShortcuts,
                              const std::weak_ptr<ScreenRecorder>& recorder);
    void tick();
    // Stop sequence, after the recorders have stopped.
    void settleStop(const std::shared_ptr<StopRun>& run);
    void keepOrDiscardPartial(const std::shared_ptr<StopRun>& run);
    void finishRecording(const std::shared_ptr<StopRun>& run, bool partial);
    RecordingMetadata sidecarOf(const StopRun& run) const;
    // The job, the library, the selection and the editor of a saved movie.
    void presentSavedMovie(const QUrl& movie);

    MemoryPurgeCenter& purgeCenter() const;
    AppNavigation& navigation() const;
    VideoStudioWindowController& editors() const;
    StudioToastController& toasts() const;
    JobEngine& jobEngine() const;
    DesktopIconHider& desktopHider() const;
    QDateTime now() const;
    void showAccessibilityToast();

    Services services_;
    RecordingSetup setup_;
    RecordingSessionState state_;

    std::shared_ptr<PauseClock> pauseClock_;
    std::shared_ptr<ScreenRecorder> recorder_;
    // Shared with the screen recorder's first-frame report, which may come late.
    std::shared_ptr<PointerEventRecorder> pointerRecorder_;
    std::optional<QUrl> currentRecordingURL_;
    QString currentCameraFilename_;
    // Why the recording under way has no system sound though it was asked for.
    std::optional<QString> systemAudioProblem_;
    bool currentCursorHiddenInVideo_ = false;
    bool didPushDesktopHideForRecording_ = false;
    std::unique_ptr<QTimer> timer_;
    bool startUnderWay_ = false;
    // Raised by every stop, so a start that waited across one knows it.
    quint64 stopGeneration_ = 0;
    std::unique_ptr<FfmpegRecorderProcess> hudRecorder_;
    std::unique_ptr<RecordingCameraBubbleController> cameraController_;
    std::unique_ptr<RecordingAreaBorderController> areaBorderController_;
    std::unique_ptr<RecordingHUDController> hudController_;
    RecordingRoad road_;
    bool shortcutsBound_ = false;
    RecordingLibraryStore library_;
};
