#pragma once

#include "screenshot/capture/ScreenshotShortcutController.h"

#include <QHash>
#include <QWidget>

class LocalizationCenter;
class QLabel;
class ShortcutRecorder;
class StudioButton;
class ThemeManager;

// The capture shortcuts, one row per action with its recorder and a mark when
// its combination could not be registered, and a button that restores the
// defaults. Every change is stored and registered at once.
class ScreenshotShortcutSettingsView : public QWidget {
    Q_OBJECT
public:
    using Action = ScreenshotShortcutController::Action;

    ScreenshotShortcutSettingsView(ScreenshotShortcutController& shortcuts, LocalizationCenter& l10n,
                                   QWidget* parent = nullptr);
    // With a theme of the caller's own (tests).
    ScreenshotShortcutSettingsView(ScreenshotShortcutController& shortcuts, LocalizationCenter& l10n,
                                   ThemeManager& themeManager, QWidget* parent = nullptr);

    static QColor conflictColor();

    QLabel* titleLabel(Action action) const { return rows_.value(action).title; }
    QLabel* conflictLabel(Action action) const { return rows_.value(action).conflict; }
    ShortcutRecorder* recorder(Action action) const { return rows_.value(action).recorder; }
    StudioButton* restoreButton() const { return restore_; }

private:
    struct Row {
        QLabel* title = nullptr;
        QLabel* conflict = nullptr;
        ShortcutRecorder* recorder = nullptr;
    };

    void applyTexts();
    void applyFonts();
    void applyShortcuts();
    void applyConflicts();

    ScreenshotShortcutController& shortcuts_;
    LocalizationCenter& l10n_;
    ThemeManager& themeManager_;
    QHash<Action, Row> rows_;
    StudioButton* restore_ = nullptr;
};
