#pragma once

#include "services/hotkeys/KeyCombo.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class GlobalHotKey;
class GlobalHotKeyRegistry;
class SettingsStore;

// The one global shortcut of a quick utility: stored under a key prefix
// (".shortcut.data" with the combination's JSON, ".shortcut.removed" once the
// user cleared it), registered as a global hot key that runs the utility's
// action, and a conflict flag while the registration fails. A conflicting
// shortcut is tried again whenever another hot key of the process lets go.
class UtilityShortcut : public QObject {
    Q_OBJECT
public:
    using HotKeyFactory =
        std::function<std::unique_ptr<GlobalHotKey>(int keyCode, int modifiers, std::function<void()> handler)>;

    // integrationEnabled false: no hot key and no observer, ever. An empty
    // factory or registry stands for the process-wide one.
    UtilityShortcut(SettingsStore& defaults, QString prefix, KeyCombo defaultCombo, bool integrationEnabled,
                    std::function<void()> action, HotKeyFactory makeHotKey = {},
                    GlobalHotKeyRegistry* registry = nullptr, QObject* parent = nullptr);
    ~UtilityShortcut() override;

    QString dataKey() const { return prefix_ + QStringLiteral(".shortcut.data"); }
    QString removedKey() const { return prefix_ + QStringLiteral(".shortcut.removed"); }
    KeyCombo defaultCombo() const { return defaultCombo_; }
    bool integrationEnabled() const { return integrationEnabled_; }

    std::optional<KeyCombo> shortcut() const { return shortcut_; }
    bool conflict() const { return conflict_; }
    bool isStarted() const { return started_; }
    GlobalHotKey* hotKey() const { return hotKey_.get(); }

    // The settings window's change: store, persist, register.
    void setShortcut(std::optional<KeyCombo> combo);
    void persistShortcut();
    // Drops the current registration, clears the conflict and registers the shortcut.
    void registerHotKey();
    // Unregisters and forgets the hot key and clears the conflict, registering nothing.
    void dropHotKey();
    void restoreDefaultShortcut();

    void start();
    void stop();

Q_SIGNALS:
    // The shortcut, the conflict flag or the registration changed.
    void changed();

private:
    void hotKeyDidUnregister();

    SettingsStore& defaults_;
    const QString prefix_;
    const KeyCombo defaultCombo_;
    const bool integrationEnabled_;
    std::function<void()> action_;
    HotKeyFactory makeHotKey_;
    GlobalHotKeyRegistry& registry_;
    std::optional<KeyCombo> shortcut_;
    bool conflict_ = false;
    bool started_ = false;
    std::unique_ptr<GlobalHotKey> hotKey_;
    QMetaObject::Connection unregisterObserver_;
};
