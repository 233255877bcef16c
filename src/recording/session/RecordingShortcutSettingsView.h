/*
 * Declares a shortcut settings view tied to one recording shortcut controller, with accessors that
 * take an action instead of a row number. The lookup works because the rows are built in the order
 * of the Action enum.
 */
#pragma once

#include "recording/session/RecordingShortcutController.h"
#include "ui/controls/ShortcutSettingsRows.h"

class LocalizationCenter;
class ThemeManager;

// The recording shortcuts as settings rows; every change is stored and
// registered at once.
class RecordingShortcutSettingsView : public ShortcutSettingsRows {
    Q_OBJECT
public:
    using Action = RecordingShortcutController::Action;

    RecordingShortcutSettingsView(RecordingShortcutController& shortcuts, LocalizationCenter& l10n,
                                  QWidget* parent = nullptr);
    RecordingShortcutSettingsView(RecordingShortcutController& shortcuts, LocalizationCenter& l10n,
                                  ThemeManager& themeManager, QWidget* parent = nullptr);

    // The enum value serves as the row index: startStop is row 0, pauseResume row 1.
    QLabel* titleLabel(Action action) const { return ShortcutSettingsRows::titleLabel(int(action)); }
    QLabel* conflictLabel(Action action) const { return ShortcutSettingsRows::conflictLabel(int(action)); }
    ShortcutRecorder* recorder(Action action) const { return ShortcutSettingsRows::recorder(int(action)); }
};
