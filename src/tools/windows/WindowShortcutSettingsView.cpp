/*
 * Builds its widgets once in the constructor and from then on only refreshes them from the window
 * manager's preferences and hot keys. A toggle, a recorder or the restore button writes to one of
 * those two objects, and their change signals lead back to applySwitches, applyShortcuts,
 * applyConflicts or applyTexts. Toggles are matched to their preference by list position and
 * action rows by the action's integer value, so the order of building is also the order of lookup.
 */
#include "tools/windows/WindowShortcutSettingsView.h"

#include "services/hotkeys/ShortcutRecorder.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "tools/windows/WindowActionTile.h"
#include "tools/windows/WindowManager.h"
#include "tools/windows/WindowPageParts.h"
#include "tools/windows/WindowPageTexts.h"
#include "tools/windows/WindowShortcuts.h"
#include "ui/controls/LineLimitedLabel.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/controls/StudioToggleRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <functional>

namespace {

// One switch as data: its untranslated title and the preference's getter and setter as member
// pointers, so one loop can build and refresh every switch.
struct SwitchRow {
    QString title;
    bool (WindowManagerPreferences::*get)() const;
    void (WindowManagerPreferences::*set)(bool);
};

// The five switches in their order, with the English titles.
const QList<SwitchRow>& switchRows()
{
    // The order must match the Switch enum in the header, since toggleRow() turns the enum value
    // into an index: Switch::dragSnap is 1 and has to find the second entry here.
    static const QList<SwitchRow> rows{
        {BRIMORA_TEXT("Enable Global Window Shortcuts"), &WindowManagerPreferences::shortcutsEnabled,
         &WindowManagerPreferences::setShortcutsEnabled},
        {BRIMORA_TEXT("Enable Drag-to-Edge Window Snap"), &WindowManagerPreferences::dragSnapEnabled,
         &WindowManagerPreferences::setDragSnapEnabled},
        {BRIMORA_TEXT("Auto-apply remembered app positions"), &WindowManagerPreferences::autoRestoreAppPositionsEnabled,
         &WindowManagerPreferences::setAutoRestoreAppPositionsEnabled},
        {BRIMORA_TEXT("Show 5s remember prompt after snapping"), &WindowManagerPreferences::rememberPromptEnabled,
         &WindowManagerPreferences::setRememberPromptEnabled},
        {BRIMORA_TEXT("Easy Move & Resize Anywhere"), &WindowManagerPreferences::easyMoveResizeEnabled,
         &WindowManagerPreferences::setEasyMoveResizeEnabled},
    };
    return rows;
}

// Changes just the WindowText role on a copy of the label's palette, so its other colours stay as
// they were.
void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

WindowShortcutSettingsView::WindowShortcutSettingsView(WindowManager& manager, LocalizationCenter& l10n,
                                                       QWidget* parent)
    : QWidget(parent), manager_(manager), l10n_(l10n), theme_(ToolTheme::forKey(ToolThemeKey::windowManager))
{
    setObjectName(QStringLiteral("WindowShortcutSettingsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // Each toggle starts with the stored value and is connected only afterwards, so building it
    // writes nothing back. The titles stay empty until applyTexts fills them by the same index.
    for (const SwitchRow& row : switchRows()) {
        auto* toggle = new StudioToggleRow(QString(), std::nullopt, (manager_.preferences().*row.get)(), theme_.primary,
                                           nullptr, this);
        // Through std::invoke: a member pointer called in place here draws a false
        // stack report from the sanitizers.
        connect(toggle, &StudioToggleRow::toggled, this,
                [this, set = row.set](bool on) { std::invoke(set, manager_.preferences(), on); });
        column->addWidget(toggle);
        toggles_.append(toggle);
    }

    // The hint and the preset chips share one parent widget, so applySwitches can show or hide
    // both with a single call.
    easyMoveBlock_ = new QWidget(this);
    auto* block = new QVBoxLayout(easyMoveBlock_);
    block->setContentsMargins(4, 0, 0, 0);
    block->setSpacing(6);
    hint_ = new LineLimitedLabel(8, easyMoveBlock_);
    block->addWidget(hint_);
    chips_ = new EasyMovePresetChips(manager_.preferences(), theme_, easyMoveBlock_);
    block->addWidget(chips_);
    column->addWidget(easyMoveBlock_);

    column->addWidget(new WindowPageDivider(0.35, this));

    // Rows are appended in allCases() order but read back as rows_[int(action)], so that list must
    // hold the actions in the order of their enum values, starting at 0 and without gaps.
    // Otherwise a warning or title would land on another action's row.
    for (WindowAction action : WindowActions::allCases()) {
        Row row;
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 1, 0, 1);
        line->setSpacing(10);
        row.symbol = new StudioSymbolView(WindowActions::symbolName(action), 14, this);
        line->addWidget(row.symbol);
        row.title = new QLabel(this);
        line->addWidget(row.title, 1);
        row.warning = new StudioSymbolView(QStringLiteral("exclamationmark.triangle.fill"), 11, this);
        row.warning->setColor(WindowActionTile::conflictColor());
        line->addWidget(row.warning);
        // The recorder starts with the shortcut in force, either the user's entry or the default.
        // What it records goes straight to the hot keys, and an empty combo is passed on as it is.
        // The callback for the bool does nothing because the view reads isRecording() when it
        // needs that state.
        row.recorder = new ShortcutRecorder(
            WindowShortcuts::effectiveShortcut(manager_.hotKeys().settings(), action), [](bool) {},
            [this, action](std::optional<KeyCombo> combo) { manager_.hotKeys().setShortcut(action, combo); }, this);
        // The raw value makes the name unique to the action, so a single recorder can be found by
        // object name.
        row.recorder->setObjectName(QStringLiteral("WindowShortcutRecorder.") + WindowActions::rawValue(action));
        line->addWidget(row.recorder);
        column->addLayout(line);
        rows_.append(row);
    }

    // Symbol and text sit in one widget so that the whole line disappears when there are no
    // conflicts.
    conflictLine_ = new QWidget(this);
    auto* conflict = new QHBoxLayout(conflictLine_);
    conflict->setContentsMargins(0, 0, 0, 0);
    conflict->setSpacing(6);
    conflictSymbol_ = new StudioSymbolView(QStringLiteral("exclamationmark.triangle.fill"), 12, conflictLine_);
    conflictSymbol_->setColor(WindowActionTile::conflictColor());
    conflict->addWidget(conflictSymbol_);
    conflictText_ = new QLabel(conflictLine_);
    conflictText_->setWordWrap(true);
    setTextColor(conflictText_, WindowActionTile::conflictColor());
    conflict->addWidget(conflictText_, 1);
    column->addWidget(conflictLine_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    restore_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, ToolTheme::accent().primary, false}, this);
    restore_->setControlSize(StudioControlSize::small);
    // The recorders are not touched here: they are brought up to date by applyShortcuts when the
    // hot keys report settingsChanged.
    connect(restore_, &QAbstractButton::clicked, this, [this] { manager_.hotKeys().resetAllShortcuts(); });
    buttons->addWidget(restore_);
    column->addLayout(buttons);

    // All five switch signals lead to the same slot, which reads every preference again, so a
    // change made elsewhere in the program shows here too.
    connect(&manager_.preferences(), &WindowManagerPreferences::shortcutsEnabledChanged, this,
            &WindowShortcutSettingsView::applySwitches);
    connect(&manager_.preferences(), &WindowManagerPreferences::dragSnapEnabledChanged, this,
            &WindowShortcutSettingsView::applySwitches);
    connect(&manager_.preferences(), &WindowManagerPreferences::autoRestoreAppPositionsEnabledChanged, this,
            &WindowShortcutSettingsView::applySwitches);
    connect(&manager_.preferences(), &WindowManagerPreferences::rememberPromptEnabledChanged, this,
            &WindowShortcutSettingsView::applySwitches);
    connect(&manager_.preferences(), &WindowManagerPreferences::easyMoveResizeEnabledChanged, this,
            &WindowShortcutSettingsView::applySwitches);
    // The modifier preset goes to applyTexts and not to applySwitches because the hint's wording
    // is built from it.
    connect(&manager_.preferences(), &WindowManagerPreferences::easyMoveModifierPresetChanged, this,
            &WindowShortcutSettingsView::applyTexts);
    connect(&manager_.hotKeys(), &WindowHotKeys::settingsChanged, this, &WindowShortcutSettingsView::applyShortcuts);
    connect(&manager_.hotKeys(), &WindowHotKeys::conflictedActionsChanged, this,
            &WindowShortcutSettingsView::applyConflicts);
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &WindowShortcutSettingsView::applyTexts);
    connect(&ThemeManager::shared(), &ThemeManager::themeChanged, this, &WindowShortcutSettingsView::applyTexts);
    // These calls need every widget above to exist, so they come last. applyShortcuts is left out
    // because the recorders were created with their current shortcuts.
    applySwitches();
    applyTexts();
    applyConflicts();
}

