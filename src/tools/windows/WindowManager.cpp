/*
 * Moves and resizes other programs' windows on request. A hot key or the tool page leads to
 * perform(), which picks a process, reads its focused window, computes a target and writes it; a
 * finished drag comes in through applySnap() with its target already known. Both paths share the
 * restore memory, the fraction cycle and the remember prompt. Workspace notices run alongside and
 * maintain the previous application, which the tool page acts on, and the marks that let a
 * remembered place be applied when a program comes back to the front. start() must run once before
 * hot keys and drag snapping work.
 */
#include "tools/windows/WindowManager.h"

#include "framework/PermissionProbe.h"
#include "platform/HostClock.h"
#include "platform/SettingsStore.h"
#include "platform/Workspace.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/ToolTheme.h"
#include "tools/windows/ScreenGeometryCache.h"
#include "tools/windows/WindowGeometry.h"
#include "tools/windows/WindowListSnapshotCache.h"
#include "ui/permissions/PermissionBanner.h"
#include "ui/permissions/PermissionRequests.h"
#include "ui/toast/StudioToastController.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The settings key under which memoryStore_ is built in the constructor.
const QString keyAppMemory = QStringLiteral("windows.appMemory.v1");

const QString toolSymbol = QStringLiteral("rectangle.split.2x2");
// A window this close to its target already sits there.
constexpr double placedTolerance = 2;
// A window moved further than this from where it was put is not restored.
constexpr double restoreTolerance = 24;
// A snapped window this far from its target was moved back by its program.
constexpr double driftTolerance = 6;
// The wait between the write in applySnap and its single drift check.
constexpr int driftCheckMs = 30;

} // namespace

// Qt reports the process id as 64 bits; the workspace notices and the sets kept here use 32.
qint32 WindowManager::ownPID() { return qint32(QCoreApplication::applicationPid()); }

WindowManager::Environment WindowManager::Environment::system()
{
    Environment env;
    env.clock = &hostSeconds;
    // Asked anew on every call, so access granted while the program runs counts from the next
    // action on.
    env.isTrusted = [] { return permissionStatus(Permission::accessibility) == PermissionStatus::granted; };
    env.showToast = [](const Toast& toast) {
        StudioToastController::shared().show(
            toast.title, toast.subtitle.isEmpty() ? std::nullopt : std::optional(toast.subtitle), toast.symbol,
            ToolTheme::forKey(ToolThemeKey::windowManager), toast.options);
    };
    env.dragSnap = WindowDragSnapController::Environment::system();
    env.easyMove = EasyMoveResizeController::Environment::system();
    env.dockDoubleClick = DockDoubleClickController::Environment::system();
    return env;
}

// Members are built in the order the header declares them: preferences_ has to stay ahead of
// hotKeys_, which is given a reference to it, and env_ ahead of the controllers made from its
// parts.
WindowManager::WindowManager(SettingsStore& settings, GlobalHotKeyRegistry& hotKeys, Workspace& workspace,
                             Environment environment, QObject* parent)
    : QObject(parent), workspace_(workspace), env_(std::move(environment)), preferences_(settings),
      hotKeys_(settings, hotKeys, preferences_, [this](WindowAction action) { handleHotKey(action); }),
      memoryStore_(settings, keyAppMemory)
{
    dragSnapController_ = std::make_unique<WindowDragSnapController>(env_.dragSnap);
    dockDoubleClickController_ = std::make_unique<DockDoubleClickController>(env_.dockDoubleClick);
    easyMoveResizeController_ = std::make_unique<EasyMoveResizeController>(env_.easyMove);
    // The drag snapping sees raw presses, a gesture's among them: one gesture
    // must not snap or preview twice.
    connect(easyMoveResizeController_.get(), &EasyMoveResizeController::gestureActiveChanged, this,
            [this](bool active) { dragSnapController_->setSuppressed(active); });
    // Runs when the switch goes off as well as on, and also when a setter is called with the value
    // it already had.
    connect(&preferences_, &WindowManagerPreferences::shortcutsEnabledChanged, &hotKeys_,
            &WindowHotKeys::registerHotKeys);
    connect(&preferences_, &WindowManagerPreferences::dragSnapEnabledChanged, this,
            &WindowManager::applyDragSnapSetting);
    connect(&preferences_, &WindowManagerPreferences::easyMoveResizeEnabledChanged, this,
            &WindowManager::syncEasyMoveResize);
    connect(&preferences_, &WindowManagerPreferences::easyMoveModifierPresetChanged, this,
            &WindowManager::syncEasyMoveResize);
    connect(&preferences_, &WindowManagerPreferences::autoRestoreAppPositionsEnabledChanged, this,
            &WindowManager::refreshRememberedState);
    // Whoever is in front at construction becomes the first target, so the tool page can act
    // before any switch of applications. No signal is sent, since nobody can be connected yet.
    if (const auto front = workspace_.frontmostApplicationPID(); front && *front != ownPID()) {
        previousAppPID_ = *front;
        if (const auto app = workspace_.runningApplication(*front))
            previousAppName_ = app->localizedName;
    }
    // Unlike previousAppPID_ this may be our own process: it records who is in front, so that the
    // next activation can tell who left.
    activePID_ = workspace_.frontmostApplicationPID();
    connect(&workspace_, &Workspace::applicationDidActivate, this, &WindowManager::appDidActivate);
    connect(&workspace_, &Workspace::applicationDidLaunch, this, &WindowManager::appDidLaunch);
    connect(&workspace_, &Workspace::applicationDidTerminate, this, &WindowManager::appDidTerminate);
    // Without a GUI application object the cast gives null and this notice is left out.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                appDidBecomeActive();
        });
    }
    connect(this, &WindowManager::rememberedRulesChanged, this, &WindowManager::refreshRememberedState);
}

