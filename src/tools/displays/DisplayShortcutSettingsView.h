#pragma once

#include <QWidget>

class DisplayManager;
class LocalizationCenter;
class QLabel;
class ShortcutRecorder;
class StudioToggleRow;

// The displays' keyboard settings: the brightness and volume keys switch and
// the recorder of the power-toggle shortcut. Shown on the Displays page and on
// the settings window's Shortcut tab; everything shown is the manager's.
class DisplayShortcutSettingsView : public QWidget {
    Q_OBJECT
public:
    DisplayShortcutSettingsView(DisplayManager& manager, LocalizationCenter& l10n, QWidget* parent = nullptr);

    StudioToggleRow* mediaKeysRow() const { return mediaKeys_; }
    ShortcutRecorder* powerRecorder() const { return recorder_; }
    QLabel* powerTitle() const { return powerTitle_; }

private:
    void applyState();
    void applyTexts();

    DisplayManager& manager_;
    LocalizationCenter& l10n_;
    StudioToggleRow* mediaKeys_ = nullptr;
    QLabel* powerTitle_ = nullptr;
    QLabel* powerSubtitle_ = nullptr;
    ShortcutRecorder* recorder_ = nullptr;
};
