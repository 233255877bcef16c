// Protected applications, quitting one application or many, their messages
// and the refreshes that follow.

#include "monitors/RunningAppsManager.h"

#include "framework/ByteCountFormatter.h"
#include "framework/ToolIDs.h"
#include "platform/SettingsStore.h"
#include "platform/Workspace.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/pages/StatusColors.h"
#include "ui/toast/StudioToastController.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

ToolTheme toolTheme() { return ToolTheme::forKey(ToolThemeKey::freeUpSpace); }

// The spared application of mode others: the list's first frontmost one, else
// the last outside application activated.
std::optional<qint32> sparedPID(const QList<RunningAppInfo>& apps, std::optional<qint32> lastExternalAppPID)
{
    for (const RunningAppInfo& app : apps)
        if (app.isFrontmost)
            return app.pid;
    return lastExternalAppPID;
}

} // namespace

bool RunningAppsManager::isProtected(const RunningAppInfo& app) const
{
    // System protection comes with the entry, while protectedKeys_ holds the user's own choices,
    // so removing a key cannot lift system protection.
    return app.isSystemProtected || protectedKeys_.contains(RunningAppsPolicy::protectionKey(app));
}

// Both signals and the save run on every call, even when the key was already in the wanted state.
// A non-empty displayName replaces the stored name, and a missing or empty one leaves it alone. If
// there is no stored name either, the name comes from the loaded list; when that has no match, the
// key stays without a name until refreshProtectedDisplayNames meets the application.
void RunningAppsManager::setProtected(bool isProtected, const QString& key, const std::optional<QString>& displayName)
{
    if (isProtected) {
        protectedKeys_.insert(key);
        if (displayName && !displayName->isEmpty()) {
            protectedDisplayNames_.insert(key, *displayName);
        } else if (!protectedDisplayNames_.contains(key)) {
            for (const RunningAppInfo& app : std::as_const(apps_))
                if (RunningAppsPolicy::protectionKey(app) == key) {
                    protectedDisplayNames_.insert(key, app.name);
                    break;
                }
        }
    } else {
        // The stored name stays, for the protected-apps list of the clean-up tool.
        protectedKeys_.remove(key);
    }
    // The signals go out before the save, so directly connected slots see the new sets in memory
    // while the settings store still holds the old ones.
    Q_EMIT protectedKeysChanged();
    Q_EMIT protectedDisplayNamesChanged();
    persistProtectedApps();
}

void RunningAppsManager::toggleProtected(const RunningAppInfo& app)
{
    // A user key would change nothing for these entries, since isProtected already answers true
    // for them.
    if (app.isSystemProtected)
        return;
    const QString key = RunningAppsPolicy::protectionKey(app);
    setProtected(!protectedKeys_.contains(key), key, app.name);
}

