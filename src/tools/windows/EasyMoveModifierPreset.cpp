/*
 * Converts a modifier preset to its text form and back, with controlOption as the answer for
 * whatever is not recognised in either direction.
 */
#include "tools/windows/EasyMoveModifierPreset.h"

namespace EasyMoveModifierPresets {

QString rawValue(EasyMoveModifierPreset preset)
{
    switch (preset) {
    case EasyMoveModifierPreset::controlOption: return QStringLiteral("controlOption");
    case EasyMoveModifierPreset::controlCommand: return QStringLiteral("controlCommand");
    case EasyMoveModifierPreset::optionCommand: return QStringLiteral("optionCommand");
    }
    return QStringLiteral("controlOption");
}

EasyMoveModifierPreset fromRawValue(const QString& raw)
{
    // controlOption is left out of the loop because the fallback returns it anyway.
    for (auto preset : {EasyMoveModifierPreset::controlCommand, EasyMoveModifierPreset::optionCommand})
        if (raw == rawValue(preset))
            return preset;
    return EasyMoveModifierPreset::controlOption;
}

} // namespace EasyMoveModifierPresets
