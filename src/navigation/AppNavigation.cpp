/*
 * Holds which page is selected, what has been handed to each tool, and whether the main window
 * counts as visible. Files enter through routeFiles, which picks a tool and calls openTool, or
 * else keeps them for the user to choose or sets a feedback message. openTool records the
 * hand-over before it changes the selection and shows the window, so listeners find the files
 * ready. A tool page reads them with handOver and gives them up with forgetInitialFiles. The purge
 * center can drop held files too, and it is told of each selection change.
 */
#include "navigation/AppNavigation.h"

#include "navigation/AppLifecyclePreferences.h"
#include "navigation/FileRouting.h"
#include "navigation/MainWindows.h"
#include "navigation/ToolRegistry.h"
#include "framework/FileURLs.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/purge/MemoryPurgeCenter.h"

AppNavigation::AppNavigation(ToolRegistry& registry, AppLifecyclePreferences& lifecycle, int feedbackClearDelayMs,
                             QObject* parent)
    : QObject(parent), registry_(registry), lifecycle_(lifecycle)
{
    // The window starts hidden only when onboarding is complete and starting minimized is on; a
    // first run shows it even with that preference set.
    isMainWindowVisible_ = !lifecycle_.hasCompletedOnboarding() || !lifecycle_.startMinimizedToMenuBar();

    dropFeedbackClearTimer_.setSingleShot(true);
    dropFeedbackClearTimer_.setInterval(feedbackClearDelayMs);
    connect(&dropFeedbackClearTimer_, &QTimer::timeout, this,
            [this] { clearDropFeedbackAfterDelay(dropFeedbackClearText_); });

    // The signal fires only on a change, so repeats of an equal value never arrive.
    connect(&lifecycle_, &AppLifecyclePreferences::showOnboardingChanged, this, &AppNavigation::modalFlagDidChange);

    attachPurgeCenter(MemoryPurgeCenter::shared());
}

AppNavigation::~AppNavigation() { detachPurgeCenter(); }

void AppNavigation::attachPurgeCenter(MemoryPurgeCenter& center)
{
    // Clears the hook at the previous center first, so that only one center holds callbacks into
    // this object.
    detachPurgeCenter();
    purgeCenter_ = &center;
    // Detaching clears the navigation hook but not this handler, so the guarded pointer makes a
    // call after destruction do nothing.
    center.setHandler(QStringLiteral("appNavigation"), [navigation = QPointer<AppNavigation>(this)](
                                                           const PurgeLevel& level) {
        if (navigation)
            navigation->purgeCachedFiles(level);
    });
    // These callbacks hold a plain this, so the hook has to be cleared before the object goes; the
    // destructor does that.
    center.setNavigationHook(this, {
        .selectedToolID = [this] { return selectedToolID(); },
        .setMainWindowVisible = [this](bool visible) { setMainWindowVisible(visible); },
    });
}

std::optional<QString> AppNavigation::selectedToolID() const
{
    if (selection_.kind != SidebarSelection::Kind::tool)
        return std::nullopt;
    return selection_.toolID;
}

void AppNavigation::detachPurgeCenter()
{
    // The guarded pointer is null if the center was destroyed first, and there is then no hook to
    // clear.
    if (purgeCenter_)
        purgeCenter_->clearNavigationHook(this);
    purgeCenter_ = nullptr;
}

void AppNavigation::purgeCachedFiles(const PurgeLevel& level)
{
    if (level.isAggressive()) {
        // Noted before the clearing, so that the signal is sent only if something was really
        // dropped.
        const bool held = !initialFilesByTool_.isEmpty() || !preferredSubtabByTool_.isEmpty()
            || !initialFilesRevisionByTool_.isEmpty();
        initialFilesByTool_.clear();
        preferredSubtabByTool_.clear();
        initialFilesRevisionByTool_.clear();
        if (held)
            Q_EMIT initialFilesChanged();
        clearPendingDrop();
        return;
    }
    const std::optional<QString>& active = level.activeToolID();
    bool changed = false;
    // keys() returns a copy, so entries can be removed during the loop.
    for (const QString& toolID : initialFilesByTool_.keys()) {
        // An empty optional equals no tool ID, so with no active tool the files of all tools are
        // dropped.
        if (toolID == active)
            continue;
        initialFilesByTool_.remove(toolID);
        initialFilesRevisionByTool_.remove(toolID);
        changed = true;
    }
    // A sub-tab can be held without files, so these keys need a pass of their own.
    for (const QString& toolID : preferredSubtabByTool_.keys()) {
        if (toolID == active)
            continue;
        preferredSubtabByTool_.remove(toolID);
        changed = true;
    }
    if (changed)
        Q_EMIT initialFilesChanged();
}

