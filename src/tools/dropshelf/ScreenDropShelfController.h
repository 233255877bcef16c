#pragma once

#include "navigation/DropShelfPosition.h"
#include "framework/ToolManifest.h"
#include "framework/jobs/JobEngine.h"
#include "platform/CaptureInputWatch.h"
#include "services/theme/Appearance.h"
#include "tools/dropshelf/DropShelfAction.h"
#include "tools/dropshelf/FileStash.h"
#include "tools/dropshelf/QuickDropRepeatMemory.h"
#include "tools/dropshelf/ScreenDropShelfPanel.h"
#include "tools/dropshelf/ShelfStage.h"
#include "tools/images/engine/BackgroundRemoval.h"
#include "tools/images/engine/ImageOptimization.h"
#include "tools/pdf/engine/PDFOptions.h"
#include "imaging/ImageFailures.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

class AppLifecyclePreferences;
enum class SubtitleExportFormat;
class AppNavigation;
class DragSelection;
class FloatingPanelSystem;
class GlobalInputMonitor;
class MemoryPurgeCenter;
class QAbstractAnimation;
class QMimeData;
class QScreen;
class SettingsStore;
class ToolRegistry;
struct StudioToastOptions;

// The drop shelf: one floating panel that offers tiles for files being dragged
// and shows the stages of quick actions. It holds all shelf state; views
// observe it and every control calls one of its operations. A stage is entered
// only through show() and the panel closed only through hide(). GUI thread.
class ScreenDropShelfController : public QObject {
    Q_OBJECT
public:
    // What the shelf works with; an empty member stands for the process-wide one.
    struct Services {
        ToolRegistry* registry = nullptr;
        AppNavigation* navigation = nullptr;
        AppLifecyclePreferences* lifecycle = nullptr;
        // Where the repeat memory is kept.
        SettingsStore* settings = nullptr;
        std::function<AppFontSize()> fontSize;
        // The job engine's choice to show finished outputs in the file manager.
        std::function<bool()> autoRevealInFileManager;
        // Monotonic seconds.
        std::function<double()> clock;
        std::function<std::unique_ptr<GlobalInputMonitor>()> makeInputMonitor;
        std::function<std::unique_ptr<FloatingPanelSystem>()> makeWindowSystem;
        // The panel's content, made anew for every panel; none: an empty body.
        std::function<QWidget*(ScreenDropShelfController&)> makeRootView;
        DragSelection* dragSelection = nullptr;
        // The pointer in Qt's global coordinates.
        std::function<QPoint()> pointer;
        // Runs work once the shelf's clock has moved on by the seconds given.
        std::function<void(double seconds, QObject* context, std::function<void()> work)> after;
        // Where the shelf's purge handler goes.
        MemoryPurgeCenter* purgeCenter = nullptr;
        // The files pinned screenshots offer for dragging.
        std::function<QList<QUrl>()> pinnedDragFiles;
        // Runs a prune of the drop staging folder off the GUI thread.
        std::function<void(std::function<void()> prune)> runInBackground;
        // The drop staging folder; none: the default one.
        std::optional<QString> stagingFolder;
        // Runs the quick actions; none: the shared engine.
        JobEngine* jobEngine = nullptr;
        // Shows a toast (title and subtitle already looked up); none: the shared toast controller.
        std::function<void(const QString& title, const QString& subtitle, const QString& symbol,
                           const ToolTheme& theme, const StudioToastOptions& options)>
            showToast;
    };

