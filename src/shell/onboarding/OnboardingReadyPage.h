#pragma once

#include "services/hotkeys/KeyCombo.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class AppLifecyclePreferences;
class LocalizationCenter;
class QLabel;
class RecordingShortcutController;
class ScreenshotShortcutController;
class ShortcutCheatItem;
class StudioCard;
class StudioToggleRow;
class ThemeManager;

// Step 2 of the setup guide: the startup and tray options as the General
// settings tab has them, and a cheat sheet of four everyday shortcuts.
class OnboardingReadyPage : public QWidget {
    Q_OBJECT
public:
    OnboardingReadyPage(AppLifecyclePreferences& lifecycle, ScreenshotShortcutController& screenshotShortcuts,
                        RecordingShortcutController& recordingShortcuts, ThemeManager& themeManager,
                        LocalizationCenter& l10n, QWidget* parent = nullptr);

    struct CheatRow {
        QString title; // English
        QStringList keys;
    };
    // Search tools, Capture Area, Record Screen, Clipboard HUD, with their key caps
    // now: a shortcut the owner does not hold (or the user removed) shows its fallback.
    // The recording and clipboard rows show their shortcuts, or their defaults
    // (Alt+Shift+R, Super+V) when none is set.
    static QList<CheatRow> cheatRows(const ScreenshotShortcutController& screenshotShortcuts,
                                     const RecordingShortcutController& recordingShortcuts,
                                     const std::optional<KeyCombo>& clipboardShortcut = std::nullopt);

    StudioToggleRow* launchAtLoginRow() const { return launchRow_; }
    QLabel* launchAtLoginNote() const { return launchNote_; }
    StudioToggleRow* trayOnlyRow() const { return trayOnlyRow_; }
    StudioToggleRow* startMinimizedRow() const { return startMinimizedRow_; }
    const QList<ShortcutCheatItem*>& cheatItems() const { return cheatItems_; }

private:
    void buildShortcuts();
    void render();
    void retranslate();
    void applyStyle();

    AppLifecyclePreferences& lifecycle_;
    ScreenshotShortcutController& screenshotShortcuts_;
    RecordingShortcutController& recordingShortcuts_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    StudioCard* startup_ = nullptr;
    StudioCard* shortcuts_ = nullptr;
    StudioToggleRow* launchRow_ = nullptr;
    QLabel* launchNote_ = nullptr;
    StudioToggleRow* trayOnlyRow_ = nullptr;
    StudioToggleRow* startMinimizedRow_ = nullptr;
    QWidget* cheatGrid_ = nullptr;
    QList<ShortcutCheatItem*> cheatItems_;
};
