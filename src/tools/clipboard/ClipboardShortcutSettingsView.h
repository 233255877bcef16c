#pragma once

#include <QWidget>

class ClipboardManager;
class LocalizationCenter;
class QLabel;
class ShortcutRecorder;
class StudioButton;
class ThemeManager;

// The clipboard's two global shortcuts (history popup, plain-text paste), a
// note under each one another application already holds, and the restore
// button. Every change goes straight to the manager.
class ClipboardShortcutSettingsView : public QWidget {
    Q_OBJECT
public:
    ClipboardShortcutSettingsView(ClipboardManager& manager, LocalizationCenter& l10n, ThemeManager& themeManager,
                                  QWidget* parent = nullptr);

    ShortcutRecorder* popupRecorder() const { return popupRecorder_; }
    ShortcutRecorder* plainTextRecorder() const { return plainTextRecorder_; }
    QLabel* popupConflictNote() const { return popupConflict_; }
    QLabel* plainTextConflictNote() const { return plainTextConflict_; }
    StudioButton* restoreButton() const { return restore_; }

private:
    QWidget* shortcutRow(QLabel*& title, QLabel*& subtitle, ShortcutRecorder* recorder);
    QLabel* conflictNote();
    void applyTexts();
    void applyFonts();
    void sync();

    ClipboardManager& manager_;
    LocalizationCenter& l10n_;
    ThemeManager& themeManager_;
    QLabel* popupTitle_ = nullptr;
    QLabel* popupSubtitle_ = nullptr;
    ShortcutRecorder* popupRecorder_ = nullptr;
    QLabel* popupConflict_ = nullptr;
    QLabel* plainTextTitle_ = nullptr;
    QLabel* plainTextSubtitle_ = nullptr;
    ShortcutRecorder* plainTextRecorder_ = nullptr;
    QLabel* plainTextConflict_ = nullptr;
    StudioButton* restore_ = nullptr;
};
