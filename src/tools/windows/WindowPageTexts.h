#pragma once

#include "tools/windows/EasyMoveModifierPreset.h"
#include "tools/windows/WindowAction.h"

#include <QSet>
#include <QString>

#include <optional>

// The texts the window manager's page and settings view share, already
// translated; key names are never translated.
namespace WindowPageTexts {

// "Super + Alt", "Super + Ctrl", "Alt + Ctrl": the English key of the chip.
QString presetTitleKey(EasyMoveModifierPreset preset);
QString presetTitle(EasyMoveModifierPreset preset);
// The keys the hint names, the same in every language.
QString presetGlyphs(EasyMoveModifierPreset preset);
QString easyMoveHint(EasyMoveModifierPreset preset);
// The conflicting actions' titles in the actions' own order; empty for none.
QString conflictLine(const QSet<WindowAction>& conflicts);
// Which application the shortcuts act on, and how the fractions cycle.
QString shortcutsHeaderLine(const std::optional<QString>& previousAppName);

} // namespace WindowPageTexts
