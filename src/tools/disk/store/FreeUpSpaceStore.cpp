/*
 * Holds the tool's shared state and the plumbing its background jobs use. Jobs run on a private
 * thread pool and hand their results to the GUI thread, where a guard drops them if the store is
 * gone. The setters and handlers change fields there and emit changed() for the views to read
 * again. The store can be handed a folder to scan, gives up its results when memory is short, and
 * announces finished work with a toast that leads back to the right tab.
 */
#include "tools/disk/store/FreeUpSpaceStore.h"

#include "framework/ToolIDs.h"
#include "navigation/AppNavigation.h"
#include "monitors/RunningAppsManager.h"
#include "services/futures/WaitingWork.h"
#include "services/futures/WhenShared.h"
#include "services/localization/LocalizationCenter.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "ui/toast/StudioToastController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QRunnable>
#include <QThreadPool>

namespace {

// Never deleted, so the application's exit never waits on a scan that hangs
// on an unresponsive mount.
QThreadPool& workPool()
{
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool;
        // At most four jobs run at once and further ones wait in the pool's queue, so a job must
        // not count on starting immediately.
        created->setMaxThreadCount(4);
        created->setExpiryTimeout(30'000);
        endIdleThreadsAlsoOf(*created);
        return created;
    }();
    return *pool;
}

} // namespace

// The pool deletes the runnable after it has run. Jobs may overlap and finish in any order, which
// is why results carry run ids.
void runFreeUpSpaceWork(std::function<void()> work)
{
    workPool().start(QRunnable::create(std::move(work)));
}

void postToStore(const QPointer<FreeUpSpaceStore>& store, std::function<void()> apply)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no event loop to deliver to, so the result is
    // dropped.
    if (!app)
        return;
    QPointer<FreeUpSpaceStore> guard = store;
    // Posted to the application object: the store may go meanwhile, which the
    // guard sees on the GUI thread where deletion happens.
    QMetaObject::invokeMethod(
        app,
        [guard, apply = std::move(apply)] {
            if (guard)
                apply();
        },
        Qt::QueuedConnection);
}

QString FreeUpSpaceStore::toString(Tab tab)
{
    switch (tab) {
    case Tab::cleanup: return QStringLiteral("Free Up Space");
    case Tab::explorer: return QStringLiteral("Space Explorer");
    case Tab::runningApps: return QStringLiteral("Running Apps & RAM");
    }
    return {};
}

// Matches the exact, untranslated names from toString(), case included. A new tab has to be added
// to this list as well as to the switch, or its name will not be recognised.
std::optional<FreeUpSpaceStore::Tab> FreeUpSpaceStore::tabFromString(const QString& text)
{
    for (Tab tab : {Tab::cleanup, Tab::explorer, Tab::runningApps})
        if (toString(tab) == text)
            return tab;
    return std::nullopt;
}

QString FreeUpSpaceStore::toString(ExplorerSubTab tab)
{
    return tab == ExplorerSubTab::folders ? QStringLiteral("Folders") : QStringLiteral("Largest Files");
}

std::optional<FreeUpSpaceStore::ExplorerSubTab> FreeUpSpaceStore::explorerSubTabFromString(const QString& text)
{
    for (ExplorerSubTab tab : {ExplorerSubTab::folders, ExplorerSubTab::largestFiles})
        if (toString(tab) == text)
            return tab;
    return std::nullopt;
}

FreeUpSpaceStore::FreeUpSpaceStore(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), volumeSpace_(VolumeSpace::read(homeURL())),
      explorerRoot_(homeURL()), theme_(ToolTheme::forKey(ToolThemeKey::freeUpSpace))
{
    // The destructor leaves the handler registered, so it holds a weak pointer and does nothing
    // once the store is gone.
    QPointer<FreeUpSpaceStore> weak(this);
    services_.purgeCenter.setHandler(QStringLiteral("freeUpSpaceStore"), [weak](const PurgeLevel& level) {
        if (weak)
            weak->handleMemoryPurge(level);
    });
}

