#pragma once

#include "services/hotkeys/KeyCombo.h"

#include <QString>

#include <optional>

// The capture-area shortcut the quick-start tile names: the stored one, or
// Super+Shift+4 when there is none or it was cleared.
KeyCombo captureAreaTileCombo(const std::optional<KeyCombo>& stored);
// "Super+Shift+4 · Studio", in the language in force.
QString captureAreaTileSubtitle(const std::optional<KeyCombo>& stored);
// "Super+V Popup": the clipboard popup's shortcut, or its default when none is set.
QString clipboardTileSubtitle(const std::optional<KeyCombo>& shortcut);