WindowManager::~WindowManager() = default;

WindowManager& WindowManager::shared()
{
    // Built on the first call and owned by qApp, which deletes it. The application object must
    // therefore exist before that call, and the reference must not be used after it is gone.
    static WindowManager* manager =
        new WindowManager(SettingsStore::shared(), GlobalHotKeyRegistry::shared(), Workspace::shared(),
                          Environment::system(), qApp);
    return *manager;
}

void WindowManager::start()
{
    hotKeys_.registerHotKeys();
    applyDragSnapSetting();
    syncEasyMoveResize();
    // Set before the controller is enabled below, so that the first double click already finds its
    // receiver.
    dockDoubleClickController_->onDockAppDoubleClick = [self = QPointer(this)](const QString& bundleID,
                                                                             const std::optional<QString>& title) {
        if (self)
            self->handleDockDoubleClick(bundleID, title);
    };
    dockDoubleClickController_->setEnabled(dockDoubleClickEnabled());
    // A banner that finds access granted brings the presses back at once.
    PermissionBanner::setAccessibilityRefreshHook(PermissionBanner::AccessibilityDependent::moveAndResize, this,
                                                  [this] { easyMoveResizeController_->refreshActivation(); });
    seedWindowlessRulePIDs();
}

void WindowManager::syncEasyMoveResize()
{
    // All three settings are copied before refreshActivation(), which then decides on the new
    // values together instead of a mix of old and new.
    EasyMoveResizeController& c = *easyMoveResizeController_;
    c.modifierPreset = preferences_.easyMoveModifierPreset();
    c.snapEnabled = preferences_.dragSnapEnabled();
    c.isEnabledSetting = preferences_.easyMoveResizeEnabled();
    c.refreshActivation();
}

void WindowManager::appDidBecomeActive()
{
    // Queued, so the refresh runs from the event loop after the state change has been delivered;
    // it is dropped if the manager is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { easyMoveResizeController_->refreshActivation(); }, Qt::QueuedConnection);
}

void WindowManager::refreshRememberedState() { dockDoubleClickController_->setEnabled(dockDoubleClickEnabled()); }

void WindowManager::applyDragSnapSetting()
{
    // The easy move snaps by the same switch as the ordinary drag, so both controllers are told
    // here.
    easyMoveResizeController_->snapEnabled = preferences_.dragSnapEnabled();
    if (preferences_.dragSnapEnabled()) {
        dragSnapController_->start();
    } else {
        dragSnapController_->stop();
        dragSnapController_->resetDrag(true, false);
    }
}

void WindowManager::handleHotKey(WindowAction action)
{
    // The key's delivery returns before any window is touched. perform() looks up the frontmost
    // application when it runs, not when the key was pressed.
    QMetaObject::invokeMethod(
        this, [this, action] { perform(action, false); }, Qt::QueuedConnection);
}

void WindowManager::applySnap(const ManagedWindow& window, std::optional<qint32> pid, WindowAction action,
                              const QRectF& startFrame, const QRectF& targetFrame)
{
    // A pid is optional here: without one the window is still placed and can be restored, but no
    // pending placement is dropped and no prompt considered.
    if (pid)
        dropPendingPlacement(*pid);
    // A snap ends the fraction cycle, so the next hot key does not continue from an earlier press.
    lastCycle_.reset();
    restoreMemory_.remember(window, startFrame, targetFrame);
    window.setFrame(targetFrame, std::nullopt);
    // The lambda copies window and targetFrame, because the caller's references may be gone when
    // the timer fires.
    QTimer::singleShot(driftCheckMs, this, [this, window, targetFrame] { reapplyFrameIfDrifted(window, targetFrame); });
    // A snap has no place in the cycle: a fractional action is reported with index 0, any other
    // with none.
    if (pid)
        considerRememberPrompt(*pid, action, WindowActions::isFractional(action) ? std::optional(0) : std::nullopt,
                               targetFrame);
}

