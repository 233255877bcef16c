/*
 * Keeps the shortcut map in memory, mirrors it to the settings as JSON and turns the effective
 * combinations into global hot keys. Changes and loaded values both pass through setShortcuts,
 * which prunes the kept raw members, announces the new map, saves it and registers again, in that
 * order. An action missing from the map uses its default, while one mapped to an empty value has
 * no shortcut. A key press comes back through handleHotKey, which queues the bound trigger on the
 * controller's event loop.
 */
#include "recording/session/RecordingShortcutController.h"

#include "platform/SettingsStore.h"
#include "services/hotkeys/GlobalHotKey.h"
#include "services/localization/LocalizationCenter.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace {

using Action = RecordingShortcutController::Action;

constexpr int defaultModifiers = KeyCombo::optionKey | KeyCombo::shiftKey; // 2560
// Stands in for a stored combination whose numbers an int cannot hold.
constexpr KeyCombo unfitCombo{-1, -1};

// One row per action. The row position must equal the enum value, because info() indexes the table
// with it. rawValue is the member name in the stored JSON, so changing it would orphan saved
// shortcuts.
struct ActionInfo {
    Action action;
    const char* rawValue;
    int keyCode;
    QString title;
};

const QList<ActionInfo>& actionTable()
{
    static const QList<ActionInfo> table{
        {Action::startStop, "startStop", 15, BRIMORA_TEXT("Start / Stop Recording")},
        {Action::pauseResume, "pauseResume", 35, BRIMORA_TEXT("Pause / Resume Recording")},
    };
    return table;
}

const ActionInfo& info(Action action) { return actionTable()[int(action)]; }

// A whole JSON number, of any size a double holds exactly.
std::optional<double> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number)
        return std::nullopt;
    return number;
}

// Both int limits are exact as doubles, so the check has no rounding gap: 2147483647 passes and
// 2147483648 does not. It has to come before the cast to int, which is undefined for values out of
// range.
bool fitsInt(double number)
{
    return number >= double(std::numeric_limits<int>::min()) && number <= double(std::numeric_limits<int>::max());
}

} // namespace

const QList<Action>& RecordingShortcutController::allActions()
{
    static const QList<Action> all{Action::startStop, Action::pauseResume};
    return all;
}

QString RecordingShortcutController::toString(Action action) { return QLatin1String(info(action).rawValue); }

std::optional<Action> RecordingShortcutController::fromString(const QString& rawValue)
{
    for (const ActionInfo& row : actionTable()) {
        if (rawValue == QLatin1String(row.rawValue))
            return row.action;
    }
    return std::nullopt;
}

QString RecordingShortcutController::title(Action action) { return info(action).title; }

KeyCombo RecordingShortcutController::defaultCombo(Action action) { return {info(action).keyCode, defaultModifiers}; }

bool RecordingShortcutController::fitsRegistration(const KeyCombo& combo)
{
    // An int that is not negative always fits 32 unsigned bits.
    return combo.keyCode >= 0 && combo.modifiers >= 0;
}

RecordingShortcutController::RecordingShortcutController(SettingsStore& defaults, HotKeyFactory makeHotKey,
                                                         QObject* parent)
    : QObject(parent), defaults_(defaults), makeHotKey_(std::move(makeHotKey))
{
    // The factory must be set before load(), which registers hot keys when it finds a usable
    // stored map.
    if (!makeHotKey_)
        makeHotKey_ = &GlobalHotKey::create;
    load();
}

RecordingShortcutController::~RecordingShortcutController() = default;

RecordingShortcutController& RecordingShortcutController::shared()
{
    // Created on first use and not deleted, so its hot keys are not torn down during static
    // destruction.
    static auto* controller = new RecordingShortcutController(SettingsStore::shared());
    return *controller;
}

std::optional<KeyCombo> RecordingShortcutController::combo(Action action) const
{
    const auto entry = shortcuts_.constFind(action);
    return entry != shortcuts_.constEnd() ? *entry : std::optional(defaultCombo(action));
}

void RecordingShortcutController::setShortcut(Action action, const std::optional<KeyCombo>& combo)
{
    auto shortcuts = shortcuts_;
    shortcuts.insert(action, combo);
    setShortcuts(std::move(shortcuts));
}

void RecordingShortcutController::restoreDefaults()
{
    setShortcuts({});
}

