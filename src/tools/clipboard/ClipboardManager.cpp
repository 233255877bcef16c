/*
 * Joins the parts of the clipboard tool around one history in memory: storage, ignored
 * applications, shortcuts and popup. The clipboard is checked from several sides, namely a poll
 * timer, switches of the frontmost application and the opening of the popup, all through
 * checkClipboard. Along the way the manager remembers the last frontmost application other than
 * its own process. Construction begins loading the stored history and following application
 * switches, while polling and the hot keys wait for start.
 */
#include "tools/clipboard/ClipboardManager.h"

#include "framework/ApplicationDataFolder.h"
#include "platform/SystemClipboard.h"
#include "platform/SettingsStore.h"
#include "platform/Workspace.h"
#include "imaging/CaptureMimeData.h"
#include "platform/SyntheticInput.h"
#include "services/futures/WhenShared.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "tools/clipboard/ClipboardFolders.h"
#include "tools/clipboard/ClipboardPopupView.h"
#include "tools/clipboard/ClipboardSmartAnalysis.h"

#include <QCoreApplication>

#include <chrono>

// Seconds on a clock that does not jump when the wall time is changed. Its zero point is
// arbitrary, so only differences between two readings mean something.
double clipboardMonotonicSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The storage receives a reference to history_, not a copy, and so reads the history as it stands
// when a save is taken.
ClipboardManager::ClipboardManager(Services services, QObject* parent)
    : QObject(parent), settings_(services.settings), systemClipboard_(services.systemClipboard),
      workspace_(services.workspace),
      storage_({services.clipboardFolder, history_,
                [this](QList<ClipboardEntry> entries) { applyLoadedEntries(std::move(entries)); },
                std::move(services.loadHold)}),
      ignoredApps_(services.settings, services.workspace),
      shortcuts_(services.settings, {[this] { popup_.togglePopup(); }, [this] { pastePlainTextFromClipboard(); }}),
      popup_({[this] { beforePopupShows(); },
              [this](std::function<void()> dismiss) { return new ClipboardPopupView(*this, std::move(dismiss)); }}),
      input_(services.input), purgeCenter_(services.purgeCenter),
      monotonicSeconds_(std::move(services.monotonicSeconds))
{
    lastChangeCount_ = systemClipboard_.changeCount();
    autoCleanTrackingLinks_ = settings_.boolValue(autoCleanTrackingLinksKey, true);

    storage_.loadHistory();

    const qint32 ownPID = qint32(QCoreApplication::applicationPid());
    // The signal connected below reports later switches, so the application already in front has
    // to be looked up here.
    frontPID_ = workspace_.frontmostApplicationPID();
    if (frontPID_) {
        if (auto app = workspace_.runningApplication(*frontPID_))
            frontBundleID_ = app->bundleIdentifier;
        if (*frontPID_ != ownPID)
            rememberExternalApp(*frontPID_);
    }
    connect(&workspace_, &Workspace::applicationDidActivate, this, &ClipboardManager::frontmostDidChange);

    if (services.purgeCenter) {
        // The handler is not tied to this object's lifetime. The QPointer turns null when the
        // manager is destroyed, and a late call then does nothing.
        QPointer<ClipboardManager> self(this);
        services.purgeCenter->setHandler(purgeHandlerName, [self](const PurgeLevel& level) {
            if (self)
                self->handleMemoryPurge(level);
        });
    }
    // A change made just before quitting still reaches the disk.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { storage_.saveBeforeQuit(); });
}

// Covers a manager that goes away without the application quitting. The members are still alive in
// the destructor's body, so the storage can read the history.
ClipboardManager::~ClipboardManager() { storage_.saveBeforeQuit(); }

namespace {
ClipboardManager* sharedManager = nullptr;

WhenShared<ClipboardManager>& sharedWaiters()
{
    static WhenShared<ClipboardManager> waiters;
    return waiters;
}
} // namespace

ClipboardManager& ClipboardManager::shared()
{
    static std::unique_ptr<SyntheticInput> input = SyntheticInput::create();
    if (!sharedManager) {
        sharedManager = new ClipboardManager({SettingsStore::shared(), SystemClipboard::shared(), Workspace::shared(),
                                              &MemoryPurgeCenter::shared(), ClipboardFolders::clipboardFolder(),
                                              input.get()},
                                             QCoreApplication::instance());
        // The waiters are told after sharedManager is set, so one that calls shared() gets this
        // manager instead of making a second.
        sharedWaiters().made(*sharedManager);
    }
    return *sharedManager;
}

ClipboardManager* ClipboardManager::sharedIfMade() { return sharedManager; }

void ClipboardManager::whenShared(QObject* context, std::function<void(ClipboardManager&)> then)
{
    sharedWaiters().call(sharedManager, context, std::move(then));
}

