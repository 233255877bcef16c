#pragma once

#include "services/hotkeys/GlobalHotKey.h"
#include "services/hotkeys/KeyCombo.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

// The global hot keys of a controller's actions, one registration per action,
// and the actions whose combination could not be registered. GUI thread.
template <class Action>
class ActionHotKeys {
public:
    using Factory =
        std::function<std::unique_ptr<GlobalHotKey>(int keyCode, int modifiers, std::function<void()> handler)>;

    ActionHotKeys() = default;
    ActionHotKeys(const ActionHotKeys&) = delete;
    ActionHotKeys& operator=(const ActionHotKeys&) = delete;
    ~ActionHotKeys() { unregisterAll(); }

    bool has(Action action) const { return hotKeys_.contains(action); }
    const QSet<Action>& conflicts() const { return conflicts_; }

    // Drops every registration, then registers each action's combination in
    // order (an action without one is skipped); an action the factory gives
    // nothing for is a conflict. A press calls onPress while receiver lives.
    // Returns whether the conflicts changed.
    bool reregister(const QList<Action>& actions, const std::function<std::optional<KeyCombo>(Action)>& comboOf,
                    const Factory& make, QObject* receiver, const std::function<void(Action)>& onPress)
    {
        unregisterAll();
        QSet<Action> conflicts;
        for (Action action : actions) {
            const std::optional<KeyCombo> combo = comboOf(action);
            if (!combo)
                continue;
            auto hotKey = make(combo->keyCode, combo->modifiers, [receiver = QPointer(receiver), onPress, action] {
                if (receiver)
                    onPress(action);
            });
            if (hotKey)
                hotKeys_.insert(action, std::shared_ptr<GlobalHotKey>(std::move(hotKey)));
            else
                conflicts.insert(action);
        }
        if (conflicts == conflicts_)
            return false;
        conflicts_ = std::move(conflicts);
        return true;
    }

private:
    void unregisterAll()
    {
        for (const auto& hotKey : std::as_const(hotKeys_))
            hotKey->unregister();
        hotKeys_.clear();
    }

    QHash<Action, std::shared_ptr<GlobalHotKey>> hotKeys_;
    QSet<Action> conflicts_;
};
