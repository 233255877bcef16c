#pragma once

#include "recording/engine/CaptureSources.h"
#include "recording/engine/RecordingMetadata.h"
#include "recording/overlay/AreaSelectionResult.h"
#include "recording/engine/RecordingLibrary.h"
#include "services/futures/ThenIfNewest.h"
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
class MemoryPurgeCenter;
class PauseClock;
class PreviewPlayer;
class PurgeLevel;
class RecordingAreaBorderController;
class RecordingCameraBubbleController;
class RecordingHUDController;
class RecordingShortcutController;
class StudioToastController;
class VideoStudioWindowController;

// The one shared state of screen recording: what the next recording captures
// and with which devices and options, the phase of the running one, its pause
// state and elapsed time, the recordings library with its preview player, and
// the last status text. GUI thread; listings and folder scans run on workers.
class RecordingSessionStore : public QObject {
    Q_OBJECT
public:
    enum class SourceKind { display, window, area };
    enum class Phase { idle, selectingArea, countingDown, starting, recording, stopping };
    static const QList<SourceKind>& allSourceKinds();
    // "Display", "Window", "Area".
    static QString toString(SourceKind kind);

    static inline const QString recordScreenToolID = QStringLiteral("video.record-screen");
    static inline const QString purgeHandlerName = QStringLiteral("recordingSessionStore");

    // The long roads of a recording, installed by whoever builds them: the
    // start sequence, and the stop sequence without an early-stop reason.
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
        Desktop desktop;
        // Opens a file with the desktop's default application, and shows one in the file manager.
        std::function<void(const QUrl&)> openWithDefaultApplication;
        std::function<void(const QUrl&)> showInFiles;
    };

    explicit RecordingSessionStore(QObject* parent = nullptr);
    explicit RecordingSessionStore(Services services, QObject* parent = nullptr);
    ~RecordingSessionStore() override;
    static RecordingSessionStore& shared();

    // ---- What the next recording captures ----
    SourceKind sourceKind() const { return sourceKind_; }
    void setSourceKind(SourceKind kind);
    const QList<DisplayInfo>& displays() const { return displays_; }
    const QList<WindowInfo>& windows() const { return windows_; }
    const QList<DeviceInfo>& microphones() const { return microphones_; }
    const QList<DeviceInfo>& cameras() const { return cameras_; }
    void setDisplays(QList<DisplayInfo> displays);
    void setWindows(QList<WindowInfo> windows);
    quint32 selectedDisplayID() const { return selectedDisplayID_; }
    void setSelectedDisplayID(quint32 id);
    quint32 selectedWindowID() const { return selectedWindowID_; }
    void setSelectedWindowID(quint32 id);
    const std::optional<AreaSelectionResult>& selectedArea() const { return selectedArea_; }
    void setSelectedArea(const std::optional<AreaSelectionResult>& area);

    // ---- Options; none is stored ----
    struct Options {
        bool includeSystemAudio = true;
        bool includeMicrophone = false;
        QString selectedMicID;
        bool includeCameraBubble = false;
        QString selectedCameraID;
        CameraCorner cameraCorner = CameraCorner::bottomRight;
        bool mirrorCamera = true;
        int countdownSeconds = 3;
        bool trackPointerForAutoZoom = true;
        bool smoothCustomCursor = true;
        bool recordKeystrokes = true;
        friend bool operator==(const Options&, const Options&) = default;
    };
    const Options& options() const { return options_; }
    void setOptions(const Options& options);

    // ---- The running recording ----
    Phase phase() const { return phase_; }
    void setPhase(Phase phase);
    bool isPaused() const { return isPaused_; }
    // Keeps the HUD's pause state in step.
    void setPaused(bool paused);
    bool isHUDRecording() const { return isHUDRecording_; }
    void setHUDRecording(bool recording);
    int elapsedSeconds() const { return elapsedSeconds_; }
    void setElapsedSeconds(int seconds);
    const std::shared_ptr<PauseClock>& pauseClock() const { return pauseClock_; }
    void setPauseClock(std::shared_ptr<PauseClock> clock) { pauseClock_ = std::move(clock); }
    RecordingHUDController& hudController() const { return *hudController_; }
    RecordingCameraBubbleController& cameraController() const { return *cameraController_; }
    RecordingAreaBorderController& areaBorderController() const { return *areaBorderController_; }

    const std::optional<QString>& statusMessage() const { return statusMessage_; }
    // Takes the English text and shows it looked up.
    void setStatusMessage(const std::optional<QString>& message);

    bool isBusy() const { return phase_ != Phase::idle || isHUDRecording_; }
    bool isRecordingActive() const { return phase_ == Phase::recording || phase_ == Phase::stopping; }

    void setRecordingRoad(RecordingRoad road) { road_ = std::move(road); }
    // In idle without a native-HUD recording: releases the preview player and
    // starts the start sequence; otherwise nothing.
    void startIfIdle();
    // While recording: starts the stop sequence; otherwise nothing.
    void stopIfRecording();
    void togglePause();

    void handleStartStopShortcut();
    void handlePauseResumeShortcut();
    // Binds the recording shortcuts' triggers to this store, once.
    void bindShortcuts();
    bool shortcutsBound() const { return shortcutsBound_; }

    // Devices, then displays and windows; a failed source listing keeps the old lists.
    QFuture<void> refreshCaptureDevices();
    QFuture<void> pickWindowForRecording();
    void applyWindowSizePreset(WindowResizePreset preset);

    // ---- Recordings library and preview ----
    const QList<RecordingLibraryItem>& libraryItems() const { return libraryItems_; }
    const std::optional<QUrl>& selectedVideoURL() const { return selectedVideoURL_; }
    void setSelectedVideoURL(const std::optional<QUrl>& url);
    PreviewPlayer* player() const { return player_.get(); }
    // Shows the recording in the preview: a new player, loaded and paused.
    void selectVideo(const QUrl& url);
    void releasePlayer();
    void handleInitialFiles(const QList<QUrl>& files, const std::optional<QUuid>& revision);

    // Scans the recordings folder on a worker and applies the result, unless
    // a later refresh started meanwhile. The future ends when it is applied or dropped.
    QFuture<void> refreshLibrary();
    // Closes its editor, forgets it in the preview, moves it and its companions to the Trash.
    void deleteRecording(const QUrl& url);
    // The Record Screen page is in front, with no editor window open.
    bool isPageActive() const;

    // The library's and preview card's actions.
    void editRecording(const QUrl& url);
    void openInStudioEditor();
    void openDroppedVideos(const QList<QUrl>& files);
    void openWithDefaultApplication();
    void showInFiles();
    void convertSelectedVideo();

    void purgeMemory(const PurgeLevel& level);

    static QString recordingsFolder();
    static QUrl newRecordingURL(const QDateTime& now = QDateTime::currentDateTime());

