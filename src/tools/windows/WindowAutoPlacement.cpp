// Remembered places applied without the user's help: at launch, at the next
// activation of an application that had no window, after an edit, and on request.
#include "tools/windows/WindowManager.h"

#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/windows/ScreenGeometryCache.h"
#include "tools/windows/WindowGeometry.h"
#include "tools/windows/WindowListSnapshotCache.h"

#include <QTimer>

#include <array>

namespace {

constexpr int firstAttemptMs = 200;
// After each failed attempt but the last; eight attempts in all.
constexpr std::array<int, 7> retryDelaysMs{250, 300, 400, 500, 650, 800, 900};
// After the first success, for programs that move their window once more.
constexpr std::array<int, 2> reapplyDelaysMs{350, 500};
// A window this close to its place is left alone.
constexpr double inPlaceTolerance = 6;
// A new window can be listed before its process is known from it, or before
// it has said what it is: a launch that is no eligible application yet is
// looked at again after each of these.
constexpr std::array<int, 4> launchRecheckDelaysMs{100, 250, 500, 1000};

} // namespace

bool WindowManager::isEligible(const WorkspaceApplication& app) const
{
    return app.activationPolicyRaw == WorkspaceApplication::regular && !app.isTerminated && app.pid != ownPID()
           && app.bundleIdentifier && !isOwnBundleID(app.bundleIdentifier);
}

QList<WorkspaceApplication> WindowManager::eligibleApplications(const std::optional<QString>& bundleID)
{
    QList<WorkspaceApplication> apps;
    for (const WorkspaceApplication& app : workspace_.runningApplications()) {
        if (isEligible(app) && (!bundleID || *app.bundleIdentifier == *bundleID))
            apps.append(app);
    }
    return apps;
}

bool WindowManager::isEligibleRunning(qint32 pid)
{
    const auto app = workspace_.runningApplication(pid);
    return app && !app->isTerminated;
}

void WindowManager::checkLaunched(qint32 pid, int attempt)
{
    const auto token = launchChecks_.value(pid);
    // Asking the workspace costs X11 round trips: only when a rule could apply.
    if (!preferences_.autoRestoreAppPositionsEnabled() || memoryStore_.rules().isEmpty() || !env_.isTrusted()
        || pid == ownPID()) {
        launchChecks_.remove(pid);
        return;
    }
    const auto app = workspace_.runningApplication(pid);
    // The workspace may have run events: a newer notice or the end takes over.
    if (launchChecks_.value(pid) != token)
        return;
    if (app && isEligible(*app)) {
        launchChecks_.remove(pid);
        if (memoryStore_.rule(*app->bundleIdentifier, isMultiDisplay()))
            scheduleAutoApply(pid, *app->bundleIdentifier);
        return;
    }
    if ((app && app->isTerminated) || attempt >= int(launchRecheckDelaysMs.size())) {
        launchChecks_.remove(pid);
        return;
    }
    QTimer::singleShot(launchRecheckDelaysMs[size_t(attempt)], this, [this, pid, token, attempt] {
        if (launchChecks_.value(pid) == token)
            checkLaunched(pid, attempt + 1);
    });
}

void WindowManager::dropPendingPlacement(qint32 pid)
{
    launchChecks_.remove(pid);
    pendingAutoApplyTasks_.remove(pid);
    pendingRuleUpdatePIDs_.remove(pid);
    windowlessRulePIDs_.remove(pid);
}

void WindowManager::scheduleAutoApply(qint32 pid, const QString& bundleID)
{
    // A newer schedule replaces the older one: its timers find their token gone.
    const quint64 token = ++nextAutoApplyToken_;
    pendingAutoApplyTasks_.insert(pid, AutoApplyTask{token, bundleID, 0, -1});
    QTimer::singleShot(firstAttemptMs, this, [this, pid, token] { autoApplyStep(pid, token); });
}

void WindowManager::finishAutoApply(qint32 pid, quint64 token)
{
    if (const auto it = pendingAutoApplyTasks_.find(pid); it != pendingAutoApplyTasks_.end() && it->token == token)
        pendingAutoApplyTasks_.erase(it);
}

void WindowManager::autoApplyStep(qint32 pid, quint64 token)
{
    QString bundleID;
    if (const auto it = pendingAutoApplyTasks_.find(pid); it != pendingAutoApplyTasks_.end() && it->token == token)
        bundleID = it->bundleID;
    else
        return; // cancelled
    // The workspace may run events and so change the map: nothing of it is
    // held across these calls.
    if (!preferences_.autoRestoreAppPositionsEnabled() || !env_.isTrusted() || !isEligibleRunning(pid)) {
        finishAutoApply(pid, token);
        return;
    }
    const auto rule = memoryStore_.rule(bundleID, isMultiDisplay());
    if (!rule) {
        finishAutoApply(pid, token);
        return;
    }
    const bool placed = applyRule(*rule, pid);
    const auto task = pendingAutoApplyTasks_.find(pid);
    if (task == pendingAutoApplyTasks_.end() || task->token != token)
        return;
    int delay = -1;
    if (task->reapplied >= 0 || placed) {
        task->reapplied += 1;
        if (task->reapplied < int(reapplyDelaysMs.size()))
            delay = reapplyDelaysMs[task->reapplied];
    } else if (task->attempt < int(retryDelaysMs.size())) {
        delay = retryDelaysMs[task->attempt];
        task->attempt += 1;
    }
    if (delay < 0) {
        finishAutoApply(pid, token);
        return;
    }
    QTimer::singleShot(delay, this, [this, pid, token] { autoApplyStep(pid, token); });
}

