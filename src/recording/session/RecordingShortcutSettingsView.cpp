/*
 * Builds one settings row per recording action and keeps the rows in step with the controller.
 * Edits go from a row's setter to setShortcut, and the controller's two signals come back to
 * refresh the shown combinations and the conflict marks.
 */
#include "recording/session/RecordingShortcutSettingsView.h"

#include "services/theme/ThemeManager.h"

namespace {

using Action = RecordingShortcutController::Action;

// Rows in action order; a cleared or unusable combination shows as none.
QList<ShortcutSettingsRows::Row> rowsOf(RecordingShortcutController& shortcuts)
{
    // The callbacks hold the controller by reference, so it must outlive the view.
    QList<ShortcutSettingsRows::Row> rows;
    for (Action action : RecordingShortcutController::allActions()) {
        rows.append({RecordingShortcutController::title(action),
                     [&shortcuts, action] {
                         // The placeholder {-1, -1} for oversized stored numbers fails the check
                         // and reads as no shortcut, though the map still holds it.
                         const std::optional<KeyCombo> combo = shortcuts.combo(action);
                         return combo && RecordingShortcutController::fitsRegistration(*combo) ? combo : std::nullopt;
                     },
                     [&shortcuts, action](const std::optional<KeyCombo>& combo) { shortcuts.setShortcut(action, combo); },
                     [&shortcuts, action] { return shortcuts.conflicts().contains(action); }});
    }
    return rows;
}

} // namespace

RecordingShortcutSettingsView::RecordingShortcutSettingsView(RecordingShortcutController& shortcuts,
                                                             LocalizationCenter& l10n, QWidget* parent)
    : RecordingShortcutSettingsView(shortcuts, l10n, ThemeManager::shared(), parent)
{
}

RecordingShortcutSettingsView::RecordingShortcutSettingsView(RecordingShortcutController& shortcuts,
                                                             LocalizationCenter& l10n, ThemeManager& themeManager,
                                                             QWidget* parent)
    : ShortcutSettingsRows(rowsOf(shortcuts), ConflictPlace::besideRecorder, [&shortcuts] { shortcuts.restoreDefaults(); },
                           l10n, themeManager, parent)
{
    // The controller announces new shortcuts before it registers them, so conflicts need their own
    // signal: they may change after applyShortcuts has run.
    connect(&shortcuts, &RecordingShortcutController::shortcutsChanged, this,
            &RecordingShortcutSettingsView::applyShortcuts);
    connect(&shortcuts, &RecordingShortcutController::conflictsChanged, this,
            &RecordingShortcutSettingsView::applyConflicts);
}