    // Turns a finished quick job into the completed stage; nothing leaves the
    // stage as it is (a builder may have shown a failure itself).
    using ResultBuilder = std::function<std::optional<QuickDropResult>(const Job& job)>;
    // What a quick job shows while it runs and where it goes when it ends.
    struct QuickJobDisplay {
        QString title;    // already looked up
        QString subtitle; // already looked up
        QString symbol;
        ToolTheme theme;
        QString toolID;
        std::optional<QuickDropSession> previousSession;
        std::function<void()> openInStudio;
        ResultBuilder resultBuilder;
    };
    // What an image action is given by the runner.
    struct QuickActionContext {
        QuickDropPresetRecord preset;
        ToolTheme theme;
        QList<QUrl> inputs;
        std::optional<QuickDropSession> previousSession;
        std::function<void()> openInStudio;
        // Every file of the drop, as dropped: the PDF actions pick their own from it.
        QList<QUrl> droppedFiles;
    };
    // What the PDF password prompt is about; its submit and a retry rebuild it from this.
    struct PDFPasswordPrompt {
        QUrl url;
        // Every file of the flow; none: url alone.
        std::optional<QList<QUrl>> files;
        // true: unlock with the existing password; false: protect with a new one.
        bool isLocked = false;
        std::optional<QString> initialError; // already looked up
        ToolTheme theme;
        // "Protect & Unlock" for the tile itself, else the tab that asked for an unlock.
        QString followUpSubtab;
        QString fileSummary;

        QList<QUrl> allFiles() const { return files ? *files : QList<QUrl>{url}; }
    };
    static constexpr double quickToastSeconds = 5;

    // Drag watching.
    static constexpr double dragEventSpacing = 0.08;
    static constexpr int dragPollMs = 150;
    static constexpr double hideGrace = 0.12;
    static constexpr double nearHideGrace = 0.35;
    static constexpr int nearPanelMargin = 28;
    static constexpr double dropWatchdog = 16;
    static constexpr double purgeKeepsYoungerThan = 900;
    enum class DragEvent { leftMouseDragged, leftMouseUp };

    // Slide distances and durations of the panel.
    static constexpr double dropTargetsSlide = 14;
    static constexpr double stageSlide = 12;
    static constexpr int dropTargetsInMs = 180;
    static constexpr int stageInMs = 160;
    static constexpr int moveMs = 140;
    static constexpr int hideMs = 150;
    static constexpr int reactivateDelayMs = 40;

    explicit ScreenDropShelfController(Services services, QObject* parent = nullptr);
    ~ScreenDropShelfController() override;
    static ScreenDropShelfController& shared();

    // Published state.
    bool isVisible() const { return isVisible_; }
    bool isPreviewMode() const { return isPreviewMode_; }
    const QString& draggedFileSummary() const { return draggedFileSummary_; }
    const QList<DropShelfAction>& actions() const { return actions_; }
    const FileStashState& stashState() const { return stashState_; }
    const ShelfStage& stage() const { return stage_; }
    bool isMaterializingDrop() const { return isMaterializingDrop_; }

    void setDraggedFileSummary(const QString& summary);
    void setActions(const QList<DropShelfAction>& actions);
    void setStashState(const FileStashState& state);

    QuickDropRepeatMemory& repeatMemory() { return *repeatMemory_; }
    bool isDraggingOutFromStash() const { return isDraggingOutFromStash_; }
    void setDraggingOutFromStash(bool dragging) { isDraggingOutFromStash_ = dragging; }
    // A drag of stashed files out of the panel has ended: the drag watcher takes it as already seen.
    void endDragOutFromStash();
    // Tiles under a drag, each counted once while a drag targets it.
    int activeTileTargetedCount() const { return int(targetedTiles_.size()); }
    void setTileTargeted(QObject* tile, bool targeted);
    bool isTileTargeted(const QObject* tile) const { return targetedTiles_.contains(tile); }
    int pendingDropMaterializationCount() const { return pendingDropMaterializationCount_; }
    const QUuid& visibilityToken() const { return visibilityToken_; }
    std::optional<QUuid> activeSessionID() const { return activeSessionID_; }
    const std::optional<QuickDropSession>& lastQuickSession() const { return lastQuickSession_; }
    ScreenDropShelfPanel* panel() const { return panel_; }
    bool dismissMonitorsInstalled() const { return dismissWatch_.isOn(); }
    bool isStarted() const { return started_; }
    bool isWatchingDrags() const { return dragMonitor_ != nullptr; }
    bool isDragPollRunning() const { return activeDragTimer_.isActive(); }
    bool isPendingHideArmed() const { return pendingHide_.armed; }
    qint64 lastDragChangeCount() const { return lastDragChangeCount_; }
    void setLastDragChangeCount(qint64 count) { lastDragChangeCount_ = count; }

