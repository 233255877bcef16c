#pragma once

#include "services/purge/PurgeLevel.h"
#include "services/theme/ToolTheme.h"
#include "tools/disk/CleanupRecords.h"
#include "tools/disk/DiskNode.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <tuple>

class AppNavigation;
class LocalizationCenter;
class MemoryPurgeCenter;
class StudioToastController;

// The one state object of the Free Up Space tool: the tab, the volume figures,
// the clean-up findings and selection, the Space Explorer tree and path, what
// runs, and the status line. Work runs on a pool of its own that quitting never
// waits for; results come back to the GUI thread and count only while their run
// id is the active one. Lives on the GUI thread.
class FreeUpSpaceStore : public QObject {
    Q_OBJECT
public:
    enum class Tab { cleanup, explorer, runningApps };
    enum class ExplorerSubTab { folders, largestFiles };

    static QString toString(Tab tab);
    static std::optional<Tab> tabFromString(const QString& text);
    static QString toString(ExplorerSubTab tab);
    static std::optional<ExplorerSubTab> explorerSubTabFromString(const QString& text);

    static inline const QString toolSymbol = QStringLiteral("externaldrive.badge.minus");

    struct Services {
        StudioToastController& toasts;
        MemoryPurgeCenter& purgeCenter;
        AppNavigation& navigation;
        LocalizationCenter& l10n;
        // The current date; none takes the system clock.
        std::function<QDateTime()> clock = {};
        // Whether Brimora is the active application; none asks the GUI.
        std::function<bool()> isApplicationActive = {};
        // Refreshes the running applications, not forced; none does nothing.
        std::function<void()> refreshRunningApps = {};
    };

    explicit FreeUpSpaceStore(Services services, QObject* parent = nullptr);
    ~FreeUpSpaceStore() override;
    static FreeUpSpaceStore& shared();
    // The shared store once the page has made it, else null: the sidebar asks
    // without making it (a volume read, the purge handler, the toasts).
    static FreeUpSpaceStore* existing();
    // Calls `then` once the shared store exists (at once if it does), unless
    // `context` is gone by then.
    static void whenShared(QObject* context, std::function<void(FreeUpSpaceStore&)> then);

    // State.
    Tab tab() const { return tab_; }
    void setTab(Tab tab);
    const std::optional<VolumeSpace>& volumeSpace() const { return volumeSpace_; }
    const QList<CleanupFinding>& findings() const { return findings_; }
    const QSet<QString>& selectedCategoryIDs() const { return selectedCategoryIDs_; }
    void setSelectedCategoryIDs(const QSet<QString>& ids);
    const QSet<QString>& expandedCategoryIDs() const { return expandedCategoryIDs_; }
    void setExpandedCategoryIDs(const QSet<QString>& ids);
    const QSet<QUrl>& excludedItemURLs() const { return excludedItemURLs_; }
    void setExcludedItemURLs(const QSet<QUrl>& urls);
    bool isScanning() const { return isScanning_; }
    const std::optional<QString>& statusMessage() const { return statusMessage_; }
    void setStatusMessage(const std::optional<QString>& message);
    const QUrl& explorerRoot() const { return explorerRoot_; }
    void setExplorerRoot(const QUrl& root);
    const std::optional<DiskScan>& diskScan() const { return diskScan_; }
    const QList<DiskNode>& pathStack() const { return pathStack_; }
    void setPathStack(const QList<DiskNode>& path);
    ExplorerSubTab explorerSubTab() const { return explorerSubTab_; }
    void setExplorerSubTab(ExplorerSubTab tab);
    const ScanProgress& scanProgress() const { return scanProgress_; }
    bool isExploring() const { return isExploring_; }
    bool isCleaning() const { return isCleaning_; }
    bool isDrilling() const { return isDrilling_; }
    const ToolTheme& theme() const { return theme_; }

    bool isBusy() const { return isScanning_ || isExploring_ || isCleaning_; }

    // Clean-up.
    void refreshVolumeSpace();
    void handleInitialFiles(const QList<QUrl>& files, const std::optional<QUuid>& revision,
                            const std::optional<QString>& subtab);
    void startCleanupScan(bool showToast);
    // (trash, permanent, total) bytes over the plan.
    std::tuple<qint64, qint64, qint64> selectedTotals() const;
    void cleanSelected();
    void revealTab(Tab tab);
    void handleMemoryPurge(const PurgeLevel& level);

    // Space Explorer.
    void startExplorerScan();
    void cancelExplorerScan();
    void drill(const DiskNode& node);
    void cancelDrill();
    std::optional<DiskNode> currentExplorerNode() const;
    void trashNode(const DiskNode& node);

    // The user's Trash.
    void emptyTrash();

    // The folder and space the clean-up measures: the home folder.
    static QUrl homeURL();

Q_SIGNALS:
    // Any state above changed.
    void changed();

private:
    void showCompletionToast(const QString& title, const QString& subtitle, const QString& symbol, Tab target);
    void applyCleanupScan(const QUuid& runID, const QList<CleanupFinding>& findings, bool showToast);
    void finishCleaning(qint64 trashed, qint64 deleted, const std::optional<QString>& failure);
    void applyExplorerScan(const QUuid& runID, const std::optional<DiskScan>& scan, const QUrl& root);
    void applyDrillResult(const std::optional<DiskNode>& node, const QUuid& drillID, const QUrl& folderURL);
    void applyTrashedNode(const QUrl& url, const QString& path, const QString& prefix, const QString& name);
    void finishEmptyTrash(bool succeeded);
    QString text(const char* key) const;
    QDateTime now() const;

    Services services_;
    Tab tab_ = Tab::cleanup;
    std::optional<VolumeSpace> volumeSpace_;
    QList<CleanupFinding> findings_;
    QSet<QString> selectedCategoryIDs_;
    QSet<QString> expandedCategoryIDs_;
    QSet<QUrl> excludedItemURLs_;
    bool isScanning_ = false;
    std::optional<QString> statusMessage_;
    QUrl explorerRoot_;
    std::optional<DiskScan> diskScan_;
    QList<DiskNode> pathStack_;
    ExplorerSubTab explorerSubTab_ = ExplorerSubTab::folders;
    ScanProgress scanProgress_;
    bool isExploring_ = false;
    bool isCleaning_ = false;
    bool isDrilling_ = false;
    std::optional<std::stop_source> explorerScanTask_;
    std::optional<std::stop_source> cleanupScanTask_;
    std::optional<std::stop_source> drillTask_;
    std::optional<QUuid> activeExplorerRunID_;
    std::optional<QUuid> activeCleanupRunID_;
    std::optional<QUuid> activeDrillID_;
    std::optional<QUuid> lastHandledInitialRevision_;
    bool hasHandledInitialFilesWithoutRevision_ = false;
    ToolTheme theme_;
};

// Runs `work` on the store's pool, which quitting never waits for.
void runFreeUpSpaceWork(std::function<void()> work);
// Runs `apply` on the GUI thread while `store` still lives.
void postToStore(const QPointer<FreeUpSpaceStore>& store, std::function<void()> apply);