bool WindowManager::applyRule(const AppWindowRule& rule, qint32 pid)
{
    const auto placement = ManagedWindow::primaryResizableWindow(pid);
    if (!placement)
        return false;
    QList<RuleScreen> screens;
    for (const auto& s : ScreenGeometryCache::shared().current().screensWithIDs)
        screens.append({s.id, s.visibleArea});
    const auto target = rule.targetFrame(screens, placement->frame);
    if (!target)
        return false;
    if (largestDifference(*target, placement->frame) > inPlaceTolerance) {
        restoreMemory_.remember(placement->window, placement->frame, *target);
        placement->window.setFrame(*target, placement->frame);
    }
    return true;
}

void WindowManager::openAndApplyRule(const AppWindowRule& given, bool userInitiated)
{
    if (!env_.isTrusted()) {
        if (userInitiated)
            showPermissionToast();
        return;
    }
    const AppWindowRule rule = memoryStore_.rule(given.bundleID, isMultiDisplay()).value_or(given);
    const QList<WorkspaceApplication> running = eligibleApplications(rule.bundleID);
    if (running.isEmpty()) {
        // The launch notice schedules the placement once the window is there.
        if (userInitiated)
            workspace_.openApplication(rule.bundleID);
        return;
    }
    const qint32 pid = running.front().pid;
    // X11 has no hidden applications; a minimised window is brought back.
    unminimizeFirstWindow(pid);
    const bool onScreen = WindowListSnapshotCache::shared().current().onScreenPIDs.contains(pid);
    if (!userInitiated) {
        workspace_.activate(pid);
        if (onScreen)
            applyRule(rule, pid);
    } else if (onScreen) {
        workspace_.activate(pid);
        applyRule(rule, pid);
    } else if (!windowsOf(pid).isEmpty() || !workspace_.openApplication(rule.bundleID)) {
        // Launching again would start a second instance of most programs; one
        // that still has a window (minimised, or not mapped yet) is activated.
        workspace_.activate(pid);
    }
    scheduleAutoApply(pid, rule.bundleID);
}

void WindowManager::applyAllSavedLayouts()
{
    if (!env_.isTrusted()) {
        showPermissionToast();
        return;
    }
    const bool multi = isMultiDisplay();
    qint64 count = 0;
    for (const WorkspaceApplication& app : eligibleApplications()) {
        const auto rule = memoryStore_.rule(*app.bundleIdentifier, multi);
        if (rule && applyRule(*rule, app.pid))
            ++count;
    }
    const QString title = count > 0
        ? countText(LocalizationCenter::shared(), BRIMORA_TEXT("Positioned %n app window(s)"), count)
        : localized(BRIMORA_TEXT("No matching app windows open"));
    show(title, localized(BRIMORA_TEXT("Apps open with saved layouts automatically on launch.")),
         QStringLiteral("macwindow.on.rectangle"), 2.6);
}

void WindowManager::updateRuleAction(const QString& ruleID, WindowAction action)
{
    if (!WindowActions::rememberableActions().contains(action))
        return;
    const auto& rules = memoryStore_.rules();
    const auto it = std::find_if(rules.begin(), rules.end(), [&](const AppWindowRule& r) { return r.id() == ruleID; });
    if (it == rules.end())
        return;
    AppWindowRule edited = *it;
    edited.action = action;
    edited.fractionIndex = WindowActions::isFractional(action) ? std::optional(0) : std::nullopt;
    edited.updatedAt = secondsSince2001Now();
    upsertRule(edited);
    applyEditedRuleToRunningApps(edited);
}

void WindowManager::applyEditedRuleToRunningApps(const AppWindowRule& rule)
{
    if (!preferences_.autoRestoreAppPositionsEnabled() || !env_.isTrusted())
        return;
    const auto inForce = memoryStore_.rule(rule.bundleID, isMultiDisplay());
    if (!inForce || inForce->id() != rule.id())
        return;
    const auto onScreen = WindowListSnapshotCache::shared().current().onScreenPIDs;
    for (const WorkspaceApplication& app : eligibleApplications(rule.bundleID)) {
        // Applied at the next activation unless it can be applied now.
        pendingRuleUpdatePIDs_.insert(app.pid);
        if (onScreen.contains(app.pid) && applyRule(*inForce, app.pid))
            pendingRuleUpdatePIDs_.remove(app.pid);
    }
}

void WindowManager::handleDockDoubleClick(const QString& bundleID, const std::optional<QString>& appName)
{
    if (!preferences_.autoRestoreAppPositionsEnabled())
        return;
    if (const auto rule = memoryStore_.rule(std::optional(bundleID), appName, isMultiDisplay()))
        openAndApplyRule(*rule, false);
}

void WindowManager::seedWindowlessRulePIDs()
{
    if (memoryStore_.rules().isEmpty())
        return;
    const auto onScreen = WindowListSnapshotCache::shared().current().onScreenPIDs;
    for (const WorkspaceApplication& app : eligibleApplications()) {
        if (memoryStore_.hasRule(*app.bundleIdentifier) && !onScreen.contains(app.pid))
            windowlessRulePIDs_.insert(app.pid);
    }
}