    // Start-up and drag watching.
    void start();
    void setDragWatching(bool enabled);
    void handleDragEvent(DragEvent event);
    void startDragPollTimer();
    void pollDragState();
    // Files a part of Brimora starts dragging out (a pin's drag handle).
    void presentForDraggedFiles(const QList<QUrl>& files);
    void showPreview();
    void schedulePendingHide();
    void beginDropMaterialization();
    void endDropMaterialization(bool hideIfIdle);
    void purgeMemory();
    // A drop on the panel outside any tile: its files open in the Studio.
    void dropOnPanel(const QList<QUrl>& urls);
    void stashDroppedFiles(const QList<QUrl>& urls) { stashFiles(urls); }
    bool autoDismissArmed() const { return autoDismissTimer_.isActive(); }

    // Placement and presentation.
    ScreenDropShelfPanel* makePanelIfNeeded();
    void showDropTargets(bool preview);
    // activate: Brimora becomes active and the panel takes the focus.
    void show(const ShelfStage& stage, bool activate);
    void repositionPanel();
    void hide(bool animated);
    void resetQuickSession();
    void releasePanelIfHidden();
    // In Qt's coordinates, for the screen, position, stage and tile count.
    QRect panelFrame(const QScreen& screen, DropShelfPosition position, const ShelfStage& stage, int tileCount) const;
    void installDismissMonitors();
    void removeDismissMonitors();
    void scheduleAutoDismiss(double seconds);
    // The pointer entered (true) or left the completed card.
    void setResultHovering(bool hovering);

    // Tiles and routing.
    QList<DropShelfAction> tileList(const QList<QUrl>& urls) const;
    // Files dropped on a tile, once they have been read.
    void performDrop(const QList<QUrl>& urls, const DropShelfAction& tile);
    // A click on a tile: only the preview acts on it.
    void activateTile(const DropShelfAction& tile);
    // Puts the files on the clipboard and shows the completed stage.
    void copyToClipboard(const QList<QUrl>& files);

    // The file stash: references to the user's files, held for this session only.
    // Adds the existing files not yet held and shows the stash; hides when it stays empty.
    void stashFiles(const QList<QUrl>& files);
    // Shows the stash without its vanished files, or hides a stash stage left empty.
    void presentStash();
    void removeFromStash(const QUrl& url);
    void clearStash(bool hideIfShowing);
    void runStashBatchAction(FileStashBatchAction action);

    // The openers leave the shelf for the Studio window. The closures made
    // here keep opening after the shelf has gone; only its hide is skipped.
    void openToolFromShelf(const ToolManifest& manifest, const QList<QUrl>& files,
                           const std::optional<QString>& subtab = std::nullopt);
    // Merge and images-to-PDF take every dropped file, the other tabs the
    // targeted ones (those PDF Studio takes) when there are any.
    void openPDFTabFromShelf(const QString& tab, const QList<QUrl>& files, const QList<QUrl>& targetedFiles);
    void openPresetInStudio(const QuickDropPresetRecord& record, const QList<QUrl>& files,
                            const QList<QUrl>& pdfInputs, const QList<QUrl>& toolInputs);
    void openFilesInStudio(const QList<QUrl>& files);
    void openClipboardFromShelf();
    std::function<void()> presetStudioOpener(const QuickDropPresetRecord& record, const QList<QUrl>& files,
                                             const QList<QUrl>& pdfInputs, const QList<QUrl>& toolInputs);

    // Quick options and quick jobs.
    void runRememberedPreset(const QuickDropPresetRecord& record, const QList<QUrl>& files);
    void presentToolQuickOptions(const ToolManifest& manifest, const QList<QUrl>& files);
    void presentPDFQuickOptions(const QString& tab, const ToolTheme& theme, const QList<QUrl>& files);
    void runOptionPreset(const QuickDropPresetRecord& record, const QList<QUrl>& files);
    void runPreset(const QuickDropPresetRecord& record, const QList<QUrl>& files,
                   const std::optional<QuickDropSession>& previousSession);
    // The files a preset works on: those that exist and its tool takes, else the files as dropped.
    QList<QUrl> presetToolInputs(const QuickDropPresetRecord& record, const QList<QUrl>& files) const;
    Job* startQuickJob(const QuickJobDisplay& display, const std::optional<QUrl>& sourceURL, JobEngine::Work work);
    // reveal: none follows the engine's setting, false reveals nothing.
    Job* startQuickBatchJob(const QuickJobDisplay& display, const QString& jobTitle, const QList<QUrl>& inputs,
                            std::optional<bool> reveal, JobEngine::PerItem perItem);
    // "Save .TXT" of the completed stage.
    void saveResultText(const QString& text, const std::optional<QUrl>& sourceURL, const QString& symbol,
                        const ToolTheme& theme, const std::function<void()>& openInStudio);
    const QHash<QUuid, QMetaObject::Connection>& runningObservers() const { return runningObservers_; }
    JobEngine& jobEngine() const;