AppNavigation& AppNavigation::shared()
{
    static auto* navigation = new AppNavigation(ToolRegistry::shared(), AppLifecyclePreferences::shared());
    return *navigation;
}

void AppNavigation::setSelection(const SidebarSelection& selection)
{
    if (selection == selection_)
        return;
    selection_ = selection;
    Q_EMIT selectionChanged();
    // Told last, when selection_ already has its new value; selecting the same page again does not
    // reach the center.
    if (purgeCenter_)
        purgeCenter_->selectionDidChange(selectedToolID());
}

void AppNavigation::forgetInitialFiles(const QString& toolID)
{
    // The sum makes both removals run, where || would skip the second after a hit. The preferred
    // sub-tab is kept.
    const bool removed = initialFilesByTool_.remove(toolID) + initialFilesRevisionByTool_.remove(toolID) > 0;
    if (removed)
        Q_EMIT initialFilesChanged();
}

void AppNavigation::clearPendingDrop()
{
    if (pendingDroppedFiles_.isEmpty() && candidateManifests_.isEmpty())
        return;
    pendingDroppedFiles_.clear();
    candidateManifests_.clear();
    Q_EMIT pendingDropChanged();
}

void AppNavigation::setMainWindowVisible(bool visible)
{
    if (visible == isMainWindowVisible_)
        return;
    isMainWindowVisible_ = visible;
    Q_EMIT mainWindowVisibleChanged(visible);
}

void AppNavigation::setWindowOpener(std::function<void()> opener)
{
    windowOpener_ = std::move(opener);
    // Carries out a showMainWindow request that came before there was an opener. The flag is
    // cleared before the opener runs, so a nested call cannot repeat the request, and an empty
    // opener leaves it waiting.
    if (pendingOpenMainWindow_ && windowOpener_) {
        pendingOpenMainWindow_ = false;
        if (purgeCenter_)
            purgeCenter_->cancelPendingPurges();
        setMainWindowVisible(true);
        windowOpener_();
        activateMainWindow();
    }
}

void AppNavigation::showMainWindow()
{
    if (purgeCenter_)
        purgeCenter_->cancelPendingPurges();
    // The visible flag is set even without an opener, so it can be true while the opening itself
    // is still pending.
    setMainWindowVisible(true);
    if (windowOpener_)
        windowOpener_();
    else
        pendingOpenMainWindow_ = true;
    activateMainWindow();
}

void AppNavigation::openTool(const QString& toolID, const QList<QUrl>& files, const std::optional<QString>& subtab)
{
    if (!files.isEmpty()) {
        initialFilesByTool_.insert(toolID, files);
        // Each hand-over gets a new revision, so handing over the same files twice can still be
        // told apart.
        initialFilesRevisionByTool_.insert(toolID, QUuid::createUuid());
    } else {
        initialFilesByTool_.remove(toolID);
        // A request for a sub-tab alone also counts as a new hand-over and needs its own revision.
        if (subtab)
            initialFilesRevisionByTool_.insert(toolID, QUuid::createUuid());
    }
    if (subtab)
        preferredSubtabByTool_.insert(toolID, *subtab);
    else
        preferredSubtabByTool_.remove(toolID);
    Q_EMIT initialFilesChanged();
    // Opening a tool settles any choice still on offer, so the waiting files and candidates are
    // dropped.
    clearPendingDrop();
    setSelection(SidebarSelection::tool(toolID));
    showMainWindow();
}

