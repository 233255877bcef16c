// The remember prompt after a placement: which one, its texts, its two buttons.
#include "tools/windows/WindowManager.h"

#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/windows/ScreenGeometryCache.h"
#include "tools/windows/WindowGeometry.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {

// Anything other than multiDisplay reads as a single display.
QString setupText(WindowDisplayContext context)
{
    return localized(context == WindowDisplayContext::multiDisplay ? BRIMORA_TEXT("External Display")
                                                                   : BRIMORA_TEXT("Single Display"));
}

WindowManager::Toast savedToast(const WindowManager::PromptContent& content, QScreen* screen)
{
    WindowManager::Toast toast{formatText(localized(BRIMORA_TEXT("Saved %@ → %@")),
                                          {content.rule.appName, content.actionTitle}),
                               localized(BRIMORA_TEXT("Auto-applies next time this app opens.")),
                               QStringLiteral("bookmark.fill"),
                               {}};
    toast.options.duration = 2.3;
    toast.options.screen = screen;
    return toast;
}

} // namespace

// False when the identifier is missing or the program has no desktop file name, so two absent
// names never count as a match.
bool WindowManager::isOwnBundleID(const std::optional<QString>& bundleID) const
{
    const QString own = QGuiApplication::desktopFileName();
    return bundleID && !own.isEmpty() && *bundleID == own;
}

bool WindowManager::isMultiDisplay() const
{
    return WindowDisplayContexts::forScreenCount(ScreenGeometryCache::shared().current().screensWithIDs.size())
           == WindowDisplayContext::multiDisplay;
}

// Stores the rule and announces it. The rules signal is sent on every call, the muted signal only
// if the store's muted list changed size.
void WindowManager::upsertRule(const AppWindowRule& rule)
{
    // Saving a rule un-silences its application.
    const qsizetype muted = memoryStore_.mutedApps().size();
    // The size has to be taken before this call. Comparing it afterwards is how the method learns
    // that the application was taken off the muted list.
    memoryStore_.upsert(rule);
    Q_EMIT rememberedRulesChanged();
    if (memoryStore_.mutedApps().size() != muted)
        Q_EMIT mutedPromptAppsChanged();
}

void WindowManager::removeRememberedRule(const QString& ruleID)
{
    // The signal depends on the store's result, so listeners are not woken when the store reports
    // no change.
    if (memoryStore_.removeRule(ruleID))
        Q_EMIT rememberedRulesChanged();
}

void WindowManager::unmutePromptApp(const QString& bundleID)
{
    if (memoryStore_.unmute(bundleID))
        Q_EMIT mutedPromptAppsChanged();
}

// Turns a finished placement into a candidate rule, lets the memory store decide whether to ask,
// and shows the matching toast. Nothing is saved here: the rule is stored only when the toast's
// action reaches acceptPrompt.
void WindowManager::considerRememberPrompt(qint32 pid, WindowAction action, std::optional<int> fractionIndex,
                                           const QRectF& targetFrame)
{
    // Both preferences must be on and the action must be one that can be remembered; otherwise no
    // application or screen is looked up.
    if (!preferences_.autoRestoreAppPositionsEnabled() || !preferences_.rememberPromptEnabled()
        || !WindowActions::rememberableActions().contains(action))
        return;
    const auto app = workspace_.runningApplication(pid);
    // Our own program is refused by the store's decision.
    if (!app || !app->bundleIdentifier || app->bundleIdentifier->isEmpty())
        return;

    // The list is kept for the whole method, and visible is filled in the same order, so best is a
    // valid index into both.
    const auto screens = ScreenGeometryCache::shared().current().screensWithIDs;
    QList<QRectF> visible;
    for (const auto& s : screens)
        visible.append(s.visibleArea);
    const int best = screenIndexByOverlap(visible, targetFrame);

    AppWindowRule candidate;
    candidate.bundleID = *app->bundleIdentifier;
    // Falls back to the bundle identifier, so the prompt's text always has something to call the
    // application.
    candidate.appName = app->localizedName.isEmpty() ? *app->bundleIdentifier : app->localizedName;
    candidate.action = action;
    candidate.fractionIndex = fractionIndex;
    candidate.displayContext = WindowDisplayContexts::forScreenCount(screens.size());
    // With no matching screen the index is negative, and the candidate's preferred display fields
    // keep their defaults.
    if (best >= 0) {
        candidate.preferredDisplayID = screens[best].id;
        candidate.preferredScreenIndex = best;
    }
    candidate.updatedAt = secondsSince2001Now();

    const QString own = QGuiApplication::desktopFileName();
    // An empty desktop file name is passed as no value, so the store is not given an empty string
    // as our own identifier.
    const auto decision =
        memoryStore_.promptDecision(candidate, own.isEmpty() ? std::nullopt : std::optional(own));
    const auto content = promptContent(decision, WindowActions::localizedTitle(action, fractionIndex));
    if (!content || !env_.showToast)
        return;
    // The centre of the visible area identifies the QScreen, as the cache's entries are not looked
    // up by pointer. screenAt returns null if no screen contains that point, so the toast can be
    // left without a screen.
    QScreen* screen = best >= 0 ? QGuiApplication::screenAt(visible[best].center().toPoint()) : nullptr;

    Toast toast{content->title, content->subtitle, content->symbol, {}};
    toast.options.duration = content->duration;
    toast.options.screen = screen;
    // The placed application stays in front.
    toast.options.activatesOnAction = false;
    toast.options.actionTitle = content->buttonTitle;
    toast.options.secondaryActionTitle = localized(BRIMORA_TEXT("Don't Ask Again"));
    // A screen can be unplugged while the toast is still up; the QPointer then turns null instead
    // of dangling.
    const QPointer<QScreen> target(screen);
    // The button may be pressed long after this method has returned, so the callback owns a copy
    // of the content and refers to the manager through a QPointer.
    toast.options.onAction = [self = QPointer(this), content = *content, target, show = env_.showToast] {
        if (self)
            self->acceptPrompt(content, target);
        else
            show(savedToast(content, target));
    };
    // If the manager is gone by then, the press has no effect.
    toast.options.onSecondaryAction = [self = QPointer(this), content = *content] {
        if (self)
            self->muteFromPrompt(content);
    };
    env_.showToast(toast);
}

