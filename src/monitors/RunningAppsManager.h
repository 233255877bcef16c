#pragma once

#include "services/system/ProcessTable.h"
#include "services/system/ProcessTelemetryProvider.h"
#include "services/system/RunningAppInfo.h"
#include "services/system/RunningAppsPolicy.h"
#include "services/system/SystemMemorySnapshot.h"
#include "services/theme/ToolTheme.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LocalizationCenter;
class MemoryPurgeCenter;
class SettingsStore;
class StudioToastController;
class ThemeManager;
class Workspace;

// What a bulk quit did.
struct BulkQuitSummary {
    int quitCount = 0;
    int protectedKeptCount = 0;
    // Mode others: the name of the application it spared.
    std::optional<QString> keptAppName;
    quint64 freedBytes = 0;
    bool forced = false;
    friend bool operator==(const BulkQuitSummary&, const BulkQuitSummary&) = default;
};

// The running user applications with the memory each one uses, the machine's
// memory totals, the user's listing choices and protected applications, for
// the tray panel, the disk clean-up tool and the shell. The list is rebuilt
// only when asked: the scan runs here, the memory attribution on the thread
// pool, and a refresh token decides which result is published. Lives on the
// GUI thread.
class RunningAppsManager : public QObject {
    Q_OBJECT
public:
    enum class BulkQuitMode { all, others };
    using MediaClock = std::function<double()>;

    struct Services {
        SettingsStore& defaults;
        Workspace& workspace;
        ProcessTelemetryProvider& telemetry;
        ProcessTableScratchBuffer& tables;
        StudioToastController& toasts;
        LocalizationCenter& l10n;
        ThemeManager& theme;
        MemoryPurgeCenter& purgeCenter;
        // Monotonic seconds; none takes the steady clock.
        MediaClock clock = {};
    };

    static constexpr double refreshThrottle = 0.5;
    static inline const QString showBackgroundAppsKey = QStringLiteral("brimora.runningApps.showBackgroundApps");
    static inline const QString sortOrderKey = QStringLiteral("brimora.runningApps.sortOrder");
    static inline const QString protectedKeysKey = QStringLiteral("brimora.runningApps.protectedKeys");
    static inline const QString protectedNamesKey = QStringLiteral("brimora.runningApps.protectedNames");

    // registerLifecycle: take the frontmost application as the first outside
    // one, follow activations and register the purge handler "runningAppsManager".
    RunningAppsManager(Services services, bool registerLifecycle, QObject* parent = nullptr);
    ~RunningAppsManager() override;
    static RunningAppsManager& shared();

    const QList<RunningAppInfo>& apps() const { return apps_; }
    const std::optional<SystemMemorySnapshot>& memorySnapshot() const { return memorySnapshot_; }
    bool isRefreshing() const { return isRefreshing_; }
    bool hasCompletedInitialLoad() const { return hasCompletedInitialLoad_; }
    const QSet<QString>& protectedKeys() const { return protectedKeys_; }
    // The disk clean-up tab clears or edits the set, then calls persistProtectedApps().
    void setProtectedKeys(QSet<QString> keys);
    const QHash<QString, QString>& protectedDisplayNames() const { return protectedDisplayNames_; }
    bool showBackgroundApps() const { return showBackgroundApps_; }
    // Stores the choice; rescans when a list is shown.
    void setShowBackgroundApps(bool show);
    RunningAppsPolicy::SortOrder sortOrder() const { return sortOrder_; }
    // Stores the order and re-sorts the current list without a rescan.
    void setSortOrder(RunningAppsPolicy::SortOrder order);
    std::optional<qint32> lastExternalAppPID() const { return lastExternalAppPID_; }
    std::optional<QString> lastExternalAppName() const { return lastExternalAppName_; }

    // Starts a rebuild and returns at once. Unforced requests are dropped while
    // one runs and within 0.5 s of the last start.
    void refresh(bool force);
    void resetState();
    double lastRefreshStartedAt() const { return lastRefreshStartedAt_; }
    // 0 lets the next request through the throttle.
    void setLastRefreshStartedAt(double time) { lastRefreshStartedAt_ = time; }
    quint64 refreshToken() const { return refreshToken_; }
    struct ExternalApp {
        qint32 pid = 0;
        QString name;
    };
    // The last activated outside application while it runs and qualifies, else the frontmost one.
    std::optional<ExternalApp> lastExternalApp();
    // One scan without memory figures.
    QList<RunningAppInfo> currentAppsWithoutMemory();
    void handleAppActivation(qint32 pid);