AppNavigation::ToolHandOver AppNavigation::handOver(const QString& toolID) const
{
    const auto subtab = preferredSubtabByTool_.constFind(toolID);
    const auto revision = initialFilesRevisionByTool_.constFind(toolID);
    return {initialFilesByTool_.value(toolID),
            subtab != preferredSubtabByTool_.constEnd() ? std::optional(*subtab) : std::nullopt,
            revision != initialFilesRevisionByTool_.constEnd() ? std::optional(*revision) : std::nullopt};
}

// Unlike forgetInitialFiles this also drops the sub-tab and signals even when nothing was held.
// Unlike openTool it does not show the window or touch a pending drop.
void AppNavigation::consumeInitialFiles(const QString& toolID)
{
    initialFilesByTool_.remove(toolID);
    preferredSubtabByTool_.remove(toolID);
    initialFilesRevisionByTool_.remove(toolID);
    Q_EMIT initialFilesChanged();
    setSelection(SidebarSelection::tool(toolID));
}

QList<ToolManifest> AppNavigation::matchingManifests(const QList<QUrl>& files) const
{
    // The leading :: is needed because the member of the same name would hide the free function.
    return ::matchingManifests(registry_.modules(), files);
}

bool AppNavigation::routeFiles(const QList<QUrl>& files, const std::optional<QString>& preferredToolID)
{
    // Checked and typed once; every rule below reads this list.
    const QList<TypedFile> typed = existingTypedFiles(files);
    // The only case that returns false; the feedback message and any pending drop stay as they
    // were.
    if (typed.isEmpty())
        return false;
    dropFeedbackClearTimer_.stop();
    setDropFeedbackMessage(std::nullopt);

    if (preferredToolID) {
        // An ID the registry does not know falls through to the matching below instead of failing.
        if (const auto module = registry_.module(*preferredToolID)) {
            openTool(module->manifest().id, filesToOpen(module->manifest(), typed));
            return true;
        }
    }

    const QList<ToolManifest> matches = ::matchingManifests(registry_.modules(), typed);
    if (matches.size() == 1) {
        openTool(matches.first().id, filesToOpen(matches.first(), typed));
        return true;
    }
    // The page the user has open is the one they mean, when it takes the files.
    if (matches.size() > 1 && isMainWindowVisible_ && selection_.kind == SidebarSelection::Kind::tool) {
        // With two matches and one of their pages open, that tool gets the files directly. If the
        // window is hidden or another page is selected, the choice is offered instead.
        const auto open = std::find_if(matches.cbegin(), matches.cend(),
                                       [&](const ToolManifest& m) { return m.id == selection_.toolID; });
        if (open != matches.cend()) {
            openTool(open->id, filesToOpen(*open, typed));
            return true;
        }
    }
    if (matches.size() > 1) {
        pendingDroppedFiles_ = fileURLs(typed);
        candidateManifests_ = matches;
        Q_EMIT pendingDropChanged();
    } else {
        // Reached only with no match at all; the message names the first file, however many were
        // dropped.
        const QString message = formatText(
            localized(QStringLiteral("Unsupported file: %@ — Drop images, videos, PDFs, or folders.")),
            {typed.first().url.fileName()});
        setDropFeedbackMessage(message);
        // Kept beside the shown message so that the timer can tell whether it is still the one it
        // was started for.
        dropFeedbackClearText_ = message;
        dropFeedbackClearTimer_.start();
    }
    showMainWindow();
    return true;
}

void AppNavigation::clearDropFeedbackMessage()
{
    dropFeedbackClearTimer_.stop();
    setDropFeedbackMessage(std::nullopt);
}

void AppNavigation::clearDropFeedbackAfterDelay(const QString& message)
{
    // Another message may have replaced the timed one in the meantime, and that one is left in
    // place.
    if (dropFeedbackMessage_ == message)
        setDropFeedbackMessage(std::nullopt);
}

void AppNavigation::setDropFeedbackMessage(std::optional<QString> message)
{
    if (message == dropFeedbackMessage_)
        return;
    dropFeedbackMessage_ = std::move(message);
    Q_EMIT dropFeedbackMessageChanged();
}

void AppNavigation::modalFlagDidChange(bool presented)
{
    // Only a presented modal has an effect: closing it does not hide the window, and a window
    // already visible is not raised again.
    if (presented && !isMainWindowVisible_)
        showMainWindow();
}
