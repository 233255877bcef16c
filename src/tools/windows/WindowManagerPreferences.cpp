/*
 * Loads the window manager's switches from the settings store once and then serves them from
 * memory. Each setter updates the field, writes the store and emits a signal, in that order, so a
 * listener that reads the getter sees the new value. A change made to the store by other means is
 * not noticed here.
 */
#include "tools/windows/WindowManagerPreferences.h"

#include "platform/SettingsStore.h"

namespace {

// These texts are what saved choices are found by: with a changed key the old choice counts as
// absent and the default returns.
const QString keyShortcutsEnabled = QStringLiteral("windows.shortcutsEnabled");
const QString keyDragSnap = QStringLiteral("windows.dragSnapEnabled");
const QString keyEasyMove = QStringLiteral("windows.easyMoveResizeEnabled");
const QString keyEasyMovePreset = QStringLiteral("windows.easyMoveModifierPreset");
const QString keyAutoRestore = QStringLiteral("windows.autoRestorePositions");
const QString keyRememberPrompt = QStringLiteral("windows.rememberPromptEnabled");

} // namespace

WindowManagerPreferences::WindowManagerPreferences(SettingsStore& settings, QObject* parent)
    : QObject(parent), settings_(settings)
{
    // Absence, not falseness, selects a default.
    shortcutsEnabled_ = settings_.boolValue(keyShortcutsEnabled, true);
    dragSnapEnabled_ = settings_.boolValue(keyDragSnap, true);
    easyMoveResizeEnabled_ = settings_.boolValue(keyEasyMove, true);
    // Kept as text, not as a number, and converted by the same helper type that the setter uses
    // for writing.
    easyMoveModifierPreset_ = EasyMoveModifierPresets::fromRawValue(settings_.stringValue(keyEasyMovePreset));
    autoRestoreAppPositionsEnabled_ = settings_.boolValue(keyAutoRestore, true);
    rememberPromptEnabled_ = settings_.boolValue(keyRememberPrompt, true);
}

// field, key and changed must belong to the same switch; nothing here checks that they do.
void WindowManagerPreferences::storeFlag(bool& field, const QString& key, bool value,
                                         void (WindowManagerPreferences::*changed)())
{
    field = value;
    settings_.setBool(key, value);
    // Comes last because listeners take no argument and ask the getter: after
    // setDragSnapEnabled(false) the manager's slot reads false and stops the snapping.
    Q_EMIT(this->*changed)();
}

void WindowManagerPreferences::setShortcutsEnabled(bool enabled)
{
    storeFlag(shortcutsEnabled_, keyShortcutsEnabled, enabled, &WindowManagerPreferences::shortcutsEnabledChanged);
}

void WindowManagerPreferences::setDragSnapEnabled(bool enabled)
{
    storeFlag(dragSnapEnabled_, keyDragSnap, enabled, &WindowManagerPreferences::dragSnapEnabledChanged);
}

void WindowManagerPreferences::setEasyMoveResizeEnabled(bool enabled)
{
    storeFlag(easyMoveResizeEnabled_, keyEasyMove, enabled, &WindowManagerPreferences::easyMoveResizeEnabledChanged);
}

void WindowManagerPreferences::setEasyMoveModifierPreset(EasyMoveModifierPreset preset)
{
    // The same three steps as storeFlag, written out because the value is not a bool.
    easyMoveModifierPreset_ = preset;
    settings_.setString(keyEasyMovePreset, EasyMoveModifierPresets::rawValue(preset));
    Q_EMIT easyMoveModifierPresetChanged();
}

void WindowManagerPreferences::setAutoRestoreAppPositionsEnabled(bool enabled)
{
    storeFlag(autoRestoreAppPositionsEnabled_, keyAutoRestore, enabled,
              &WindowManagerPreferences::autoRestoreAppPositionsEnabledChanged);
}

void WindowManagerPreferences::setRememberPromptEnabled(bool enabled)
{
    storeFlag(rememberPromptEnabled_, keyRememberPrompt, enabled,
              &WindowManagerPreferences::rememberPromptEnabledChanged);
}
