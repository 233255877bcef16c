/*
 * Puts the shortcuts of three utilities, keep awake, colour picker and scratchpad, into one column
 * together with the low battery and copy format settings. The controllers own the values: a
 * control writes into its controller, and the controller's change signals run the matching sync
 * method, which reads the values back into the controls. A change made elsewhere therefore reaches
 * the screen the same way as one made here. The sync methods also set translated text, so
 * applyTexts ends by calling all three.
 */
#include "shell/settings/QuickUtilitiesShortcutSettingsView.h"

#include "services/hotkeys/ShortcutRecorder.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "shell/settings/GeneralChipGroup.h"
#include "shell/settings/SettingsDivider.h"
#include "tools/utilities/ColorPickerController.h"
#include "tools/utilities/KeepAwakeController.h"
#include "tools/utilities/QuickScratchpadController.h"
#include "ui/controls/ShortcutSettingsRows.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioToggleRow.h"
#include "ui/pages/StatusColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Percentages offered as chips. Each number is both the label and the stored value: 15 is shown as
// "15%" and written to the controller as 15.
const QList<int> thresholdChoices{10, 15, 20, 30};

} // namespace

QuickUtilitiesShortcutSettingsView::QuickUtilitiesShortcutSettingsView(QWidget* parent)
    : QuickUtilitiesShortcutSettingsView(KeepAwakeController::shared(), ColorPickerController::shared(),
                                         QuickScratchpadController::shared(), LocalizationCenter::shared(), ThemeManager::shared(), parent)
{
}

