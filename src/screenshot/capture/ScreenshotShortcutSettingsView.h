#pragma once

#include "screenshot/capture/ScreenshotShortcutController.h"
#include "ui/controls/ShortcutSettingsRows.h"

class LocalizationCenter;
class ThemeManager;

// The capture shortcuts as settings rows; every change is stored and
// registered at once.
class ScreenshotShortcutSettingsView : public ShortcutSettingsRows {
    Q_OBJECT
public:
    using Action = ScreenshotShortcutController::Action;

    ScreenshotShortcutSettingsView(ScreenshotShortcutController& shortcuts, LocalizationCenter& l10n,
                                   QWidget* parent = nullptr);
    // With a theme of the caller's own (tests).
    ScreenshotShortcutSettingsView(ScreenshotShortcutController& shortcuts, LocalizationCenter& l10n,
                                   ThemeManager& themeManager, QWidget* parent = nullptr);

    QLabel* titleLabel(Action action) const { return ShortcutSettingsRows::titleLabel(int(action)); }
    QLabel* conflictLabel(Action action) const { return ShortcutSettingsRows::conflictLabel(int(action)); }
    ShortcutRecorder* recorder(Action action) const { return ShortcutSettingsRows::recorder(int(action)); }
};