Q_SIGNALS:
    void sourceChanged();
    void capturableChanged();
    void optionsChanged();
    void phaseChanged();
    void pausedChanged();
    void hudRecordingChanged();
    void elapsedSecondsChanged();
    void statusMessageChanged();
    void libraryItemsChanged();
    void selectedVideoURLChanged();
    void playerChanged();

private:
    MemoryPurgeCenter& purgeCenter() const;
    AppNavigation& navigation() const;
    RecordingShortcutController& shortcuts() const;
    VideoStudioWindowController& editors() const;
    StudioToastController& toasts() const;
    void setLibraryItems(QList<RecordingLibraryItem> items);
    void applySources(const ShareableSources& sources);
    void showAccessibilityToast();

    Services services_;
    SourceKind sourceKind_ = SourceKind::display;
    QList<DisplayInfo> displays_;
    QList<WindowInfo> windows_;
    QList<DeviceInfo> microphones_;
    QList<DeviceInfo> cameras_;
    quint32 selectedDisplayID_ = 0;
    quint32 selectedWindowID_ = 0;
    std::optional<AreaSelectionResult> selectedArea_;
    Options options_;
    Phase phase_ = Phase::idle;
    bool isPaused_ = false;
    bool isHUDRecording_ = false;
    int elapsedSeconds_ = 0;
    QList<RecordingLibraryItem> libraryItems_;
    std::optional<QUrl> selectedVideoURL_;
    std::unique_ptr<PreviewPlayer> player_;
    std::optional<QString> statusMessage_;

    std::shared_ptr<PauseClock> pauseClock_;
    std::unique_ptr<RecordingCameraBubbleController> cameraController_;
    std::unique_ptr<RecordingAreaBorderController> areaBorderController_;
    std::unique_ptr<RecordingHUDController> hudController_;
    RecordingRoad road_;
    NewestRequest libraryRefreshes_;
    bool shortcutsBound_ = false;
    std::optional<QUuid> lastHandledRevision_;
    bool hasHandledInitialWithoutRevision_ = false;
};