QuickUtilitiesShortcutSettingsView::QuickUtilitiesShortcutSettingsView(KeepAwakeController& keepAwake,
                                                                       ColorPickerController& colorPicker,
                                                                       QuickScratchpadController& scratchpad,
                                                                       LocalizationCenter& l10n,
                                                                       ThemeManager& themeManager, QWidget* parent)
    : QWidget(parent), keepAwake_(keepAwake), colorPicker_(colorPicker), scratchpad_(scratchpad),
      l10n_(l10n), themeManager_(themeManager)
{
    setObjectName(QStringLiteral("QuickUtilitiesShortcutSettingsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);

    // The recorder starts with the controller's current shortcut and writes a new one straight
    // back. The combination is optional, and an empty one is passed on as it is. The second
    // callback has nothing to do in this view.
    keepAwakeRecorder_ = new ShortcutRecorder(
        keepAwake_.shortcut(), [](bool) {}, [this](std::optional<KeyCombo> combo) { keepAwake_.setShortcut(combo); },
        this);
    keepAwakeRecorder_->setObjectName(QStringLiteral("keepAwakeRecorder"));
    // The title and subtitle labels come back through the first two arguments. applyFonts and
    // applyTexts dereference them, so the rows must be built before either runs.
    column->addWidget(ShortcutSettingsRows::subtitledRow(keepAwakeTitle_, keepAwakeSubtitle_, keepAwakeRecorder_, this));
    keepAwakeConflict_ = ShortcutSettingsRows::conflictNote(themeManager_, this);
    column->addWidget(keepAwakeConflict_);

    // The row gets its value before toggled is connected, so building it writes nothing back to
    // the controller.
    autoRelease_ = new StudioToggleRow(QString(), std::nullopt, keepAwake_.autoReleaseOnLowBattery(),
                                       ToolTheme::accent().primary, nullptr, themeManager_, this);
    autoRelease_->setObjectName(QStringLiteral("autoReleaseRow"));
    connect(autoRelease_, &StudioToggleRow::toggled, &keepAwake_, &KeepAwakeController::setAutoReleaseOnLowBattery);
    column->addWidget(autoRelease_);

    // The caption and chips share a widget of their own so that syncKeepAwake can hide both in one
    // call. The copy format row further down always stays visible and needs only a layout.
    thresholdRow_ = new QWidget(this);
    thresholdRow_->setObjectName(QStringLiteral("thresholdRow"));
    auto* threshold = new QHBoxLayout(thresholdRow_);
    threshold->setContentsMargins(0, 0, 0, 0);
    threshold->setSpacing(8);
    // caption() makes the label a child of the view; adding it to this layout moves it into
    // thresholdRow_, so it hides along with the row.
    thresholdCaption_ = caption();
    threshold->addWidget(thresholdCaption_);
    QList<GeneralChipGroup::Choice> thresholds;
    for (int value : thresholdChoices)
        thresholds.append({QString::number(value) + QLatin1Char('%'), value});
    // The group keeps no link to the controller beyond these two functions: the first reads the
    // current threshold, the second writes the chosen one. syncKeepAwake calls sync() when the
    // value may have changed elsewhere.
    thresholdChips_ = new GeneralChipGroup(
        thresholds, [this] { return keepAwake_.lowBatteryThresholdPercent(); },
        [this](int value) { keepAwake_.setLowBatteryThresholdPercent(value); }, StudioFlowLayout::Alignment::leading,
        8, themeManager_, l10n_, thresholdRow_);
    const ColorScheme scheme = themeManager_.preferredColorScheme();
    thresholdChips_->setChipTheme(StatusColors::toastTheme(StatusColors::orange(scheme), StatusColors::yellow(scheme)));
    threshold->addWidget(thresholdChips_, 1);
    column->addWidget(thresholdRow_);

    column->addWidget(new SettingsDivider(this));

    colorPickerRecorder_ = new ShortcutRecorder(
        colorPicker_.shortcut(), [](bool) {},
        [this](std::optional<KeyCombo> combo) { colorPicker_.setShortcut(combo); }, this);
    colorPickerRecorder_->setObjectName(QStringLiteral("colorPickerRecorder"));
    column->addWidget(ShortcutSettingsRows::subtitledRow(colorTitle_, colorSubtitle_, colorPickerRecorder_, this));
    colorPickerConflict_ = ShortcutSettingsRows::conflictNote(themeManager_, this);
    column->addWidget(colorPickerConflict_);

    auto* formatRow = new QHBoxLayout;
    formatRow->setSpacing(8);
    formatCaption_ = caption();
    formatRow->addWidget(formatCaption_);
    QList<GeneralChipGroup::Choice> formats;
    // Chips carry plain integers, so each format travels as its enum number and is cast back in
    // the setter below. Only numbers from allCases() are offered, so the cast meets no unknown
    // value.
    for (ColorCopyFormat format : ColorCopyFormats::allCases())
        formats.append({ColorCopyFormats::toString(format).toUpper(), int(format)});
    formatChips_ = new GeneralChipGroup(
        formats, [this] { return int(colorPicker_.preferredFormat()); },
        [this](int value) { colorPicker_.setPreferredFormat(ColorCopyFormat(value)); },
        StudioFlowLayout::Alignment::leading, 8, themeManager_, l10n_, this);
    formatChips_->setChipTheme(StatusColors::toastTheme(StatusColors::pink(scheme), StatusColors::purple(scheme)));
    formatRow->addWidget(formatChips_, 1);
    column->addLayout(formatRow);

    column->addWidget(new SettingsDivider(this));

    // The scratchpad has a shortcut but no further setting here, which is why only its
    // shortcutChanged signal is connected below.
    scratchpadRecorder_ = new ShortcutRecorder(
        scratchpad_.shortcut(), [](bool) {}, [this](std::optional<KeyCombo> combo) { scratchpad_.setShortcut(combo); },
        this);
    scratchpadRecorder_->setObjectName(QStringLiteral("scratchpadRecorder"));
    column->addWidget(ShortcutSettingsRows::subtitledRow(scratchpadTitle_, scratchpadSubtitle_, scratchpadRecorder_, this));
    scratchpadConflict_ = ShortcutSettingsRows::conflictNote(themeManager_, this);
    column->addWidget(scratchpadConflict_);

    column->addWidget(new SettingsDivider(this));

    auto* buttons = new QHBoxLayout;
    // The stretch in front of the button pushes it to the trailing edge.
    buttons->addStretch(1);
    restore_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, ToolTheme::accent().primary, false},
                                themeManager_, this);
    restore_->setObjectName(QStringLiteral("restoreDefaultShortcuts"));
    restore_->setControlSize(StudioControlSize::small);
    connect(restore_, &QAbstractButton::clicked, this, &QuickUtilitiesShortcutSettingsView::restoreDefaultShortcuts);
    buttons->addWidget(restore_);
    column->addLayout(buttons);

    // Both signals lead to the same method because it reads the shortcut, the switch and the
    // threshold together. Running it twice for one change does no harm, since it only copies the
    // controller's present values.
    connect(&keepAwake_, &KeepAwakeController::shortcutChanged, this, &QuickUtilitiesShortcutSettingsView::syncKeepAwake);
    connect(&keepAwake_, &KeepAwakeController::settingsChanged, this, &QuickUtilitiesShortcutSettingsView::syncKeepAwake);
    connect(&colorPicker_, &ColorPickerController::shortcutChanged, this,
            &QuickUtilitiesShortcutSettingsView::syncColorPicker);
    connect(&colorPicker_, &ColorPickerController::stateChanged, this,
            &QuickUtilitiesShortcutSettingsView::syncColorPicker);
    connect(&scratchpad_, &QuickScratchpadController::shortcutChanged, this,
            &QuickUtilitiesShortcutSettingsView::syncScratchpad);
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &QuickUtilitiesShortcutSettingsView::applyTexts);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &QuickUtilitiesShortcutSettingsView::applyFonts);
    // Both calls need every label and recorder to exist, so they come last. applyTexts also runs
    // the sync methods, which give the conflict notes and the threshold row their first state.
    applyFonts();
    applyTexts();
}