// Copies all switch preferences into the toggles, whichever of them changed.
void WindowShortcutSettingsView::applySwitches()
{
    for (int i = 0; i < toggles_.size(); ++i) {
        // Without the blocker, setOn could emit toggled and send the value just read back to the
        // preferences through the constructor's connection.
        const QSignalBlocker quiet(toggles_[i]);
        toggles_[i]->setOn((manager_.preferences().*switchRows()[i].get)());
    }
    easyMoveBlock_->setVisible(manager_.preferences().easyMoveResizeEnabled());
}

// Brings the recorders in line with the stored settings, for instance after a restore of the
// defaults changes many at once.
void WindowShortcutSettingsView::applyShortcuts()
{
    for (WindowAction action : WindowActions::allCases()) {
        ShortcutRecorder* recorder = rows_[int(action)].recorder;
        const auto combo = WindowShortcuts::effectiveShortcut(manager_.hotKeys().settings(), action);
        // A recorder that is waiting for keys is left alone, so a settings change cannot replace
        // its content in the middle of a recording. One that already shows the right combination
        // is skipped as well.
        if (!recorder->isRecording() && recorder->shortcut() != combo)
            recorder->setShortcut(combo);
    }
}

// Shows the warning symbol on each conflicted action's row and the summary line below the rows.
// With an empty set, both the symbols and the line are hidden.
void WindowShortcutSettingsView::applyConflicts()
{
    const QSet<WindowAction>& conflicts = manager_.hotKeys().conflictedActions();
    for (WindowAction action : WindowActions::allCases())
        rows_[int(action)].warning->setVisible(conflicts.contains(action));
    conflictText_->setText(WindowPageTexts::conflictLine(conflicts));
    conflictLine_->setVisible(!conflicts.isEmpty());
}

