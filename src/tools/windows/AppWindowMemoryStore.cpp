/*
 * Keeps remembered window rules and silenced applications in two lists and mirrors both to one
 * JSON object in the settings. Construction loads and sorts; upsert() and mute() change a list,
 * sort and save, while the removals skip the sort because taking entries out keeps the order.
 * Lookups walk the sorted rules, so the order also settles which of several equally named rules is
 * found first. promptDecision() compares a candidate with both lists and changes nothing.
 */
#include "tools/windows/AppWindowMemoryStore.h"

#include "platform/SettingsStore.h"

#include <QCollator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>

namespace {

QCollator nameCollator()
{
    // The C locale would compare bytes, case included.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Reads every element it can; false when anything was skipped.
template <typename T>
bool readArray(const QJsonObject& root, const QString& key, QList<T>& out)
{
    const QJsonValue value = root.value(key);
    // A missing key is an empty list, not damage, so it causes no unreadable copy.
    if (value.isUndefined())
        return true;
    if (!value.isArray())
        return false;
    bool complete = true;
    for (const QJsonValue& element : value.toArray()) {
        if (const auto item = T::fromJson(element))
            out.append(*item);
        else
            complete = false;
    }
    return complete;
}

} // namespace

AppWindowMemoryStore::AppWindowMemoryStore(SettingsStore& defaults, QString storageKey)
    : defaults_(defaults), storageKey_(std::move(storageKey))
{
    if (load())
        sort();
}

bool AppWindowMemoryStore::load()
{
    const QByteArray data = defaults_.dataValue(storageKey_);
    if (data.isEmpty())
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(data);
    bool complete = document.isObject();
    if (complete) {
        const QJsonObject root = document.object();
        complete = readArray(root, QStringLiteral("rules"), rules_);
        // readArray() stands to the left of && so that the muted list is read even when the rules
        // were incomplete.
        complete = readArray(root, QStringLiteral("mutedApps"), mutedApps_) && complete;
    }
    // The raw bytes are copied before any save() can overwrite the main key with only the entries
    // that were read. A later damaged load replaces an earlier copy.
    if (!complete)
        defaults_.setData(storageKey_ + QStringLiteral(".unreadable"), data);
    return !rules_.isEmpty() || !mutedApps_.isEmpty();
}

void AppWindowMemoryStore::sort()
{
    const QCollator collator = nameCollator();
    // Equal names are ordered by the context's text, so "multiDisplay" comes before
    // "singleDisplay". Full ties keep their previous order.
    std::stable_sort(rules_.begin(), rules_.end(), [&](const AppWindowRule& a, const AppWindowRule& b) {
        if (const int names = collator.compare(a.appName, b.appName); names != 0)
            return names < 0;
        return WindowDisplayContexts::rawValue(a.displayContext) < WindowDisplayContexts::rawValue(b.displayContext);
    });
    std::stable_sort(mutedApps_.begin(), mutedApps_.end(),
                     [&](const IgnoredWindowMemoryApp& a, const IgnoredWindowMemoryApp& b) {
                         return collator.compare(a.appName, b.appName) < 0;
                     });
}

std::optional<AppWindowRule> AppWindowMemoryStore::rule(const QString& bundleID, bool multiDisplay) const
{
    const WindowDisplayContext context =
        multiDisplay ? WindowDisplayContext::multiDisplay : WindowDisplayContext::singleDisplay;
    // upsert() leaves one rule per setup, so several candidates arise only from stored duplicates,
    // which loading does not merge. With dates 10, 30 and 30 the second one wins, because an equal
    // date does not replace it.
    std::optional<AppWindowRule> newest;
    for (const AppWindowRule& r : rules_) {
        if (r.bundleID != bundleID)
            continue;
        if (r.displayContext == context)
            return r;
        // The first of equally new rules, as a stable sort by date would give.
        if (!newest || r.updatedAt > newest->updatedAt)
            newest = r;
    }
    return newest;
}

std::optional<AppWindowRule> AppWindowMemoryStore::rule(const std::optional<QString>& bundleID,
                                                        const std::optional<QString>& appName,
                                                        bool multiDisplay) const
{
    if (bundleID && !bundleID->isEmpty()) {
        if (auto found = rule(*bundleID, multiDisplay))
            return found;
    }
    if (!appName)
        return std::nullopt;
    const QString name = appName->trimmed();
    if (name.isEmpty())
        return std::nullopt;
    // Also reached when an identifier was given but has no rule. The name only leads to an
    // identifier: the first rule with that name supplies it and the search starts over, so the
    // rule returned may be a different one of that application.
    for (const AppWindowRule& r : rules_) {
        if (r.appName.compare(name, Qt::CaseInsensitive) == 0)
            return rule(r.bundleID, multiDisplay);
    }
    return std::nullopt;
}

bool AppWindowMemoryStore::hasRule(const QString& bundleID) const
{
    return std::any_of(rules_.begin(), rules_.end(), [&](const AppWindowRule& r) { return r.bundleID == bundleID; });
}

void AppWindowMemoryStore::upsert(const AppWindowRule& rule)
{
    const QString id = rule.id();
    // Removal goes by id, so the application's rule for the other setup stays. The silence below
    // is per application and ends for both setups.
    rules_.removeIf([&](const AppWindowRule& r) { return r.id() == id; });
    rules_.append(rule);
    mutedApps_.removeIf([&](const IgnoredWindowMemoryApp& m) { return m.bundleID == rule.bundleID; });
    sort();
    save();
}

bool AppWindowMemoryStore::mute(const QString& bundleID, const QString& appName)
{
    const QString trimmed = bundleID.trimmed();
    if (trimmed.isEmpty())
        return false;
    // Removing first keeps one entry per identifier and lets the new name replace the old.
    mutedApps_.removeIf([&](const IgnoredWindowMemoryApp& m) { return m.bundleID == trimmed; });
    mutedApps_.append({trimmed, appName});
    sort();
    save();
    return true;
}

bool AppWindowMemoryStore::removeRule(const QString& ruleID)
{
    const bool removed = rules_.removeIf([&](const AppWindowRule& r) { return r.id() == ruleID; }) > 0;
    save();
    return removed;
}

bool AppWindowMemoryStore::unmute(const QString& bundleID)
{
    const bool removed = mutedApps_.removeIf([&](const IgnoredWindowMemoryApp& m) { return m.bundleID == bundleID; }) > 0;
    save();
    return removed;
}

void AppWindowMemoryStore::save()
{
    QJsonArray rules, muted;
    for (const AppWindowRule& r : rules_)
        rules.append(r.toJson());
    for (const IgnoredWindowMemoryApp& m : mutedApps_)
        muted.append(m.toJson());
    const QJsonObject root{{QStringLiteral("rules"), rules}, {QStringLiteral("mutedApps"), muted}};
    defaults_.setData(storageKey_, QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// The order of the tests matters: reasons for silence come first, then a rule with the same id,
// then a rule of the same application in the other setup. Only an application without rules
// reaches the last line.
WindowMemoryPromptDecision AppWindowMemoryStore::promptDecision(const AppWindowRule& candidate,
                                                                const std::optional<QString>& ownBundleID) const
{
    using Kind = WindowMemoryPromptDecision::Kind;
    if (!WindowActions::rememberableActions().contains(candidate.action) || candidate.bundleID.isEmpty())
        return {};
    if (ownBundleID && *ownBundleID == candidate.bundleID)
        return {};
    if (std::any_of(mutedApps_.begin(), mutedApps_.end(),
                    [&](const IgnoredWindowMemoryApp& m) { return m.bundleID == candidate.bundleID; }))
        return {};
    const QString id = candidate.id();
    for (const AppWindowRule& r : rules_) {
        if (r.id() != id)
            continue;
        // The screen's place in the list and the date do not make a new place.
        if (r.action == candidate.action && r.fractionIndex == candidate.fractionIndex
            && r.preferredDisplayID == candidate.preferredDisplayID)
            return {};
        return {Kind::promptUpdate, candidate, r};
    }
    for (const AppWindowRule& r : rules_) {
        if (r.bundleID != candidate.bundleID)
            continue;
        // Rules reached here belong to the other setup. If leftHalf is stored for one display, a
        // leftHalf candidate with the same fractionIndex for several displays gives
        // promptRemember, and another action gives promptSaveContext. The preferred display is
        // left out of this comparison.
        const bool samePlace = r.action == candidate.action && r.fractionIndex == candidate.fractionIndex;
        return {samePlace ? Kind::promptRemember : Kind::promptSaveContext, candidate, std::nullopt};
    }
    return {Kind::promptRemember, candidate, std::nullopt};
}
