#pragma once

#include "services/hotkeys/ActionHotKeys.h"
#include "services/hotkeys/KeyCombo.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class SettingsStore;

// The two global shortcuts of screen recording: stored under
// "recording.shortcuts.v1", registered as global hot keys, with the actions
// whose combination could not be registered kept as conflicts. A pressed hot
// key calls the trigger the recording store bound. GUI thread.
class RecordingShortcutController : public QObject {
    Q_OBJECT
public:
    enum class Action { startStop, pauseResume };
    static const QList<Action>& allActions();
    static QString toString(Action action);
    static std::optional<Action> fromString(const QString& rawValue);
    // The English row title, looked up by the caller.
    static QString title(Action action);
    // Alt+Shift (Carbon option+shift, 2560) with R or P.
    static KeyCombo defaultCombo(Action action);

    static inline const QString shortcutsKey = QStringLiteral("recording.shortcuts.v1");

    using HotKeyFactory =
        std::function<std::unique_ptr<GlobalHotKey>(int keyCode, int modifiers, std::function<void()> handler)>;

    // The process-wide hot keys unless a factory is given (tests).
    explicit RecordingShortcutController(SettingsStore& defaults, HotKeyFactory makeHotKey = {},
                                         QObject* parent = nullptr);
    ~RecordingShortcutController() override;
    static RecordingShortcutController& shared();

    // Absent: the default; present and empty: cleared by the user.
    const QHash<Action, std::optional<KeyCombo>>& shortcuts() const { return shortcuts_; }
    // Saves, then registers again.
    void setShortcuts(QHash<Action, std::optional<KeyCombo>> shortcuts);
    const QSet<Action>& conflicts() const { return hotKeys_.conflicts(); }
    // The effective combination: the entry, else the default.
    std::optional<KeyCombo> combo(Action action) const;
    bool hasHotKey(Action action) const { return hotKeys_.has(action); }

    void setShortcut(Action action, const std::optional<KeyCombo>& combo);
    void restoreDefaults();
    void save();
    void load();
    void registerHotKeys();

    // The tool's start: the first registration, once.
    void start();

    void setOnStartStopTrigger(std::function<void()> trigger) { onStartStopTrigger_ = std::move(trigger); }
    void setOnPauseResumeTrigger(std::function<void()> trigger) { onPauseResumeTrigger_ = std::move(trigger); }
    bool hasTriggers() const { return onStartStopTrigger_ || onPauseResumeTrigger_; }

    // Both fit the unsigned 32 bits a registration takes.
    static bool fitsRegistration(const KeyCombo& combo);

Q_SIGNALS:
    void shortcutsChanged();
    void conflictsChanged();

private:
    void handleHotKey(Action action);

    SettingsStore& defaults_;
    HotKeyFactory makeHotKey_;
    QHash<Action, std::optional<KeyCombo>> shortcuts_;
    // Stored members whose numbers are too large to hold: written back as they
    // were until the user changes that action.
    QHash<Action, QJsonObject> unfitStored_;
    ActionHotKeys<Action> hotKeys_;
    std::function<void()> onStartStopTrigger_;
    std::function<void()> onPauseResumeTrigger_;
    bool started_ = false;
};

inline size_t qHash(RecordingShortcutController::Action action, size_t seed = 0)
{
    return qHash(int(action), seed);
}
