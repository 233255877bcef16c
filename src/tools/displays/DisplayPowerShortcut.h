#pragma once

#include "services/hotkeys/KeyCombo.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class GlobalHotKey;
class GlobalHotKeyRegistry;
class SettingsStore;

// The shortcut that turns the display under the pointer off or on: its stored
// combination and its registration. A press runs its action queued, after the
// press itself was handled.
class DisplayPowerShortcut : public QObject {
    Q_OBJECT
public:
    // Reads the stored combination, writes it back at once (so data that does
    // not decode is dropped) and registers it.
    DisplayPowerShortcut(SettingsStore& settings, GlobalHotKeyRegistry& hotKeys, std::function<void()> onPress,
                         QObject* parent = nullptr);
    ~DisplayPowerShortcut() override;

    const std::optional<KeyCombo>& togglePowerShortcut() const { return togglePowerShortcut_; }
    void setTogglePowerShortcut(const std::optional<KeyCombo>& combo);
    bool hasPowerHotKey() const { return powerHotKey_ != nullptr; }
    void registerPowerHotKey();
    void unregisterPowerHotKey();

Q_SIGNALS:
    void togglePowerShortcutChanged();

private:
    std::optional<KeyCombo> loadTogglePowerShortcut() const;
    void saveTogglePowerShortcut(const std::optional<KeyCombo>& combo);

    SettingsStore& settings_;
    GlobalHotKeyRegistry& hotKeys_;
    std::function<void()> onPress_;
    std::optional<KeyCombo> togglePowerShortcut_;
    std::unique_ptr<GlobalHotKey> powerHotKey_;
};
