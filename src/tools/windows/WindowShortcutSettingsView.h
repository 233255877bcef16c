#pragma once

#include "services/theme/ToolTheme.h"
#include "tools/windows/WindowAction.h"

#include <QList>
#include <QWidget>

class EasyMovePresetChips;
class LineLimitedLabel;
class LocalizationCenter;
class QLabel;
class ShortcutRecorder;
class StudioButton;
class StudioSymbolView;
class StudioToggleRow;
class WindowManager;

// The window manager's card on the settings window's Shortcut tab: its five
// switches, the easy-move modifier, one recorder per action, the actions that
// could not be registered, and a button that restores the defaults. Everything
// shown is the manager's; every change goes to it.
class WindowShortcutSettingsView : public QWidget {
    Q_OBJECT
public:
    enum class Switch { shortcuts, dragSnap, autoRestore, rememberPrompt, easyMove };

    WindowShortcutSettingsView(WindowManager& manager, LocalizationCenter& l10n, QWidget* parent = nullptr);

    StudioToggleRow* toggleRow(Switch which) const { return toggles_.value(int(which)); }
    QWidget* easyMoveBlock() const { return easyMoveBlock_; }
    LineLimitedLabel* hintLabel() const { return hint_; }
    EasyMovePresetChips* presetChips() const { return chips_; }
    ShortcutRecorder* recorder(WindowAction action) const { return rows_.value(int(action)).recorder; }
    StudioSymbolView* warning(WindowAction action) const { return rows_.value(int(action)).warning; }
    QWidget* conflictLine() const { return conflictLine_; }
    QLabel* conflictText() const { return conflictText_; }
    StudioButton* restoreButton() const { return restore_; }

private:
    struct Row {
        StudioSymbolView* symbol = nullptr;
        QLabel* title = nullptr;
        StudioSymbolView* warning = nullptr;
        ShortcutRecorder* recorder = nullptr;
    };

    void applySwitches();
    void applyShortcuts();
    void applyConflicts();
    void applyTexts();

    WindowManager& manager_;
    LocalizationCenter& l10n_;
    ToolTheme theme_;
    QList<StudioToggleRow*> toggles_;
    QWidget* easyMoveBlock_ = nullptr;
    LineLimitedLabel* hint_ = nullptr;
    EasyMovePresetChips* chips_ = nullptr;
    QList<Row> rows_;
    QWidget* conflictLine_ = nullptr;
    StudioSymbolView* conflictSymbol_ = nullptr;
    QLabel* conflictText_ = nullptr;
    StudioButton* restore_ = nullptr;
};