// Only asks the workers to stop and does not wait for them. What they post afterwards meets an
// empty guard in postToStore().
FreeUpSpaceStore::~FreeUpSpaceStore()
{
    for (auto* task : {&explorerScanTask_, &cleanupScanTask_, &drillTask_})
        if (*task)
            (*task)->request_stop();
}

namespace {

// Set by the first shared() call and not cleared afterwards; existing() reads it without creating
// anything.
FreeUpSpaceStore* sharedStore = nullptr;

WhenShared<FreeUpSpaceStore>& sharedWaiters()
{
    static WhenShared<FreeUpSpaceStore> waiters;
    return waiters;
}

} // namespace

FreeUpSpaceStore& FreeUpSpaceStore::shared()
{
    if (!sharedStore) {
        sharedStore = new FreeUpSpaceStore(
            {StudioToastController::shared(), MemoryPurgeCenter::shared(), AppNavigation::shared(),
             LocalizationCenter::shared(), {}, {}, [] { RunningAppsManager::shared().refresh(false); }});
        // Announced after the pointer is set, so a waiter that calls shared() gets this store
        // instead of making a second one.
        sharedWaiters().made(*sharedStore);
    }
    return *sharedStore;
}

FreeUpSpaceStore* FreeUpSpaceStore::existing() { return sharedStore; }

void FreeUpSpaceStore::whenShared(QObject* context, std::function<void(FreeUpSpaceStore&)> then)
{
    sharedWaiters().call(sharedStore, context, std::move(then));
}

QUrl FreeUpSpaceStore::homeURL() { return QUrl::fromLocalFile(QDir::homePath()); }

void FreeUpSpaceStore::setTab(Tab tab)
{
    // A message tells of what was done on its tab; it does not follow the user to another.
    if (tab != tab_)
        statusMessage_.reset();
    tab_ = tab;
    Q_EMIT changed();
}

void FreeUpSpaceStore::setSelectedCategoryIDs(const QSet<QString>& ids)
{
    selectedCategoryIDs_ = ids;
    Q_EMIT changed();
}

void FreeUpSpaceStore::setExpandedCategoryIDs(const QSet<QString>& ids)
{
    expandedCategoryIDs_ = ids;
    Q_EMIT changed();
}

void FreeUpSpaceStore::setExcludedItemURLs(const QSet<QUrl>& urls)
{
    excludedItemURLs_ = urls;
    Q_EMIT changed();
}

void FreeUpSpaceStore::setStatusMessage(const std::optional<QString>& message)
{
    statusMessage_ = message;
    Q_EMIT changed();
}

void FreeUpSpaceStore::setExplorerRoot(const QUrl& root)
{
    explorerRoot_ = root;
    Q_EMIT changed();
}

void FreeUpSpaceStore::setPathStack(const QList<DiskNode>& path)
{
    pathStack_ = path;
    Q_EMIT changed();
}

void FreeUpSpaceStore::setExplorerSubTab(ExplorerSubTab tab)
{
    explorerSubTab_ = tab;
    Q_EMIT changed();
}

QString FreeUpSpaceStore::text(const char* key) const { return services_.l10n.localized(QString::fromUtf8(key)); }

QDateTime FreeUpSpaceStore::now() const
{
    return services_.clock ? services_.clock() : QDateTime::currentDateTime();
}

void FreeUpSpaceStore::refreshVolumeSpace()
{
    // The explorer may be looking at another volume than the home folder, so the figures follow
    // the open tab. Callers that change the tab or the root must do so before calling this.
    volumeSpace_ = VolumeSpace::read(tab_ == Tab::explorer ? explorerRoot_ : homeURL());
    Q_EMIT changed();
}