namespace {

// QJsonObject keeps its keys sorted, so equal names give equal bytes whatever the iteration order
// of the hash.
QByteArray namesJson(const QHash<QString, QString>& names)
{
    QJsonObject object;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

void RunningAppsManager::persistProtectedApps()
{
    // The set has no fixed iteration order; sorting makes the stored array the same for the same
    // keys.
    QStringList keys(protectedKeys_.cbegin(), protectedKeys_.cend());
    std::sort(keys.begin(), keys.end());
    services_.defaults.setData(protectedKeysKey,
                               QJsonDocument(QJsonArray::fromStringList(keys)).toJson(QJsonDocument::Compact));
    services_.defaults.setData(protectedNamesKey, namesJson(protectedDisplayNames_));
}

// Brings stored names in line with the given list, so an application that changed its name shows
// the current one. Keys outside protectedKeys_ are skipped, which leaves the names kept after
// unprotecting as they were.
void RunningAppsManager::refreshProtectedDisplayNames(const QList<RunningAppInfo>& apps)
{
    bool changed = false;
    for (const RunningAppInfo& app : apps) {
        const QString key = RunningAppsPolicy::protectionKey(app);
        if (!protectedKeys_.contains(key))
            continue;
        const auto stored = protectedDisplayNames_.constFind(key);
        if (stored == protectedDisplayNames_.cend() || *stored != app.name) {
            protectedDisplayNames_.insert(key, app.name);
            changed = true;
        }
    }
    // With no difference there is neither a write nor a signal, so the method can be called with
    // each new list. Otherwise only the names are written, because the keys have not changed.
    if (!changed)
        return;
    services_.defaults.setData(protectedNamesKey, namesJson(protectedDisplayNames_));
    Q_EMIT protectedDisplayNamesChanged();
}

QString RunningAppsManager::memoryText(quint64 bytes) const
{
    return formatMemoryByteCount(bytes, RunningAppsPolicy::uiLocale());
}

ToolTheme RunningAppsManager::failureTheme() const
{
    // The scheme is read on each call, so a toast follows the preference in force when it is
    // shown. bulkForceTheme passes the same two colours in the opposite order.
    const ColorScheme scheme = services_.theme.preferredColorScheme();
    return StatusColors::toastTheme(StatusColors::orange(scheme), StatusColors::red(scheme));
}

ToolTheme RunningAppsManager::bulkForceTheme() const
{
    const ColorScheme scheme = services_.theme.preferredColorScheme();
    return StatusColors::toastTheme(StatusColors::red(scheme), StatusColors::orange(scheme));
}

void RunningAppsManager::showQuitToast(const QString& title, const std::optional<QString>& subtitle,
                                       const QString& symbol, const ToolTheme& theme, double seconds)
{
    StudioToastOptions options;
    options.duration = seconds;
    services_.toasts.show(title, subtitle, symbol, theme, options);
}

// Ends one application and returns true only if the workspace reported success for the request.
// Only system protection blocks it: protectedKeys_ is not consulted, so an application the user
// protected can still be ended here.
bool RunningAppsManager::quit(const RunningAppInfo& app, bool force)
{
    if (app.isSystemProtected)
        return false;
    // The passed entry is a snapshot and its process may have ended since, so the pid is looked up
    // again before anything is sent to it.
    const auto running = services_.workspace.runningApplication(app.pid);
    if (!running || running->isTerminated) {
        // Gone already: the list catches up instead of a message.
        if (!apps_.isEmpty())
            refresh(false);
        return false;
    }
    LocalizationCenter& l10n = services_.l10n;
    if (force ? services_.workspace.forceTerminate(app.pid) : services_.workspace.terminate(app.pid)) {
        // A normal quit that succeeds shows no message; only a forced one is confirmed with a
        // toast.
        if (force) {
            // The figure is the memory recorded in the entry, not a measurement after the quit,
            // hence the "~". An entry with 0 bytes gets no subtitle.
            const std::optional<QString> freed = app.memoryBytes > 0
                ? std::optional(formatText(l10n.localized(BRIMORA_TEXT("Freed ~%@ RAM")), {memoryText(app.memoryBytes)}))
                : std::nullopt;
            showQuitToast(formatText(l10n.localized(BRIMORA_TEXT("Force quit %@")), {app.name}), freed,
                          QStringLiteral("bolt.circle.fill"), toolTheme(), 3.0);
        }
        schedulePostQuitRefresh({350, 1100});
        return true;
    }
    showQuitToast(formatText(l10n.localized(BRIMORA_TEXT("Could not quit %@")), {app.name}),
                  l10n.localized(BRIMORA_TEXT("Hold Alt to Force Quit frozen apps.")),
                  QStringLiteral("exclamationmark.triangle.fill"), failureTheme(), 3.5);
    return false;
}

// Lists the applications kept by the user's own keys; system protection alone does not count. The
// excluded pid is the spared application, which the toast already names: with it and two others
// protected, the result holds two entries.
QList<RunningAppInfo> RunningAppsManager::protectedAppsKept(const QList<RunningAppInfo>& apps,
                                                            std::optional<qint32> excludingPID) const
{
    QList<RunningAppInfo> kept;
    for (const RunningAppInfo& app : apps)
        if (protectedKeys_.contains(RunningAppsPolicy::protectionKey(app)) && !(excludingPID && *excludingPID == app.pid))
            kept.append(app);
    return kept;
}

QList<RunningAppInfo> RunningAppsManager::quitOthersCandidates(const std::optional<QList<RunningAppInfo>>& given)
{
    // A given list is used even when it is empty. Without one the loaded list serves, and a fresh
    // listing is made only when that is empty.
    const QList<RunningAppInfo> list = given ? *given : !apps_.isEmpty() ? apps_ : currentAppsWithoutMemory();
    return RunningAppsPolicy::quitCandidates(list, protectedKeys_, sparedPID(list, lastExternalAppPID_));
}

// Works from one list for targets, spared application and counts, so the summary describes a
// single moment. Targets that have ended or whose request fails are passed over without a message
// and add nothing to quitCount or freedBytes.
BulkQuitSummary RunningAppsManager::bulkQuit(BulkQuitMode mode, bool force, bool showToast)
{
    const QList<RunningAppInfo> list = !apps_.isEmpty() ? apps_ : currentAppsWithoutMemory();
    BulkQuitSummary summary;
    summary.forced = force;
    // Outside mode others this stays empty, so no kept name is reported and no protected
    // application is left out of the count.
    std::optional<qint32> spared;
    QList<RunningAppInfo> targets;
    if (mode == BulkQuitMode::others) {
        // The preview (quitOthersCandidates) spares the same application.
        spared = sparedPID(list, lastExternalAppPID_);
        targets = RunningAppsPolicy::quitCandidates(list, protectedKeys_, spared);
        // The spared pid can come from lastExternalAppPID_ and need not be in the list;
        // keptAppName then stays unset.
        if (spared)
            for (const RunningAppInfo& app : list)
                if (app.pid == *spared) {
                    summary.keptAppName = app.name;
                    break;
                }
    } else {
        targets = unprotectedRunningApps(list, protectedKeys_);
    }
    summary.protectedKeptCount = int(protectedAppsKept(list, spared).size());
    for (const RunningAppInfo& target : std::as_const(targets)) {
        const auto running = services_.workspace.runningApplication(target.pid);
        if (!running || running->isTerminated)
            continue;
        if (force ? services_.workspace.forceTerminate(target.pid) : services_.workspace.terminate(target.pid)) {
            ++summary.quitCount;
            summary.freedBytes += target.memoryBytes;
        }
    }
    if (showToast)
        showBulkQuitToast(summary);
    // An empty apps_ means no list is loaded, so there is nothing to bring up to date after the
    // quits.
    if (summary.quitCount >= 1 && !apps_.isEmpty())
        schedulePostQuitRefresh({450, 1200});
    return summary;
}

void RunningAppsManager::showBulkQuitToast(const BulkQuitSummary& summary)
{
    LocalizationCenter& l10n = services_.l10n;
    if (summary.quitCount == 0) {
        showQuitToast(l10n.localized(BRIMORA_TEXT("No unprotected apps to quit")), std::nullopt,
                      QStringLiteral("shield.checkmark.fill"), toolTheme(), 2.8);
        return;
    }
    // With "Files" spared and two others protected, the subtitle reads "Kept Files · 2 protected
    // kept" in English. With neither part there is no subtitle at all, rather than an empty one.
    QStringList parts;
    if (summary.keptAppName)
        parts << formatText(l10n.localized(BRIMORA_TEXT("Kept %@")), {*summary.keptAppName});
    if (summary.protectedKeptCount >= 1)
        parts << formatText(l10n.localized(BRIMORA_TEXT("%d protected kept")), {qint64(summary.protectedKeptCount)});
    const std::optional<QString> subtitle = parts.isEmpty() ? std::nullopt : std::optional(parts.join(QStringLiteral(" · ")));
    const qint64 count = summary.quitCount;
    const QString freed = memoryText(summary.freedBytes);
    if (summary.forced) {
        // countText settles the number and its wording first and leaves %@ in place for formatText
        // to fill with the memory figure. When freedBytes is 0 a text without that placeholder is
        // used.
        const QString title = summary.freedBytes > 0
            ? formatText(countText(l10n, BRIMORA_TEXT("Force quit %n app(s) (~%@)"), count), {freed})
            : countText(l10n, BRIMORA_TEXT("Force quit %n app(s)"), count);
        showQuitToast(title, subtitle, QStringLiteral("bolt.circle.fill"), bulkForceTheme(), 3.4);
    } else {
        const QString title = summary.freedBytes > 0
            ? formatText(countText(l10n, BRIMORA_TEXT("Closing %n app(s) (~%@)"), count), {freed})
            : countText(l10n, BRIMORA_TEXT("Closing %n app(s)"), count);
        showQuitToast(title, subtitle, QStringLiteral("power.circle.fill"), toolTheme(), 3.4);
    }
}

// Replaces any sequence still waiting, so quits in quick succession share one that counts from the
// last. With {350, 1100}, a second quit 200 ms after the first moves the first refresh to 550 ms.
// Only the first delay is started here; the list and the step are kept in fields for what follows.
void RunningAppsManager::schedulePostQuitRefresh(const QList<quint64>& delaysMs)
{
    postQuitTimer_.stop();
    postQuitDelays_ = delaysMs;
    postQuitStep_ = 0;
    if (!postQuitDelays_.isEmpty())
        postQuitTimer_.start(int(postQuitDelays_.first()));
}