    // Image actions.
    void startImageConvertJob(ImageConversion::Format format, const QuickActionContext& context);
    void startImageOptimizeJob(ImageOptimization::Mode mode, double quality, const QuickActionContext& context);
    void startMetadataStripJob(bool videos, const QuickActionContext& context, const QList<QUrl>& imageInputs);
    void startBackgroundRemovalJob(BackgroundRemoval::BackgroundFill fill, const QuickActionContext& context);
    void startOCRCopyJob(const QuickActionContext& context);

    // PDF actions. Those that may meet a single locked PDF show the password prompt instead.
    void startImagesToPDFJob(PDFPageSizePreset pageSize, const QuickActionContext& context);
    void startPDFMergeJob(const QuickActionContext& context);
    void startPDFCompressJob(PDFCompressionPreset preset, const QuickActionContext& context);
    void startPDFToImagesJob(PDFImageExportFormat format, double dpi, double quality, const QuickActionContext& context);
    void startPDFTextJob(bool saveAsText, const QuickActionContext& context);
    void startPDFSearchableJob(const QuickActionContext& context);
    void startPDFSplitJob(const QuickActionContext& context);

    // The PDF password prompt: protect with a new open password, or unlock.
    // Shown with activation, so the field takes the typing.
    void presentPDFPasswordPrompt(const PDFPasswordPrompt& prompt);
    // The prompt's submit, with the field's text as typed.
    void submitPDFPassword(const QString& password, const PDFPasswordPrompt& prompt);
    void openPDFStudioFromPrompt(const QList<QUrl>& files, const QString& subtab);

    // Video and audio actions. hasResult: the converted card with the metadata removed.
    void startVideoPresetJob(QuickDropPresetKind kind, const QuickActionContext& context);
    using VideoFileOperation = std::function<std::expected<Artifact, JobError>(const QUrl&, const JobContext&)>;
    void startVideoConvertJob(bool hasResult, const std::optional<QString>& resultTitle, VideoFileOperation operation,
                              const QuickActionContext& context);
    // Subtitles or a transcript of each file through generate, in the format given.
    void startSubtitleJob(SubtitleExportFormat format, VideoFileOperation generate, const QuickActionContext& context);
    void startSubtitlePresetJob(SubtitleExportFormat format, const QuickActionContext& context);

    // Whether finished outputs show in the file manager by themselves.
    bool autoRevealInFileManager() const;
    double now() const;
    // The user's font size as a scale of the views' base sizes.
    double fontScale() const { return ::fontScale(services_.fontSize()); }
    DropShelfPosition shelfPosition() const { return position(); }

Q_SIGNALS:
    void visibleChanged(bool);
    void previewModeChanged(bool);
    void draggedFileSummaryChanged();
    void actionsChanged();
    void stashStateChanged();
    void stageChanged();
    void materializingDropChanged(bool);
    // Targeted tiles that no drag is over any more were let go.
    void tileTargetsCleared();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TrackedJob;
    void trackJob(const QUuid& sessionID, Job* job, const QuickJobDisplay& display,
                  const std::optional<QUrl>& sourceURL);
    void finishQuickJob(const std::shared_ptr<TrackedJob>& tracked);
    void finishWithoutBuilder(const TrackedJob& tracked);
    void showQuickFailure(const QString& message, const QuickJobDisplay& display);
    void showStaleCompletionToast(const TrackedJob& tracked);
    void showToast(const QString& title, const QString& subtitle, const QString& symbol, const ToolTheme& theme,
                   const std::function<void()>& action);
    // A single locked PDF among the inputs opens the unlock prompt; true when it did.
    bool promptForSingleLockedPDF(const QList<QUrl>& inputs, const QString& followUpTab, const ToolTheme& theme);
    // After the unlock another action asked for: that action's options for the unlocked copies.
    void continueWithUnlockedPDF(const Job& job, const QList<QUrl>& lockedFiles, const QList<QUrl>& allFiles,
                                 const QString& followUpSubtab, const ToolTheme& theme);
    void showQuickOptions(const QString& titleKey, const QString& promptKey, const QString& symbol,
                          const ToolTheme& theme, const QList<QUrl>& files, const QString& summary,
                          QList<QuickDropOption> options, std::function<void()> openInStudio,
                          std::optional<QString> followUpSubtab = std::nullopt);