// Takes what the tool was opened with: a tab name, files, or both. The tab is applied first; a
// folder then overrides it with the explorer and starts a scan, unless that request was handled
// before.
void FreeUpSpaceStore::handleInitialFiles(const QList<QUrl>& files, const std::optional<QUuid>& revision,
                                          const std::optional<QString>& subtab)
{
    if (subtab) {
        if (const auto exact = tabFromString(*subtab)) {
            tab_ = *exact;
        } else {
            // Short names are accepted in any letter case: "RAM" becomes "ram" and opens the
            // running apps. An unknown name leaves the tab as it is.
            const QString alias = subtab->toLower();
            if (alias == QLatin1String("explorer"))
                tab_ = Tab::explorer;
            else if (alias == QLatin1String("runningapps") || alias == QLatin1String("running-apps")
                     || alias == QLatin1String("ram"))
                tab_ = Tab::runningApps;
        }
        Q_EMIT changed();
    }

    // No packages here: the first folder handed over is the one.
    std::optional<QUrl> folder;
    for (const QUrl& url : files) {
        const QFileInfo info(url.toLocalFile());
        if (url.isLocalFile() && info.exists() && info.isDir()) {
            folder = url;
            break;
        }
    }
    if (folder) {
        // The same request can be delivered more than once and must not restart the scan. Without
        // a revision only the first folder is taken in the store's lifetime. With one, only the
        // latest is remembered: A, A, B scans twice, while A, B, A scans three times.
        if (!revision) {
            if (hasHandledInitialFilesWithoutRevision_)
                return;
            hasHandledInitialFilesWithoutRevision_ = true;
        } else {
            if (lastHandledInitialRevision_ == revision)
                return;
            lastHandledInitialRevision_ = revision;
        }
        tab_ = Tab::explorer;
        explorerRoot_ = *folder;
        // Comes after the tab and root are set, since it reads both to choose the volume.
        refreshVolumeSpace();
        startExplorerScan();
        return;
    }
    // Reached only when no folder was handed over.
    if (tab_ == Tab::runningApps && services_.refreshRunningApps)
        services_.refreshRunningApps();
}

// Gives up the results that a new scan can bring back. The tab, explorer root, volume figures and
// status line are kept.
void FreeUpSpaceStore::handleMemoryPurge(const PurgeLevel& level)
{
    // A scan or cleaning in progress still needs this state, so the purge is skipped then.
    if (!level.isAggressive() || isBusy())
        return;
    // isBusy() does not count a drill, so one may be running here. Its result would otherwise be
    // appended to the emptied path.
    cancelDrill();
    diskScan_.reset();
    pathStack_.clear();
    findings_.clear();
    selectedCategoryIDs_.clear();
    expandedCategoryIDs_.clear();
    excludedItemURLs_.clear();
    Q_EMIT changed();
}

// Shows the toast in every case, but offers "View Results" only to a user who is not already
// looking at them.
void FreeUpSpaceStore::showCompletionToast(const QString& title, const QString& subtitle, const QString& symbol,
                                           Tab target)
{
    const bool active = services_.isApplicationActive
                            ? services_.isApplicationActive()
                            : QGuiApplication::applicationState() == Qt::ApplicationActive;
    const SidebarSelection selection = services_.navigation.selection();
    // All of it must hold: the application is active, this tool is selected and the target tab is
    // open. With the tool open on another tab the button still appears.
    const bool looking = active && selection.kind == SidebarSelection::Kind::tool
        && selection.toolID == ToolID::freeUpSpace && tab_ == target;
    StudioToastOptions options;
    options.duration = 6;
    if (!looking)
        options.actionTitle = text("View Results");
    options.activatesOnAction = true;
    QPointer<FreeUpSpaceStore> weak(this);
    // Kept apart from the store so that the toast can still open the tool after the store is gone.
    AppNavigation* navigation = &services_.navigation;
    options.onAction = [weak, navigation, target] {
        if (weak)
            weak->revealTab(target);
        else
            navigation->openTool(ToolID::freeUpSpace, {}, std::nullopt);
    };
    services_.toasts.show(title, subtitle, symbol, theme_, options);
}

void FreeUpSpaceStore::revealTab(Tab tab)
{
    // The tab is chosen before navigating, so the tool opens with the results already selected.
    setTab(tab);
    services_.navigation.openTool(ToolID::freeUpSpace, {}, std::nullopt);
}
