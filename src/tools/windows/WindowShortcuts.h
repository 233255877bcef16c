#pragma once

#include "services/hotkeys/KeyCombo.h"
#include "tools/windows/WindowAction.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// The user's changes to the window shortcuts, keyed by the action's raw value.
// An entry without a combination removes the shortcut; a missing entry means
// the default.
struct ShortcutSettings {
    QMap<QString, std::optional<KeyCombo>> changes;

    friend bool operator==(const ShortcutSettings&, const ShortcutSettings&) = default;

    // {"changes": {"leftHalf": {"keyCode": …, "modifiers": …}, "restore": null}}
    QByteArray toJson() const;
    // Nothing when the data is not that form (a bad entry spoils the whole).
    static std::optional<ShortcutSettings> fromJson(const QByteArray& json);
};

namespace WindowShortcuts {

// Control and option with the sixteen keys; every action has one.
const QMap<WindowAction, KeyCombo>& defaultShortcuts();
// The user's entry when there is one (possibly none), else the default.
std::optional<KeyCombo> effectiveShortcut(const ShortcutSettings& settings, WindowAction action);

} // namespace WindowShortcuts