QLabel* QuickUtilitiesShortcutSettingsView::caption()
{
    auto* label = new QLabel(this);
    // A palette role instead of a fixed colour lets the caption follow light and dark by itself,
    // so the view needs no palette handling for it.
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

void QuickUtilitiesShortcutSettingsView::applyTexts()
{
    keepAwakeTitle_->setText(l10n_.localized(BRIMORA_TEXT("Keep Computer Awake")));
    keepAwakeSubtitle_->setText(
        l10n_.localized(BRIMORA_TEXT("Prevents display and computer from sleeping until turned off or timer ends.")));
    thresholdCaption_->setText(l10n_.localized(BRIMORA_TEXT("Low Battery Threshold")));
    colorTitle_->setText(l10n_.localized(BRIMORA_TEXT("Pick Screen Color")));
    colorSubtitle_->setText(
        l10n_.localized(BRIMORA_TEXT("Samples any pixel on screen with a magnifier loupe and copies the color code.")));
    formatCaption_->setText(l10n_.localized(BRIMORA_TEXT("Copy Format")));
    scratchpadTitle_->setText(l10n_.localized(BRIMORA_TEXT("Quick Scratchpad")));
    scratchpadSubtitle_->setText(
        l10n_.localized(BRIMORA_TEXT("Lightweight floating notes with live per-line math calculator.")));
    restore_->setText(l10n_.localized(BRIMORA_TEXT("Restore Default Shortcuts")));
    // The auto-release title and the conflict notes are built from translated text inside these
    // methods. Without the calls they would stay in the old language until a controller next
    // reported a change.
    syncKeepAwake();
    syncColorPicker();
    syncScratchpad();
}

void QuickUtilitiesShortcutSettingsView::applyFonts()
{
    const double scale = themeManager_.fontScale();
    for (QLabel* title : {keepAwakeTitle_, colorTitle_, scratchpadTitle_})
        title->setFont(studioFont(StudioTextStyle::rowTitle, scale));
    // The conflict notes are set in the same font as the subtitles. Their text is filled in
    // separately by the sync methods.
    for (QLabel* text : {keepAwakeSubtitle_, colorSubtitle_, scratchpadSubtitle_, keepAwakeConflict_,
                         colorPickerConflict_, scratchpadConflict_})
        text->setFont(studioFont(StudioTextStyle::subtitle, scale));
    for (QLabel* text : {thresholdCaption_, formatCaption_})
        text->setFont(studioFont(StudioTextStyle::caption, scale, QFont::DemiBold));
}

void QuickUtilitiesShortcutSettingsView::syncKeepAwake()
{
    // While the user is recording, the recorder is left alone so that a controller signal does not
    // put the stored shortcut over the input. The rest of the method still runs.
    if (!keepAwakeRecorder_->isRecording())
        keepAwakeRecorder_->setShortcut(keepAwake_.shortcut());
    ShortcutSettingsRows::showConflictNote(keepAwakeConflict_, keepAwake_.shortcutConflict(), keepAwake_.shortcut(), l10n_);
    {
        // setOn could emit toggled, which is connected to the controller's setter, and the value
        // just read would be written back. The braces end the blocking as soon as the switch is
        // set.
        const QSignalBlocker blocker(autoRelease_);
        autoRelease_->setOn(keepAwake_.autoReleaseOnLowBattery());
    }
    // The threshold is part of the title, so the title is rebuilt on each sync. With a threshold
    // of 15 the English text becomes "Auto-release below 15% battery", the doubled percent sign
    // giving a single one.
    autoRelease_->setTitle(formatText(l10n_.localized(BRIMORA_TEXT("Auto-release below %d%% battery")),
                                      {qint64(keepAwake_.lowBatteryThresholdPercent())}));
    // The threshold only matters while auto-release is on. Hiding the row leaves the stored value
    // as it is, so the same chip is selected when the row comes back.
    thresholdRow_->setVisible(keepAwake_.autoReleaseOnLowBattery());
    // Runs for a hidden row too, so the chips are already right when it appears.
    thresholdChips_->sync();
}

void QuickUtilitiesShortcutSettingsView::syncColorPicker()
{
    if (!colorPickerRecorder_->isRecording())
        colorPickerRecorder_->setShortcut(colorPicker_.shortcut());
    ShortcutSettingsRows::showConflictNote(colorPickerConflict_, colorPicker_.shortcutConflict(), colorPicker_.shortcut(), l10n_);
    // Reads the preferred format again through the function given to the chip group when it was
    // built.
    formatChips_->sync();
}

void QuickUtilitiesShortcutSettingsView::syncScratchpad()
{
    if (!scratchpadRecorder_->isRecording())
        scratchpadRecorder_->setShortcut(scratchpad_.shortcut());
    ShortcutSettingsRows::showConflictNote(scratchpadConflict_, scratchpad_.shortcutConflict(), scratchpad_.shortcut(), l10n_);
}

// If the scratchpad currently holds the combination that is keep awake's default, restoring keep
// awake first would meet a combination still in use. Dropping all three registrations beforehand
// removes the clash, whatever order the defaults are then restored in.
void QuickUtilitiesShortcutSettingsView::restoreDefaultShortcuts()
{
    // Every registration goes first, so no utility's default is refused by
    // another utility's old combination.
    keepAwake_.globalShortcut().dropHotKey();
    colorPicker_.globalShortcut().dropHotKey();
    scratchpad_.globalShortcut().dropHotKey();
    // No control is updated here; the shortcutChanged connections made in the constructor bring
    // the restored shortcuts and conflict notes to the screen.
    keepAwake_.restoreDefaultShortcut();
    colorPicker_.restoreDefaultShortcut();
    scratchpad_.restoreDefaultShortcut();
}
