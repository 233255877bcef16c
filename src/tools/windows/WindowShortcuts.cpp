/*
 * Stores the user's shortcut changes as JSON and works out which shortcut an action has. Only
 * differences from the default table are kept, so effectiveShortcut looks in the changes first and
 * falls back to the table.
 */
#include "tools/windows/WindowShortcuts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

// Without changes this gives {"changes":{}}, which fromJson reads back as empty settings and not
// as a failure.
QByteArray ShortcutSettings::toJson() const
{
    QJsonObject entries;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        entries.insert(it.key(), it.value() ? QJsonValue(it.value()->toJsonObject()) : QJsonValue(QJsonValue::Null));
    return QJsonDocument(QJsonObject{{QStringLiteral("changes"), entries}}).toJson(QJsonDocument::Compact);
}

std::optional<ShortcutSettings> ShortcutSettings::fromJson(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // Malformed JSON gives a null document, which is no object either, so this one test covers
    // both cases.
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue changes = document.object().value(QStringLiteral("changes"));
    if (!changes.isObject())
        return std::nullopt;
    ShortcutSettings settings;
    const QJsonObject entries = changes.toObject();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        // Null is a valid entry, a removed shortcut, and must be tested before the object check
        // below, which would reject it. Keys are not compared with the known actions, so an
        // unfamiliar name is kept.
        if (it.value().isNull()) {
            settings.changes.insert(it.key(), std::nullopt);
            continue;
        }
        if (!it.value().isObject())
            return std::nullopt;
        const auto combo = KeyCombo::fromJsonObject(it.value().toObject());
        if (!combo)
            return std::nullopt;
        settings.changes.insert(it.key(), *combo);
    }
    return settings;
}

namespace WindowShortcuts {

const QMap<WindowAction, KeyCombo>& defaultShortcuts()
{
    static const QMap<WindowAction, KeyCombo> table = [] {
        constexpr int controlOption = KeyCombo::controlKey | KeyCombo::optionKey;
        const std::pair<WindowAction, int> keys[] = {
            {WindowAction::leftHalf, 123},    {WindowAction::rightHalf, 124},     {WindowAction::topHalf, 126},
            {WindowAction::bottomHalf, 125},  {WindowAction::topLeft, 32},        {WindowAction::topRight, 34},
            {WindowAction::bottomLeft, 38},   {WindowAction::bottomRight, 40},    {WindowAction::maximize, 36},
            {WindowAction::maximizeHeight, 4}, {WindowAction::center, 8},         {WindowAction::larger, 24},
            {WindowAction::smaller, 27},      {WindowAction::nextDisplay, 30},    {WindowAction::previousDisplay, 33},
            {WindowAction::restore, 51},
        };
        QMap<WindowAction, KeyCombo> map;
        for (const auto& [action, keyCode] : keys)
            map.insert(action, KeyCombo{keyCode, controlOption});
        return map;
    }();
    return table;
}

std::optional<KeyCombo> effectiveShortcut(const ShortcutSettings& settings, WindowAction action)
{
    const auto it = settings.changes.constFind(WindowActions::rawValue(action));
    // Finding an entry decides the matter even when it holds no combination: a removed shortcut
    // must not fall back to its default.
    if (it != settings.changes.cend())
        return *it;
    // value() would give a default-constructed KeyCombo for an action absent from the table, so a
    // new action needs an entry there.
    return defaultShortcuts().value(action);
}

} // namespace WindowShortcuts
