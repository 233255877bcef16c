#include "tools/clipboard/ClipboardManager.h"

#include "framework/ApplicationDataFolder.h"
#include "platform/FloatingPanelSystem.h"
#include "platform/SystemClipboard.h"
#include "platform/SettingsStore.h"
#include "platform/Workspace.h"
#include "imaging/CaptureMimeData.h"
#include "platform/SyntheticInput.h"
#include "services/futures/WhenShared.h"
#include "services/hotkeys/GlobalHotKey.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "tools/clipboard/ClipboardFolders.h"
#include "tools/clipboard/ClipboardFloatingPanel.h"
#include "tools/clipboard/ClipboardHistoryFile.h"
#include "tools/clipboard/ClipboardSmartAnalysis.h"

#include <QCoreApplication>

#include <chrono>

double clipboardMonotonicSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

ClipboardManager::ClipboardManager(Services services, QObject* parent)
    : QObject(parent), settings_(services.settings), systemClipboard_(services.systemClipboard),
      workspace_(services.workspace), clipboardFolder_(services.clipboardFolder), input_(services.input),
      purgeCenter_(services.purgeCenter), loadHold_(std::move(services.loadHold)),
      monotonicSeconds_(std::move(services.monotonicSeconds))
{
    saveQueue_.setMaxThreadCount(1);
    saveQueue_.setExpiryTimeout(-1);
    persistTimer_.setSingleShot(true);
    persistTimer_.setInterval(saveDelayMs);
    connect(&persistTimer_, &QTimer::timeout, this, &ClipboardManager::persistNow);

    lastChangeCount_ = systemClipboard_.changeCount();

    if (auto rules = ClipboardHistoryFile::decodeIgnoredApps(settings_.dataValue(ignoredAppsKey)))
        customIgnoredApps_ = std::move(*rules);
    shortcut_ = storedShortcut(shortcutDataKey, shortcutRemovedKey, defaultShortcut);
    plainTextPasteShortcut_ =
        storedShortcut(plainTextShortcutDataKey, plainTextShortcutRemovedKey, defaultPlainTextShortcut);
    autoCleanTrackingLinks_ = settings_.boolValue(autoCleanTrackingLinksKey, true);

    loadHistory();

    const qint32 ownPID = qint32(QCoreApplication::applicationPid());
    frontPID_ = workspace_.frontmostApplicationPID();
    if (frontPID_) {
        if (auto app = workspace_.runningApplication(*frontPID_))
            frontBundleID_ = app->bundleIdentifier;
        if (*frontPID_ != ownPID)
            rememberExternalApp(*frontPID_);
    }
    connect(&workspace_, &Workspace::applicationDidActivate, this, &ClipboardManager::frontmostDidChange);

    if (services.purgeCenter) {
        QPointer<ClipboardManager> self(this);
        services.purgeCenter->setHandler(purgeHandlerName, [self](const PurgeLevel& level) {
            if (self)
                self->handleMemoryPurge(level);
        });
    }
    // A change made just before quitting still reaches the disk.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { saveBeforeQuit(); });
}

ClipboardManager::~ClipboardManager() { saveBeforeQuit(); }

void ClipboardManager::saveBeforeQuit()
{
    finishLoad();
    if (persistTimer_.isActive())
        persistNow();
    saveQueue_.waitForDone();
}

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
        sharedWaiters().made(*sharedManager);
    }
    return *sharedManager;
}

ClipboardManager* ClipboardManager::sharedIfMade() { return sharedManager; }

void ClipboardManager::whenShared(QObject* context, std::function<void(ClipboardManager&)> then)
{
    sharedWaiters().call(sharedManager, context, std::move(then));
}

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

void ClipboardManager::setSearchQuery(const QString& query)
{
    searchQuery_ = query;
    Q_EMIT searchQueryChanged();
}

void ClipboardManager::setActiveFilter(ClipboardFilter filter)
{
    activeFilter_ = filter;
    Q_EMIT activeFilterChanged();
}

void ClipboardManager::setShowSettings(bool show)
{
    showSettings_ = show;
    Q_EMIT showSettingsChanged();
}

