#pragma once

#include "ui/controls/ShortcutSettingsRows.h"

class ClipboardManager;
class LocalizationCenter;
class ThemeManager;

// The clipboard's two global shortcuts (history popup, plain-text paste), a
// note under each one another application already holds, and the restore
// button. Every change goes straight to the manager.
class ClipboardShortcutSettingsView : public ShortcutSettingsRows {
    Q_OBJECT
public:
    ClipboardShortcutSettingsView(ClipboardManager& manager, LocalizationCenter& l10n, ThemeManager& themeManager,
                                  QWidget* parent = nullptr);

    ShortcutRecorder* popupRecorder() const { return recorder(0); }
    ShortcutRecorder* plainTextRecorder() const { return recorder(1); }
    QLabel* popupConflictNote() const { return conflictLabel(0); }
    QLabel* plainTextConflictNote() const { return conflictLabel(1); }
};