void WindowManager::reapplyFrameIfDrifted(const ManagedWindow& window, const QRectF& frame)
{
    // A frame that cannot be read means no second write. The comparison is strict: a largest
    // difference of 6 is left alone, 7 is written again. applySnap asks only once, so a program
    // that moves its window back a second time keeps it there.
    const auto current = readFrame(window);
    if (current && largestDifference(*current, frame) > driftTolerance)
        window.setFrame(frame, current);
}

void WindowManager::openAccessibilitySettings() { PermissionRequests::openSystemSettings(Permission::accessibility); }

void WindowManager::show(const QString& title, const QString& subtitle, const QString& symbol, double duration,
                         QScreen* screen)
{
    // Calling an empty std::function throws, so an environment without toasts has to be caught
    // first.
    if (!env_.showToast)
        return;
    Toast toast{title, subtitle, symbol, {}};
    toast.options.duration = duration;
    toast.options.screen = screen;
    env_.showToast(toast);
}

void WindowManager::showFailure(bool fromToolPage, const QString& title, const QString& subtitle, double duration)
{
    // The texts arrive untranslated and are translated here, while show() expects them ready for
    // display.
    if (fromToolPage)
        show(localized(title), localized(subtitle), toolSymbol, duration);
}

void WindowManager::showPermissionToast()
{
    if (!env_.showToast)
        return;
    // Built by hand instead of through show(), which has no way to pass an action button.
    Toast toast{localized(BRIMORA_TEXT("Window control unavailable")),
                localized(BRIMORA_TEXT("Brimora can resize and move windows only on an X11 desktop whose window "
                                       "manager supports EWMH.")),
                QStringLiteral("lock.shield"),
                {}};
    toast.options.duration = 4.5;
    toast.options.actionTitle = localized(BRIMORA_TEXT("How to Enable"));
    // The toast may outlive the manager; the guarded pointer then turns a click into nothing.
    toast.options.onAction = [self = QPointer(this)] {
        if (self)
            self->openAccessibilitySettings();
    };
    env_.showToast(toast);
}

void WindowManager::perform(WindowAction action, bool fromToolPage)
{
    if (!env_.isTrusted()) {
        if (fromToolPage)
            showPermissionToast();
        return;
    }
    std::optional<qint32> pid;
    if (fromToolPage) {
        // While the tool page is in use our own program is normally in front, so the target is the
        // last other application that was active.
        pid = previousAppPID_;
        if (!pid) {
            showFailure(true, BRIMORA_TEXT("No previous app window found"),
                        BRIMORA_TEXT("Switch to another app once or focus a resizable window first."), 3);
            return;
        }
    } else {
        pid = workspace_.frontmostApplicationPID();
        if (!pid)
            pid = previousAppPID_;
        if (!pid)
            return;
    }
    // Done before the window is looked up, so even an action that fails below cancels the
    // automatic placement.
    dropPendingPlacement(*pid);
    const QString cannotAccess = BRIMORA_TEXT("Could not access target window");
    const QString cannotAccessWhy = BRIMORA_TEXT("Full-screen, minimized, or system windows cannot be resized.");
    const auto window = ManagedWindow::focusedWindow(*pid);
    if (!window) {
        showFailure(fromToolPage, cannotAccess, cannotAccessWhy, 3);
        return;
    }
    const WindowFrameState state = window->readFrameAndState(false);
    if (state.isFullScreen || state.isMinimized || !state.frame) {
        showFailure(fromToolPage, cannotAccess, cannotAccessWhy, 3);
        return;
    }
    const QRectF current = *state.frame;
    const QList<QRectF> screens = ScreenGeometryCache::shared().current().visibleAreas;
    // Restore leaves here: it neither advances the cycle nor leads to a remember prompt.
    if (action == WindowAction::restore) {
        restore(*window, current, screens, fromToolPage);
        return;
    }
    // Read once, so that choosing the cycle step and recording it use the same moment.
    const double now = env_.clock();
    const auto target = WindowActions::targetFrame(action, screens,
                                                   WindowActionCycle::cycleIndex(lastCycle_, *window, action, now),
                                                   current);
    if (!target)
        return;
    // Recorded even when the window already sits at the target and is not moved, so a repeated
    // press can still go on to the next fraction.
    lastCycle_ = WindowActionCycle::after(*target, *window, action, now);
    // A largest difference of 2 counts as placed, 3 is moved. Skipping the write also skips
    // remember(), so a window already in place is not recorded with its target as the frame to
    // restore.
    if (largestDifference(target->frame, current) > placedTolerance) {
        restoreMemory_.remember(*window, current, target->frame);
        window->setFrame(target->frame, current);
    }
    // Also reached when nothing had to move: a window already in place can still be worth
    // remembering.
    considerRememberPrompt(*pid, action, target->resetsCycle ? std::nullopt : std::optional(target->fractionIndex),
                           target->frame);
}