    // A closure that hides the shelf while it exists, then opens through the navigation.
    std::function<void()> studioOpener(std::function<void(AppNavigation&)> open);

    void setVisible(bool visible);
    void setPreviewMode(bool preview);
    void setStage(const ShelfStage& stage);
    void setMaterializingDrop(bool materializing);
    void endDropReading();

    QScreen* screenUnderMouse() const;
    DropShelfPosition position() const;
    bool dismissesNow() const;
    void dismissIfOutside(QPoint globalPosition);
    void otherApplicationEscape();
    void otherApplicationClick(Qt::MouseButton button, QPoint globalPosition);
    void activatePanel();
    void animatePanel(const QRect& frame, double opacity, int durationMs, bool easeIn,
                      std::function<void()> finished = {});
    void stopAnimation();

    struct DelayedWork {
        quint64 generation = 0;
        bool armed = false;
    };
    void arm(DelayedWork& work, double seconds, std::function<void()> run);
    static void cancel(DelayedWork& work);
    void showForDragContents(const QMimeData& mime);
    QList<DropShelfAction> promisedImageTiles() const;
    QList<DropShelfAction> registeredTools(const QStringList& ids) const;
    void clearTargetedTiles();
    // Drops targeted tiles the pointer has left: a source that died sends no leave.
    void dropStaleTileTargets();
    void runPendingHide();
    void prune(const QList<QUrl>& keeping, double minimumAgeSeconds);
    QPoint pointer() const;

    AppNavigation& navigation() const;
    AppLifecyclePreferences& lifecycle() const;
    ToolRegistry& registry() const;

    Services services_;
    std::unique_ptr<FloatingPanelSystem> windowSystem_;

    bool isVisible_ = false;
    bool isPreviewMode_ = false;
    QString draggedFileSummary_;
    QList<DropShelfAction> actions_;
    FileStashState stashState_;
    std::unique_ptr<QuickDropRepeatMemory> repeatMemory_;
    bool isDraggingOutFromStash_ = false;
    QList<const QObject*> targetedTiles_;
    ShelfStage stage_ = ShelfStage::dropTargets();
    bool isMaterializingDrop_ = false;
    int pendingDropMaterializationCount_ = 0;
    QPointer<ScreenDropShelfPanel> panel_;
    QPointer<QAbstractAnimation> animation_;
    // The drag poll; it only runs while drop targets show for a drag.
    QTimer activeDragTimer_;
    DelayedWork pendingHide_;
    DelayedWork materializationWatchdog_;
    QTimer autoDismissTimer_;
    QUuid autoDismissToken_;
    QUuid visibilityToken_ = QUuid::createUuid();
    QPointer<QScreen> activeScreen_;
    std::optional<QUuid> activeSessionID_;
    QHash<QUuid, QMetaObject::Connection> runningObservers_;
    std::optional<QuickDropSession> lastQuickSession_;
    CaptureInputWatch dismissWatch_{this};
    DragSelection* dragSelection_ = nullptr;
    bool started_ = false;
    std::unique_ptr<GlobalInputMonitor> dragMonitor_;
    QMetaObject::Connection dragSelectionChanges_;
    std::unique_ptr<QObject> localDragFilter_;
    qint64 lastDragChangeCount_ = 0;
    double lastDragPollTimestamp_ = -1;
};
