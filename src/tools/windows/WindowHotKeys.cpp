/*
 * Keeps the registered hot keys in step with the stored shortcut changes. The constructor only
 * loads the settings; keys exist once registerHotKeys has run. Each edit changes settings_,
 * announces it, saves and then rebuilds all registrations and conflicts, and a pressed key ends in
 * trigger_.
 */
#include "tools/windows/WindowHotKeys.h"

#include "platform/SettingsStore.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"
#include "tools/windows/WindowManagerPreferences.h"

#include <QPointer>

namespace {

const QString keyShortcuts = QStringLiteral("windows.shortcuts");

} // namespace

WindowHotKeys::WindowHotKeys(SettingsStore& settings, GlobalHotKeyRegistry& registry,
                             const WindowManagerPreferences& preferences, std::function<void(WindowAction)> trigger,
                             QObject* parent)
    : QObject(parent), store_(settings), registry_(registry), preferences_(preferences), trigger_(std::move(trigger))
{
    // Stored data that gives no settings falls back to default ones.
    settings_ = ShortcutSettings::fromJson(store_.dataValue(keyShortcuts)).value_or(ShortcutSettings{});
}

WindowHotKeys::~WindowHotKeys() = default;

QList<WindowAction> WindowHotKeys::registeredActions() const
{
    QList<WindowAction> actions;
    for (const auto& [action, hotKey] : hotKeys_)
        actions.append(action);
    return actions;
}

void WindowHotKeys::registerHotKeys()
{
    hotKeys_.clear(); // each registration unregisters as it goes
    QSet<WindowAction> conflicts;
    if (preferences_.shortcutsEnabled()) {
        for (WindowAction action : WindowActions::allCases()) {
            // An action without a shortcut is neither registered nor a conflict.
            const auto combo = WindowShortcuts::effectiveShortcut(settings_, action);
            if (!combo)
                continue;
            // The QPointer turns a key press that arrives after this object is gone into a no-op.
            auto hotKey = registry_.registerHotKey(combo->keyCode, combo->modifiers, [self = QPointer(this), action] {
                if (self)
                    self->trigger_(action);
            });
            if (hotKey)
                hotKeys_.emplace(action, std::move(hotKey));
            else
                conflicts.insert(action);
        }
    }
    // With shortcuts off the new set is empty, so earlier conflicts are cleared and announced
    // here.
    if (conflicts != conflictedActions_) {
        conflictedActions_ = conflicts;
        Q_EMIT conflictedActionsChanged();
    }
}

void WindowHotKeys::saveShortcutSettings()
{
    store_.setData(keyShortcuts, settings_.toJson());
    registerHotKeys();
}

void WindowHotKeys::setShortcut(WindowAction action, const std::optional<KeyCombo>& combo)
{
    // An empty combo is stored as a change too, unlike a reset, which leaves no entry.
    settings_.changes.insert(WindowActions::rawValue(action), combo);
    Q_EMIT settingsChanged();
    saveShortcutSettings();
}

void WindowHotKeys::resetAllShortcuts()
{
    settings_.changes.clear();
    Q_EMIT settingsChanged();
    saveShortcutSettings();
}
