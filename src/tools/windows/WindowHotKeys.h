#pragma once

#include "services/hotkeys/GlobalHotKey.h"
#include "tools/windows/WindowShortcuts.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <map>
#include <memory>

class GlobalHotKeyRegistry;
class SettingsStore;
class WindowManagerPreferences;

// The window manager's keyboard commands: the stored shortcut changes, the hot
// keys registered for them while shortcuts are on, and the actions whose keys
// another program holds. GUI thread.
class WindowHotKeys : public QObject {
    Q_OBJECT
public:
    WindowHotKeys(SettingsStore& settings, GlobalHotKeyRegistry& registry, const WindowManagerPreferences& preferences,
                  std::function<void(WindowAction)> trigger, QObject* parent = nullptr);
    ~WindowHotKeys() override;

    const ShortcutSettings& settings() const { return settings_; }
    const QSet<WindowAction>& conflictedActions() const { return conflictedActions_; }
    QList<WindowAction> registeredActions() const;

    // Drops every hot key and registers the effective shortcuts again.
    void registerHotKeys();
    void saveShortcutSettings();
    // The tool page's edits; each saves and registers again.
    void setShortcut(WindowAction action, const std::optional<KeyCombo>& combo);
    void resetAllShortcuts();

Q_SIGNALS:
    void settingsChanged();
    void conflictedActionsChanged();

private:
    SettingsStore& store_;
    GlobalHotKeyRegistry& registry_;
    const WindowManagerPreferences& preferences_;
    std::function<void(WindowAction)> trigger_;
    ShortcutSettings settings_;
    QSet<WindowAction> conflictedActions_;
    std::map<WindowAction, std::unique_ptr<GlobalHotKey>> hotKeys_;
};
