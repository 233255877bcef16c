/*
 * Builds one settings row per capture action out of callbacks into the controller. Each row reads
 * its combo and conflict state from the controller and writes a new combo back to it, so this
 * class adds no shortcut copy of its own. The controller's change signals drive the refresh of the
 * rows.
 */
#include "screenshot/capture/ScreenshotShortcutSettingsView.h"

#include "services/theme/ThemeManager.h"

namespace {

using Action = ScreenshotShortcutController::Action;

// Row positions must equal the enum's values, because the view's accessors look a row up by
// int(action): captureWindow, for example, is row 4. The callbacks hold the controller by
// reference, so it must outlive them.
QList<ShortcutSettingsRows::Row> rowsOf(ScreenshotShortcutController& shortcuts)
{
    QList<ShortcutSettingsRows::Row> rows;
    for (Action action : ScreenshotShortcutController::allActions()) {
        rows.append({ScreenshotShortcutController::title(action), [&shortcuts, action] { return shortcuts.combo(action); },
                     [&shortcuts, action](const std::optional<KeyCombo>& combo) { shortcuts.setCombo(combo, action); },
                     [&shortcuts, action] { return shortcuts.conflicts().contains(action); }});
    }
    return rows;
}

} // namespace

ScreenshotShortcutSettingsView::ScreenshotShortcutSettingsView(ScreenshotShortcutController& shortcuts,
                                                               LocalizationCenter& l10n, QWidget* parent)
    : ScreenshotShortcutSettingsView(shortcuts, l10n, ThemeManager::shared(), parent)
{
}

ScreenshotShortcutSettingsView::ScreenshotShortcutSettingsView(ScreenshotShortcutController& shortcuts,
                                                               LocalizationCenter& l10n, ThemeManager& themeManager,
                                                               QWidget* parent)
    : ShortcutSettingsRows(rowsOf(shortcuts), ConflictPlace::besideTitle, [&shortcuts] { shortcuts.restoreDefaults(); },
                           l10n, themeManager, parent)
{
    // With the view as context object, Qt drops these connections when the view is destroyed.
    connect(&shortcuts, &ScreenshotShortcutController::shortcutsChanged, this,
            &ScreenshotShortcutSettingsView::applyShortcuts);
    connect(&shortcuts, &ScreenshotShortcutController::conflictsChanged, this,
            &ScreenshotShortcutSettingsView::applyConflicts);
}
