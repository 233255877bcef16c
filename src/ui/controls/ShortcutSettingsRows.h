#pragma once

#include "services/hotkeys/KeyCombo.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class LocalizationCenter;
class QLabel;
class ShortcutRecorder;
class StudioButton;
class ThemeManager;

// A tool's global shortcuts as settings rows: per action its title, a mark
// when its combination could not be registered and a recorder, then a button
// that restores the defaults. The owner says when to read the rows again.
class ShortcutSettingsRows : public QWidget {
    Q_OBJECT
public:
    struct Row {
        // The English title, looked up when shown.
        QString title;
        // What the recorder shows; nothing for none.
        std::function<std::optional<KeyCombo>()> shown;
        std::function<void(const std::optional<KeyCombo>&)> change;
        std::function<bool()> inConflict;
        // The English line under the title, for rows placed as noteUnderRow.
        QString subtitle = {};
    };
    // A "Conflict" mark beside the title or the recorder, or a titled and
    // subtitled row with a note naming the taken combination under it and a
    // line between rows.
    enum class ConflictPlace { besideTitle, besideRecorder, noteUnderRow };

    ShortcutSettingsRows(QList<Row> rows, ConflictPlace conflictPlace, std::function<void()> restoreDefaults,
                         LocalizationCenter& l10n, ThemeManager& themeManager, QWidget* parent = nullptr);

    static QColor conflictColor();

    // A title with its subtitle under it, the recorder at the right.
    static QWidget* subtitledRow(QLabel*& title, QLabel*& subtitle, ShortcutRecorder* recorder, QWidget* parent);
    // The orange note under a row, hidden until shown.
    static QLabel* conflictNote(ThemeManager& themeManager, QWidget* parent);
    // Shows the note naming the combination while it is taken; a cleared shortcut has none.
    static void showConflictNote(QLabel* note, bool conflict, const std::optional<KeyCombo>& shortcut,
                                 const LocalizationCenter& l10n);

    QLabel* titleLabel(int row) const { return widgets_.value(row).title; }
    QLabel* subtitleLabel(int row) const { return widgets_.value(row).subtitle; }
    // The "Conflict" mark, or the note under the row.
    QLabel* conflictLabel(int row) const { return widgets_.value(row).conflict; }
    ShortcutRecorder* recorder(int row) const { return widgets_.value(row).recorder; }
    StudioButton* restoreButton() const { return restore_; }

    // The recorders show the current combinations (one being recorded is left alone).
    void applyShortcuts();
    void applyConflicts();

private:
    struct Widgets {
        QLabel* title = nullptr;
        QLabel* subtitle = nullptr;
        QLabel* conflict = nullptr;
        ShortcutRecorder* recorder = nullptr;
    };

    void applyTexts();
    void applyFonts();

    QList<Row> rows_;
    ConflictPlace conflictPlace_;
    LocalizationCenter& l10n_;
    ThemeManager& themeManager_;
    QList<Widgets> widgets_;
    StudioButton* restore_ = nullptr;
};