void WindowManager::restore(const ManagedWindow& window, const QRectF& current, const QList<QRectF>& screens,
                            bool fromToolPage)
{
    // Cleared first, so the cycle ends even when there turns out to be nothing to restore.
    lastCycle_.reset();
    const auto original = restoreMemory_.takeOriginal(window, current, restoreTolerance);
    if (!original) {
        showFailure(fromToolPage, BRIMORA_TEXT("Nothing to restore"),
                    BRIMORA_TEXT("Move or snap this window first, or it was already resized manually."), 2.5);
        return;
    }
    // The screens may have changed since the frame was remembered, so it is fitted into the
    // visible area chosen by overlap. With no areas known there is nothing to index and the frame
    // is used as it is.
    QRectF frame = *original;
    if (!screens.isEmpty())
        frame = clampRect(frame, screens[screenIndexByOverlap(screens, frame)]);
    window.setFrame(frame, current);
}

void WindowManager::appDidActivate(qint32 pid)
{
    WindowListSnapshotCache::shared().invalidate();
    // The workspace tells only who came to the front; whoever was there before
    // has just left it.
    const auto previous = std::exchange(activePID_, pid);
    // A repeated notice for the same process is not a departure. The departure is handled before
    // the marks below are read.
    if (previous && *previous != pid)
        appDidDeactivate(*previous);
    // Our own activation leaves previousAppPID_ alone. If process 10 is in front and we come
    // forward, 10 is treated as having left but stays the tool page's target.
    if (pid == ownPID())
        return;
    previousAppPID_ = pid;
    const auto app = workspace_.runningApplication(pid);
    const std::optional<QString> name = app ? std::optional(app->localizedName) : std::nullopt;
    if (name != previousAppName_) {
        previousAppName_ = name;
        Q_EMIT previousAppNameChanged();
    }
    // Two separate calls on purpose: joined by || the second would be skipped when the first
    // succeeds, and its mark would linger. Both marks are used up even if a check below refuses
    // the placement.
    const bool windowless = windowlessRulePIDs_.remove(pid);
    const bool edited = pendingRuleUpdatePIDs_.remove(pid);
    if (!windowless && !edited)
        return;
    if (!preferences_.autoRestoreAppPositionsEnabled() || !env_.isTrusted() || !app || !app->bundleIdentifier
        || isOwnBundleID(app->bundleIdentifier))
        return;
    if (memoryStore_.rule(*app->bundleIdentifier, isMultiDisplay()))
        scheduleAutoApply(pid, *app->bundleIdentifier);
}

void WindowManager::appDidLaunch(qint32 pid)
{
    WindowListSnapshotCache::shared().invalidate();
    // A new notice for the same process replaces the earlier token. Counting up before use means
    // no launch ever gets token 0.
    launchChecks_.insert(pid, ++nextLaunchCheckToken_);
    checkLaunched(pid, 0);
}

void WindowManager::appDidDeactivate(qint32 pid)
{
    // Forces the look below to capture the windows afresh instead of reusing a list taken before
    // the switch.
    WindowListSnapshotCache::shared().invalidate();
    if (pid == ownPID() || !preferences_.autoRestoreAppPositionsEnabled() || memoryStore_.rules().isEmpty()
        || !env_.isTrusted())
        return;
    const auto app = workspace_.runningApplication(pid);
    if (!app || !isEligible(*app) || !memoryStore_.hasRule(*app->bundleIdentifier))
        return;
    // A process that leaves without a window on screen is marked, and its next activation may
    // place the window it opens then. One that has a window loses the mark.
    if (WindowListSnapshotCache::shared().current().onScreenPIDs.contains(pid))
        windowlessRulePIDs_.remove(pid);
    else
        windowlessRulePIDs_.insert(pid);
}

void WindowManager::appDidTerminate(qint32 pid)
{
    WindowListSnapshotCache::shared().invalidate();
    // Otherwise the next activation would report the ended process as the one that just left.
    if (activePID_ == pid)
        activePID_.reset();
    // The page stops naming an application that is gone. Its process stays the
    // target, so an action on it says the window cannot be reached.
    if (previousAppPID_ == pid && previousAppName_) {
        previousAppName_.reset();
        Q_EMIT previousAppNameChanged();
    }
    dropPendingPlacement(pid);
}
