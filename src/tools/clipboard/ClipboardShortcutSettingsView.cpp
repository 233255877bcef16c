/*
 * Fills a generic shortcut settings page with the clipboard's two global shortcuts. Each row
 * supplies a title, getter, setter, conflict check and explanation to the base class, so edits go
 * through manager.shortcuts() and no combination is kept here. When that object emits
 * shortcutsChanged, the rows and their conflict notes are applied again.
 */
#include "tools/clipboard/ClipboardShortcutSettingsView.h"

#include "services/hotkeys/ShortcutRecorder.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/clipboard/ClipboardManager.h"

namespace {

QList<ShortcutSettingsRows::Row> rowsOf(ClipboardManager& manager)
{
    // The order is fixed: the header takes index 0 as the popup's recorder and note, and index 1
    // as the plain-text ones. The lambdas hold manager by reference, so it must outlive them.
    return {
        {BRIMORA_TEXT("Show clipboard history"), [&manager] { return manager.shortcuts().shortcut(); },
         [&manager](const std::optional<KeyCombo>& combo) { manager.shortcuts().setShortcut(combo); },
         [&manager] { return manager.shortcuts().shortcutConflict(); },
         BRIMORA_TEXT("Opens floating popup anywhere on your desktop to search and paste.")},
        {BRIMORA_TEXT("Paste as plain text"), [&manager] { return manager.shortcuts().plainTextPasteShortcut(); },
         [&manager](const std::optional<KeyCombo>& combo) { manager.shortcuts().setPlainTextPasteShortcut(combo); },
         [&manager] { return manager.shortcuts().plainTextShortcutConflict(); },
         BRIMORA_TEXT("Pastes clipboard text anywhere without fonts, colors, or background styling.")},
    };
}

} // namespace

ClipboardShortcutSettingsView::ClipboardShortcutSettingsView(ClipboardManager& manager, LocalizationCenter& l10n,
                                                             ThemeManager& themeManager, QWidget* parent)
    : ShortcutSettingsRows(rowsOf(manager), ConflictPlace::noteUnderRow, [&manager] { manager.shortcuts().restoreDefaultShortcuts(); },
                           l10n, themeManager, parent)
{
    setObjectName(QStringLiteral("ClipboardShortcutSettingsView"));
    popupRecorder()->setObjectName(QStringLiteral("popupRecorder"));
    plainTextRecorder()->setObjectName(QStringLiteral("plainTextRecorder"));
    // Restoring the defaults emits the signal twice, so this runs twice then. Having the view as
    // context ends the connection with it.
    connect(&manager.shortcuts(), &ClipboardShortcuts::shortcutsChanged, this, [this] {
        applyShortcuts();
        applyConflicts();
    });
}
