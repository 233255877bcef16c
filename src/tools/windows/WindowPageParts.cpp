/*
 * Provides two small widgets for the window manager's page: a row of chips for choosing the easy
 * move modifier, and a thin divider line. A press on a chip only writes the preset to the
 * preferences; the selection is redrawn when their change signal reaches refresh. That way the
 * chips also follow a preset that was changed elsewhere.
 */
#include "tools/windows/WindowPageParts.h"

#include "services/localization/LocalizationCenter.h"
#include "tools/windows/WindowManagerPreferences.h"
#include "tools/windows/WindowPageTexts.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/StudioFlowLayout.h"

#include <QPainter>

namespace {

// The order here is both the order on screen and the index into chips_. It must match the enum's
// integer values, because refresh and chip() look a chip up by int(preset).
constexpr EasyMoveModifierPreset presets[] = {EasyMoveModifierPreset::controlOption,
                                              EasyMoveModifierPreset::controlCommand,
                                              EasyMoveModifierPreset::optionCommand};

} // namespace

EasyMovePresetChips::EasyMovePresetChips(WindowManagerPreferences& preferences, ToolTheme theme, QWidget* parent)
    : QWidget(parent), preferences_(preferences)
{
    auto* flow = new StudioFlowLayout(8, 8, StudioFlowLayout::Alignment::leading, this);
    flow->setContentsMargins(0, 0, 0, 0);
    for (EasyMoveModifierPreset preset : presets) {
        // Chips start unselected; the refresh at the end of the constructor marks the current one.
        auto* chip = new StudioChipButton(WindowPageTexts::presetTitle(preset), std::nullopt, false, theme, true, this);
        chip->setObjectName(QStringLiteral("EasyMovePreset.") + EasyMoveModifierPresets::rawValue(preset));
        connect(chip, &QAbstractButton::clicked, this,
                [this, preset] { preferences_.setEasyMoveModifierPreset(preset); });
        flow->addWidget(chip);
        chips_.append(chip);
    }
    connect(&preferences_, &WindowManagerPreferences::easyMoveModifierPresetChanged, this,
            &EasyMovePresetChips::refresh);
    connect(&LocalizationCenter::shared(), &LocalizationCenter::effectiveLanguageChanged, this,
            &EasyMovePresetChips::refresh);
    refresh();
}

void EasyMovePresetChips::refresh()
{
    // Titles and selection are renewed together, as both the language signal and the preset signal
    // lead here. At most one chip ends up selected, since each is compared with the same stored
    // preset.
    for (EasyMoveModifierPreset preset : presets) {
        StudioChipButton* chip = chips_[int(preset)];
        chip->setTitle(WindowPageTexts::presetTitle(preset));
        chip->setSelected(preferences_.easyMoveModifierPreset() == preset);
    }
}

WindowPageDivider::WindowPageDivider(double opacity, QWidget* parent) : QWidget(parent), opacity_(opacity)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void WindowPageDivider::paintEvent(QPaintEvent*)
{
    // The opacity scales the separator's strength instead of replacing it: the 1 that the window
    // manager's page passes gives 0.3, while 0.5 would give 0.15.
    QPainter painter(this);
    // The desktop's separator is the text colour at about 0.3; this one fades it further.
    painter.fillRect(rect(), withAlpha(StudioControlColors::primaryOf(*this), 0.3 * opacity_));
}
