#pragma once

#include "services/hotkeys/KeyCombo.h"

#include <ostream>

// Lets test failures show combinations as numbers.
inline void PrintTo(const KeyCombo& combo, std::ostream* out)
{
    *out << "KeyCombo{" << combo.keyCode << ", " << combo.modifiers << "}";
}
