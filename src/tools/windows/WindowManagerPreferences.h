/*
 * Holds the window manager's settings as Qt properties and signals, so that the tool page and the
 * manager can follow the same object without knowing each other. Getters return the copy in
 * memory; setters go through to the store and announce the change.
 */
#pragma once

#include "tools/windows/EasyMoveModifierPreset.h"

#include <QObject>
#include <QString>

class SettingsStore;

// The window manager's switches, as the tool page shows them: read once from
// the settings, and each change written back and announced, even when the
// value stays. GUI thread.
class WindowManagerPreferences : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool shortcutsEnabled READ shortcutsEnabled WRITE setShortcutsEnabled NOTIFY shortcutsEnabledChanged)
    Q_PROPERTY(bool dragSnapEnabled READ dragSnapEnabled WRITE setDragSnapEnabled NOTIFY dragSnapEnabledChanged)
    Q_PROPERTY(bool easyMoveResizeEnabled READ easyMoveResizeEnabled WRITE setEasyMoveResizeEnabled NOTIFY
                   easyMoveResizeEnabledChanged)
    Q_PROPERTY(bool autoRestoreAppPositionsEnabled READ autoRestoreAppPositionsEnabled WRITE
                   setAutoRestoreAppPositionsEnabled NOTIFY autoRestoreAppPositionsEnabledChanged)
    Q_PROPERTY(bool rememberPromptEnabled READ rememberPromptEnabled WRITE setRememberPromptEnabled NOTIFY
                   rememberPromptEnabledChanged)

public:
    // The store is kept by reference and written by every setter, so it must outlive this object.
    explicit WindowManagerPreferences(SettingsStore& settings, QObject* parent = nullptr);

    bool shortcutsEnabled() const { return shortcutsEnabled_; }
    void setShortcutsEnabled(bool enabled);
    bool dragSnapEnabled() const { return dragSnapEnabled_; }
    void setDragSnapEnabled(bool enabled);
    bool easyMoveResizeEnabled() const { return easyMoveResizeEnabled_; }
    void setEasyMoveResizeEnabled(bool enabled);
    EasyMoveModifierPreset easyMoveModifierPreset() const { return easyMoveModifierPreset_; }
    // Has a signal like the switches but no Q_PROPERTY, so it can be reached only through these
    // methods, not by property name.
    void setEasyMoveModifierPreset(EasyMoveModifierPreset preset);
    bool autoRestoreAppPositionsEnabled() const { return autoRestoreAppPositionsEnabled_; }
    void setAutoRestoreAppPositionsEnabled(bool enabled);
    bool rememberPromptEnabled() const { return rememberPromptEnabled_; }
    void setRememberPromptEnabled(bool enabled);

Q_SIGNALS:
    // The signals carry no value: a receiver reads the getter, which already returns the new one.
    // They also come when a setter repeats the current value, so receivers must tolerate being run
    // again.
    void shortcutsEnabledChanged();
    void dragSnapEnabledChanged();
    void easyMoveResizeEnabledChanged();
    void easyMoveModifierPresetChanged();
    void autoRestoreAppPositionsEnabledChanged();
    void rememberPromptEnabledChanged();

private:
    // Shared by the setters of the bool switches; changed is the signal to emit for the given
    // field.
    void storeFlag(bool& field, const QString& key, bool value, void (WindowManagerPreferences::*changed)());

    SettingsStore& settings_;
    // The constructor overwrites these initial values from the store. For the bool switches they
    // match the defaults it uses when a key is absent, so change both together.
    bool shortcutsEnabled_ = true;
    bool dragSnapEnabled_ = true;
    bool easyMoveResizeEnabled_ = true;
    EasyMoveModifierPreset easyMoveModifierPreset_ = EasyMoveModifierPreset::controlOption;
    bool autoRestoreAppPositionsEnabled_ = true;
    bool rememberPromptEnabled_ = true;
};