// The start ticks are kept beside the process id because the system reuses ids: a later process
// with the same number has a different start time.
void ClipboardManager::rememberExternalApp(qint32 pid)
{
    lastExternalAppPID_ = pid;
    lastExternalAppStartTicks_ = PasteKeystroke::startTicksOf(pid);
}

void ClipboardManager::setHistory(ClipboardHistory history)
{
    history_ = std::move(history);
    Q_EMIT historyChanged();
}

// Puts stored entries behind those already in memory, which win when an id is in both: with A, B
// in memory and B, C stored, the result is A, B, C.
void ClipboardManager::applyLoadedEntries(QList<ClipboardEntry> entries)
{
    if (history_.entries.isEmpty()) {
        history_.entries = std::move(entries);
    } else {
        const QList<QUuid> ids = history_.entryIDs();
        const QSet<QUuid> present(ids.cbegin(), ids.cend());
        for (ClipboardEntry& entry : entries)
            if (!present.contains(entry.id))
                history_.entries.append(std::move(entry));
    }
    Q_EMIT historyChanged();
}

void ClipboardManager::setAutoCleanTrackingLinks(bool on)
{
    autoCleanTrackingLinks_ = on;
    Q_EMIT autoCleanTrackingLinksChanged();
    settings_.setBool(autoCleanTrackingLinksKey, on);
}

// May be called again. The hot keys and the timer have separate guards, so a new timer can be made
// without registering the keys twice.
void ClipboardManager::start()
{
    if (!started_) {
        started_ = true;
        shortcuts_.registerHotKey();
        shortcuts_.registerPlainTextHotKey();
    }
    if (timer_)
        return;
    timer_ = new QTimer(this);
    timer_->setInterval(pollIntervalMs);
    timer_->setTimerType(Qt::CoarseTimer);
    connect(timer_, &QTimer::timeout, this, [this] { checkClipboard(); });
    timer_->start();
}

void ClipboardManager::frontmostDidChange(qint32 pid)
{
    const qint32 ownPID = qint32(QCoreApplication::applicationPid());
    const std::optional<qint32> previous = frontPID_;
    // Taken from the time that application was in front, since its process may already be gone by
    // now.
    const std::optional<QString> previousBundleID = frontBundleID_;
    frontPID_ = pid;
    frontBundleID_.reset();
    if (auto app = workspace_.runningApplication(pid))
        frontBundleID_ = app->bundleIdentifier;
    // Leaving is handled before arriving: on a switch from process 100 to 200, 100 is passed to
    // handleAppDeactivation first, then 200 to handleAppActivation. A repeated signal for the same
    // process counts as no departure.
    if (previous && *previous != pid && *previous != ownPID)
        handleAppDeactivation(*previous, previousBundleID);
    if (pid == ownPID)
        handleOwnActivation();
    else
        handleAppActivation(pid);
}

void ClipboardManager::handleAppActivation(qint32 pid)
{
    if (pid == qint32(QCoreApplication::applicationPid()))
        return;
    rememberExternalApp(pid);
    checkClipboard();
}

void ClipboardManager::handleAppDeactivation(qint32 pid, const std::optional<QString>& bundleID)
{
    if (pid == qint32(QCoreApplication::applicationPid()))
        return;
    lastDeactivatedBundleID_ = bundleID;
    lastDeactivatedAt_ = monotonicSeconds_();
    // A copy made just before the switch may not have been polled yet, and another application is
    // in front by now, so the id of the one just left is handed over.
    checkClipboard(bundleID);
}

void ClipboardManager::beforePopupShows()
{
    // Picks up a copy made since the last poll before the popup opens.
    checkClipboard();
    if (const auto front = workspace_.frontmostApplicationPID();
        front && *front != qint32(QCoreApplication::applicationPid()))
        rememberExternalApp(*front);
    if (purgeCenter_)
        purgeCenter_->cancelPendingPurges();
}

void ClipboardManager::handleOwnActivation() { checkClipboard(); }

// Drops the analysis cache at each level; the panel and the image are touched only by an
// aggressive purge.
void ClipboardManager::handleMemoryPurge(const PurgeLevel& level)
{
    smartAnalysisCache().removeAllObjects();
    if (!level.isAggressive())
        return;
    // A panel on screen is left alone; one that exists but is hidden is closed.
    if (popup_.floatingPanel() && !popup_.floatingPanel()->isVisible())
        popup_.closePopup();
    // The image stays while the clipboard may still ask for it.
    if (activeClipboardProvider_ && systemClipboard_.changeCount() != lastChangeCount_) {
        // The clipboard's count differs from the recorded one, so its content has changed since.
        // Clearing the pointer keeps a second purge from releasing the image again.
        activeClipboardProvider_->releasePNG();
        activeClipboardProvider_ = nullptr;
    }
}