    // Protection and quitting.
    bool isProtected(const RunningAppInfo& app) const;
    void setProtected(bool isProtected, const QString& key, const std::optional<QString>& displayName);
    void toggleProtected(const RunningAppInfo& app);
    void persistProtectedApps();
    void refreshProtectedDisplayNames(const QList<RunningAppInfo>& apps);
    // True when the request was sent.
    bool quit(const RunningAppInfo& app, bool force);
    QList<RunningAppInfo> quitOthersCandidates(const std::optional<QList<RunningAppInfo>>& apps = std::nullopt);
    BulkQuitSummary bulkQuit(BulkQuitMode mode, bool force, bool showToast);
    void schedulePostQuitRefresh(const QList<quint64>& delaysMs);
    QList<RunningAppInfo> protectedAppsKept(const QList<RunningAppInfo>& apps, std::optional<qint32> excludingPID) const;

    // Memory of each pid: its own footprint plus that of every process
    // descending from it. Runs on any thread; gives up (empty) once cancelled.
    static QHash<qint32, quint64> memoryByPID(const QSet<qint32>& pids, std::optional<ProcessTable> table,
                                              ProcessTableScratchBuffer& tables,
                                              const std::atomic_bool* cancelled = nullptr);
    static QList<RunningAppInfo> makeApps(const std::vector<ProcessTelemetryProvider::Candidate>& candidates,
                                          const QHash<qint32, quint64>& memoryByPID);

    // Icons, cached per iconKey: the desktop entry's theme icon, else the
    // windows' own, else the theme's generic program icon.
    QImage icon(const RunningAppInfo& app);
    // That icon drawn smoothly at 18 × 18 points into 36 × 36 pixels.
    QImage menuBarIcon(const RunningAppInfo& app);
    static void purgeIconCaches();
    static int cachedIconCount();

Q_SIGNALS:
    void appsChanged();
    void memorySnapshotChanged();
    void isRefreshingChanged();
    void hasCompletedInitialLoadChanged();
    void protectedKeysChanged();
    void protectedDisplayNamesChanged();
    void showBackgroundAppsChanged();
    void sortOrderChanged();
    void lastExternalAppChanged();
    // A refresh passed the throttle and its scan begins (forced or not).
    void refreshStarted(bool forced);

private:
    struct RefreshResult {
        bool cancelled = false;
        QList<RunningAppInfo> apps;
        std::optional<SystemMemorySnapshot> memory;
    };

    void publish(quint64 token, const RefreshResult& result);
    void cancelRefreshTask();
    void showQuitToast(const QString& title, const std::optional<QString>& subtitle, const QString& symbol,
                       const ToolTheme& theme, double seconds);
    void showBulkQuitToast(const BulkQuitSummary& summary);
    ToolTheme failureTheme() const;
    ToolTheme bulkForceTheme() const;
    QString memoryText(quint64 bytes) const;

    Services services_;
    MediaClock clock_;

    QList<RunningAppInfo> apps_;
    std::optional<SystemMemorySnapshot> memorySnapshot_;
    bool isRefreshing_ = false;
    bool hasCompletedInitialLoad_ = false;
    QSet<QString> protectedKeys_;
    QHash<QString, QString> protectedDisplayNames_;
    bool showBackgroundApps_ = false;
    RunningAppsPolicy::SortOrder sortOrder_ = RunningAppsPolicy::SortOrder::memory;
    std::optional<qint32> lastExternalAppPID_;
    std::optional<QString> lastExternalAppName_;

    std::shared_ptr<std::atomic_bool> refreshCancelled_;
    QFuture<void> refreshTask_;
    quint64 refreshToken_ = 0;
    double lastRefreshStartedAt_ = 0;

    // The follow-up refreshes after a quit: one timer walking the offsets.
    QTimer postQuitTimer_;
    QList<quint64> postQuitDelays_;
    qsizetype postQuitStep_ = 0;
};
