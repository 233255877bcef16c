#pragma once

#include <QString>

// Which modifiers start an easy move or resize.
enum class EasyMoveModifierPreset { controlOption, controlCommand, optionCommand };

namespace EasyMoveModifierPresets {
QString rawValue(EasyMoveModifierPreset preset);
// The three raw values exactly; any other text is controlOption.
EasyMoveModifierPreset fromRawValue(const QString& raw);
} // namespace EasyMoveModifierPresets
