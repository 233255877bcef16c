#pragma once

#include "framework/PermissionProbe.h"
#include "services/system/RunningAppInfo.h"
#include "services/theme/ToolTheme.h"
#include "tools/disk/DiskNode.h"
#include "tools/disk/pages/BatchQuitCard.h"
#include "tools/disk/store/FreeUpSpaceStore.h"

#include <QFuture>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class AppNavigation;
class CleanupTabView;
class DiskMemoryCard;
class DiskVolumeCard;
class LocalizationCenter;
class QAbstractButton;
class QLabel;
class QMessageBox;
class ProtectedAppsCard;
class RunningAppsListCard;
class RunningAppsManager;
class SpaceExplorerTab;
class StudioCard;
class StudioChipButton;
class ThemeManager;

// The Free Up Space page: the volume card (the memory card on the running-apps
// tab), one chip per tab, the store's status line as a dismissible banner and
// the chosen tab's content; it asks before the store cleans, empties the Trash,
// trashes an explorer item or force quits a batch of applications. All tool
// data is the shared store's and the running-apps service's; the page keeps
// only view state.
class DiskToolView : public QWidget {
    Q_OBJECT
public:
    using ForceQuitBatchMode = BatchQuitCard::Mode;

    struct Services {
        FreeUpSpaceStore& store;
        ThemeManager& theme;
        LocalizationCenter& l10n;
        AppNavigation& navigation;
        // The running-apps service's refresh (not forced) and reset; none: the shared service's.
        std::function<void()> refreshRunningApps = {};
        std::function<void()> resetRunningApps = {};
        // The keyboard's modifiers now; none asks the window system.
        std::function<Qt::KeyboardModifiers()> liveModifiers = {};
        // Probes Full Disk Access off the GUI thread; none: the shared probe.
        std::function<QFuture<PermissionStatuses>()> probeFullDiskAccess = {};
        // The running-apps service the tab shows; none: the shared one.
        RunningAppsManager* runningApps = nullptr;
    };

    explicit DiskToolView(Services services, QWidget* parent = nullptr);
    ~DiskToolView() override;

    // The chip's action: selects the tab and refreshes its data.
    void selectTab(FreeUpSpaceStore::Tab tab);
    // The Empty Trash button's action: asks before anything is removed.
    void requestEmptyTrash();
    // The clean button's action.
    void requestClean();
    // The Space Explorer's move-to-Trash action: asks about this node.
    void requestTrash(const DiskNode& node);
    // The application became active or inactive.
    void handleApplicationStateChanged(Qt::ApplicationState state);

    // View state.
    bool showCleanConfirmation() const { return showCleanConfirmation_; }
    bool showEmptyTrashConfirmation() const { return showEmptyTrashConfirmation_; }
    const std::optional<DiskNode>& pendingTrashNode() const { return pendingTrashNode_; }
    const std::optional<DiskNode>& hoveredNode() const { return hoveredNode_; }
    // The treemap's and the rows' hover; the explorer's rows and tiles follow it.
    void setHoveredNode(const std::optional<DiskNode>& node);
    PermissionStatus fullDiskAccessStatus() const { return fullDiskAccessStatus_; }
    bool isOptionPressed() const { return isOptionPressed_; }
    bool isOptionMonitorOn() const { return optionMonitorOn_; }
    const std::optional<ForceQuitBatchMode>& pendingForceQuitMode() const { return pendingForceQuitMode_; }
    void setPendingForceQuitMode(const std::optional<ForceQuitBatchMode>& mode);
    const ToolTheme& theme() const { return theme_; }
    const QString& appSearchQuery() const { return appSearchQuery_; }
    void setAppSearchQuery(const QString& query);