// Maps the store's decision to the prompt's texts, symbol, button and duration. Gives nothing when
// there is no reason to ask or the decision carries no candidate.
std::optional<WindowManager::PromptContent> WindowManager::promptContent(const WindowMemoryPromptDecision& decision,
                                                                         const QString& actionTitle)
{
    using Kind = WindowMemoryPromptDecision::Kind;
    if (decision.kind == Kind::none || !decision.candidate)
        return std::nullopt;
    const AppWindowRule& rule = *decision.candidate;
    // Starts from the values two of the three prompts share, the Remember button and a duration of
    // 5; the update prompt below replaces both.
    PromptContent content{rule, {}, {}, {}, localized(BRIMORA_TEXT("Remember")), 5, actionTitle};
    switch (decision.kind) {
    case Kind::promptRemember:
        content.title = formatText(localized(BRIMORA_TEXT("Remember %@ → %@?")), {rule.appName, actionTitle});
        content.subtitle = localized(BRIMORA_TEXT("Automatically place here next time this app opens."));
        content.symbol = QStringLiteral("bookmark");
        break;
    case Kind::promptSaveContext:
        // The title names the display setup, since that is what sets this prompt apart. For an
        // application called Notes in a multi-display context it reads "Remember Notes (External
        // Display)?" in English.
        content.title =
            formatText(localized(BRIMORA_TEXT("Remember %@ (%@)?")), {rule.appName, setupText(rule.displayContext)});
        content.subtitle = formatText(localized(BRIMORA_TEXT("Save %@ for this display setup.")), {actionTitle});
        content.symbol = rule.displayContext == WindowDisplayContext::multiDisplay ? QStringLiteral("display.2")
                                                                                  : QStringLiteral("laptopcomputer");
        break;
    case Kind::promptUpdate:
        content.title = formatText(localized(BRIMORA_TEXT("Update %@ position?")), {rule.appName});
        content.subtitle = formatText(localized(BRIMORA_TEXT("New layout: %@")), {actionTitle});
        content.symbol = QStringLiteral("arrow.triangle.2.circlepath");
        content.buttonTitle = localized(BRIMORA_TEXT("Update"));
        content.duration = 4.5;
        break;
    // Already returned above; the case keeps the switch complete over the enum.
    case Kind::none: break;
    }
    return content;
}

void WindowManager::acceptPrompt(const PromptContent& content, QScreen* screen)
{
    // The rule is stored before the confirmation is shown. Going through upsertRule also sends the
    // change signals.
    upsertRule(content.rule);
    if (env_.showToast)
        env_.showToast(savedToast(content, screen));
}

void WindowManager::muteFromPrompt(const PromptContent& content)
{
    // Only the application is muted, by its identifier; the proposed rule is dropped. The name is
    // handed over along with the identifier.
    if (memoryStore_.mute(content.rule.bundleID, content.rule.appName))
        Q_EMIT mutedPromptAppsChanged();
}