// Sets everything that depends on language, font scale or theme, so it can run again at any time
// without rebuilding a widget.
void WindowShortcutSettingsView::applyTexts()
{
    const double scale = ThemeManager::shared().fontScale();
    for (int i = 0; i < toggles_.size(); ++i)
        toggles_[i]->setTitle(l10n_.localized(switchRows()[i].title));
    hint_->setFont(studioFont(StudioTextStyle::caption, scale));
    hint_->setTextColor(StudioControlColors::secondaryOf(*this));
    hint_->setText(WindowPageTexts::easyMoveHint(manager_.preferences().easyMoveModifierPreset()));
    const QString tooltip = l10n_.localized(QStringLiteral("Shortcut unavailable or conflicts with another app."));
    // The leading :: is needed: QWidget has a baseSize() member of its own, which would hide the
    // free function inside this class.
    const double symbolSide = studioFontSize(::baseSize(StudioTextStyle::rowTitle), scale);
    for (WindowAction action : WindowActions::allCases()) {
        const Row& row = rows_[int(action)];
        row.title->setFont(studioFont(StudioTextStyle::rowTitle, scale));
        row.title->setText(l10n_.localized(WindowActions::title(action)));
        row.symbol->setSide(symbolSide);
        row.warning->setSide(studioFontSize(::baseSize(StudioTextStyle::caption), scale));
        row.warning->setToolTip(tooltip);
    }
    conflictText_->setFont(studioFont(StudioTextStyle::subtitle, scale));
    // Also written in applyConflicts. Setting it here lets a language change renew the line while
    // the set of conflicts stays the same.
    conflictText_->setText(WindowPageTexts::conflictLine(manager_.hotKeys().conflictedActions()));
    restore_->setText(l10n_.localized(QStringLiteral("Restore Default Shortcuts")));
}