void ClipboardManager::setCustomIgnoredApps(QList<IgnoredAppRule> rules)
{
    customIgnoredApps_ = std::move(rules);
    Q_EMIT customIgnoredAppsChanged();
    settings_.setData(ignoredAppsKey, ClipboardHistoryFile::encode(customIgnoredApps_));
}

void ClipboardManager::setAutoCleanTrackingLinks(bool on)
{
    autoCleanTrackingLinks_ = on;
    Q_EMIT autoCleanTrackingLinksChanged();
    settings_.setBool(autoCleanTrackingLinksKey, on);
}

std::optional<KeyCombo> ClipboardManager::storedShortcut(const QString& dataKey, const QString& removedKey,
                                                         KeyCombo fallback) const
{
    if (settings_.boolValue(removedKey, false))
        return std::nullopt;
    const QByteArray data = settings_.dataValue(dataKey);
    if (!data.isEmpty())
        if (auto combo = KeyCombo::fromJson(data))
            return *combo;
    return fallback;
}

void ClipboardManager::persistShortcut(const std::optional<KeyCombo>& combo, const QString& dataKey,
                                       const QString& removedKey)
{
    if (!combo) {
        settings_.setBool(removedKey, true);
        settings_.remove(dataKey);
        return;
    }
    settings_.setBool(removedKey, false);
    settings_.setData(dataKey, combo->toJson());
}

void ClipboardManager::setShortcut(std::optional<KeyCombo> combo)
{
    shortcut_ = combo;
    persistShortcut(combo, shortcutDataKey, shortcutRemovedKey);
    registerHotKey();
}

void ClipboardManager::registerHotKey()
{
    hotKey_.reset();
    shortcutConflict_ = false;
    if (shortcut_) {
        QPointer<ClipboardManager> self(this);
        hotKey_ = GlobalHotKey::create(shortcut_->keyCode, shortcut_->modifiers, [self] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self] {
                    if (self)
                        self->togglePopup();
                },
                Qt::QueuedConnection);
        });
        shortcutConflict_ = !hotKey_;
    }
    Q_EMIT shortcutsChanged();
}

void ClipboardManager::setPlainTextPasteShortcut(std::optional<KeyCombo> combo)
{
    plainTextPasteShortcut_ = combo;
    persistShortcut(combo, plainTextShortcutDataKey, plainTextShortcutRemovedKey);
    registerPlainTextHotKey();
}

void ClipboardManager::registerPlainTextHotKey()
{
    plainTextHotKey_.reset();
    plainTextShortcutConflict_ = false;
    if (plainTextPasteShortcut_) {
        QPointer<ClipboardManager> self(this);
        plainTextHotKey_ = GlobalHotKey::create(plainTextPasteShortcut_->keyCode, plainTextPasteShortcut_->modifiers, [self] {
            // After the press that fired it has been handled, as a task would.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self] {
                    if (self)
                        self->pastePlainTextFromClipboard();
                },
                Qt::QueuedConnection);
        });
        plainTextShortcutConflict_ = !plainTextHotKey_;
    }
    Q_EMIT shortcutsChanged();
}

void ClipboardManager::restoreDefaultShortcuts()
{
    settings_.setBool(shortcutRemovedKey, false);
    setShortcut(defaultShortcut);
    settings_.setBool(plainTextShortcutRemovedKey, false);
    setPlainTextPasteShortcut(defaultPlainTextShortcut);
}

void ClipboardManager::start()
{
    if (!started_) {
        started_ = true;
        registerHotKey();
        registerPlainTextHotKey();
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
    const std::optional<QString> previousBundleID = frontBundleID_;
    frontPID_ = pid;
    frontBundleID_.reset();
    if (auto app = workspace_.runningApplication(pid))
        frontBundleID_ = app->bundleIdentifier;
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
    checkClipboard(bundleID);
}

void ClipboardManager::handleOwnActivation() { checkClipboard(); }

void ClipboardManager::handleMemoryPurge(const PurgeLevel& level)
{
    smartAnalysisCache().removeAllObjects();
    if (!level.isAggressive())
        return;
    if (floatingPanel_ && !floatingPanel_->isVisible())
        closePopup();
    // The image stays while the clipboard may still ask for it.
    if (activeClipboardProvider_ && systemClipboard_.changeCount() != lastChangeCount_) {
        activeClipboardProvider_->releasePNG();
        activeClipboardProvider_ = nullptr;
    }
}