    // The running-apps tab.
    RunningAppsManager& runningApps();
    // The service's apps, or those matching the trimmed query when it holds anything.
    QList<RunningAppInfo> filteredRunningApps();
    // A batch button: quits at once, or with Alt held asks first.
    void requestBatchQuit(ForceQuitBatchMode mode);
    void confirmForceQuit(ForceQuitBatchMode mode);
    void cancelForceQuit();
    void toggleProtection(const RunningAppInfo& app);
    // Quits, or force quits while Alt is held, without asking.
    void quitApp(const RunningAppInfo& app);
    void clearProtectedApps();
    void unprotect(const QString& key);

    // Pieces.
    DiskVolumeCard* volumeCard() const { return volumeCard_; }
    QList<StudioChipButton*> tabChips() const { return chips_; }
    StudioCard* statusBanner() const { return banner_; }
    QLabel* statusText() const { return bannerText_; }
    QAbstractButton* statusDismissButton() const { return bannerClose_; }
    CleanupTabView* cleanupTab() const { return cleanupTab_; }
    SpaceExplorerTab* explorerTab() const { return explorerTab_; }
    QWidget* runningAppsTab() const { return runningAppsTab_; }
    DiskMemoryCard* memoryCard() const { return memoryCard_; }
    BatchQuitCard* batchQuitCard() const { return batchQuitCard_; }
    RunningAppsListCard* runningAppsList() const { return runningAppsList_; }
    ProtectedAppsCard* protectedAppsCard() const { return protectedAppsCard_; }
    // The confirmation showing now, if any.
    QMessageBox* openDialog() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void refresh();
    void applyTexts();
    void reactToStoreChanges();
    void reactToNavigation();
    void handleInitialFiles(const std::optional<QUuid>& revision, const std::optional<QString>& subtab);
    std::optional<QUuid> navigationRevision() const;
    std::optional<QString> navigationSubtab() const;
    void setOptionMonitor(bool on);
    void probeFullDiskAccess();
    void refreshRunningApps();
    void resetRunningApps();
    void refreshRunningAppsTab();
    void setOptionPressed(bool pressed);
    Qt::KeyboardModifiers liveModifiers() const;
    bool forceRequested() const;
    QMessageBox* makeDialog(const QString& title, const QString& message);
    void refreshDialogTexts();

    Services services_;
    FreeUpSpaceStore& store_;
    ToolTheme theme_;

    bool showCleanConfirmation_ = false;
    bool showEmptyTrashConfirmation_ = false;
    std::optional<DiskNode> pendingTrashNode_;
    std::optional<DiskNode> hoveredNode_;
    PermissionStatus fullDiskAccessStatus_ = PermissionStatus::notDetermined;
    bool isOptionPressed_ = false;
    bool optionMonitorOn_ = false;
    std::optional<ForceQuitBatchMode> pendingForceQuitMode_;
    QString appSearchQuery_;
    RunningAppsManager* runningApps_ = nullptr;

    // What the change reactions compare against.
    FreeUpSpaceStore::Tab lastTab_;
    QStringList lastPathStack_;
    QStringList lastScan_;
    std::optional<QUuid> lastRevision_;
    std::optional<QString> lastSubtab_;

    DiskVolumeCard* volumeCard_ = nullptr;
    QList<StudioChipButton*> chips_;
    StudioCard* banner_ = nullptr;
    QLabel* bannerText_ = nullptr;
    QAbstractButton* bannerClose_ = nullptr;
    CleanupTabView* cleanupTab_ = nullptr;
    SpaceExplorerTab* explorerTab_ = nullptr;
    QWidget* runningAppsTab_ = nullptr;
    DiskMemoryCard* memoryCard_ = nullptr;
    BatchQuitCard* batchQuitCard_ = nullptr;
    RunningAppsListCard* runningAppsList_ = nullptr;
    ProtectedAppsCard* protectedAppsCard_ = nullptr;
    QPointer<QMessageBox> cleanDialog_;
    QPointer<QMessageBox> emptyTrashDialog_;
    QPointer<QMessageBox> trashNodeDialog_;
};
