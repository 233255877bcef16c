#pragma once

#include "recording/session/RecordingShortcutController.h"

#include <QHash>
#include <QWidget>

class LocalizationCenter;
class QLabel;
class ShortcutRecorder;
class StudioButton;
class ThemeManager;

// The recording shortcuts: a row per action with its recorder and a mark when
// its combination could not be registered, and a button that restores the
// defaults. Every change is stored and registered at once.
class RecordingShortcutSettingsView : public QWidget {
    Q_OBJECT
public:
    using Action = RecordingShortcutController::Action;

    RecordingShortcutSettingsView(RecordingShortcutController& shortcuts, LocalizationCenter& l10n,
                                  QWidget* parent = nullptr);
    RecordingShortcutSettingsView(RecordingShortcutController& shortcuts, LocalizationCenter& l10n,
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

    // What the recorder shows: nothing for a cleared or unusable combination.
    std::optional<KeyCombo> shownCombo(Action action) const;
    void applyTexts();
    void applyFonts();
    void applyShortcuts();
    void applyConflicts();

    RecordingShortcutController& shortcuts_;
    LocalizationCenter& l10n_;
    ThemeManager& themeManager_;
    QHash<Action, Row> rows_;
    StudioButton* restore_ = nullptr;
};