void RecordingShortcutController::setShortcuts(QHash<Action, std::optional<KeyCombo>> shortcuts)
{
    // A raw member stays while its action still holds the placeholder. Once the action is set,
    // cleared or absent, value() gives something else and the raw member goes; otherwise save()
    // would write the old numbers over the new choice.
    for (auto stored = unfitStored_.begin(); stored != unfitStored_.end();) {
        if (shortcuts.value(stored.key()) != std::optional(unfitCombo))
            stored = unfitStored_.erase(stored);
        else
            ++stored;
    }
    shortcuts_ = std::move(shortcuts);
    Q_EMIT shortcutsChanged();
    save();
    registerHotKeys();
}

void RecordingShortcutController::load()
{
    if (!defaults_.contains(shortcutsKey))
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(defaults_.dataValue(shortcutsKey), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    // A malformed member spoils the whole map, as a strict decoder would have
    // it; members that name no action are dropped (and so leave the stored value).
    QHash<Action, std::optional<KeyCombo>> shortcuts;
    QHash<Action, QJsonObject> unfit;
    const QJsonObject object = document.object();
    for (auto member = object.begin(); member != object.end(); ++member) {
        std::optional<KeyCombo> combo;
        if (!member.value().isNull()) {
            // The shape checks run before the name is looked up, so a malformed member under an
            // unknown name also rejects the map.
            if (!member.value().isObject())
                return;
            const QJsonObject stored = member.value().toObject();
            const auto keyCode = wholeNumber(stored.value(QLatin1String("keyCode")));
            const auto modifiers = wholeNumber(stored.value(QLatin1String("modifiers")));
            if (!keyCode || !modifiers)
                return;
            if (fitsInt(*keyCode) && fitsInt(*modifiers)) {
                combo = KeyCombo{int(*keyCode), int(*modifiers)};
            } else {
                // For example, keyCode 3000000000 is whole but too large for an int. The map gets
                // the placeholder, so the action does not fall back to its default, and the raw
                // object is kept for save().
                combo = unfitCombo;
                if (const auto action = fromString(member.key()))
                    unfit.insert(*action, stored);
            }
        }
        if (const auto action = fromString(member.key()))
            shortcuts.insert(*action, combo);
    }
    // Set before setShortcuts(), whose save() would otherwise write -1 and -1 in place of the
    // stored numbers.
    unfitStored_ = std::move(unfit);
    setShortcuts(std::move(shortcuts));
}

void RecordingShortcutController::save()
{
    QJsonObject object;
    for (auto entry = shortcuts_.constBegin(); entry != shortcuts_.constEnd(); ++entry) {
        // A default QJsonValue is null, which load() reads back as a cleared shortcut. Actions
        // missing from the map are not written and so stay on their default.
        QJsonValue value;
        if (const auto stored = unfitStored_.constFind(entry.key()); stored != unfitStored_.constEnd())
            value = *stored;
        else if (entry.value())
            value = entry.value()->toJsonObject();
        object.insert(toString(entry.key()), value);
    }
    defaults_.setData(shortcutsKey, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void RecordingShortcutController::registerHotKeys()
{
    // A combination whose numbers do not fit a registration is a conflict, never handed on.
    const auto make = [this](int keyCode, int modifiers, std::function<void()> handler) {
        return fitsRegistration({keyCode, modifiers}) ? makeHotKey_(keyCode, modifiers, std::move(handler)) : nullptr;
    };
    if (hotKeys_.reregister(allActions(), [this](Action action) { return combo(action); }, make, this,
                            [this](Action action) { handleHotKey(action); }))
        Q_EMIT conflictsChanged();
}

void RecordingShortcutController::handleHotKey(Action action)
{
    // Queued, so the hot key's handler returns before the trigger runs, and the trigger is looked
    // up at that later moment. With the controller as context, a call still waiting is dropped if
    // the controller is destroyed.
    QMetaObject::invokeMethod(
        this,
        [this, action] {
            const auto& trigger = action == Action::pauseResume ? onPauseResumeTrigger_ : onStartStopTrigger_;
            if (trigger)
                trigger();
        },
        Qt::QueuedConnection);
}

void RecordingShortcutController::start()
{
    if (started_)
        return;
    started_ = true;
    registerHotKeys();
}
