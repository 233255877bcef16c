#pragma once

#include "services/theme/Appearance.h"
#include "services/theme/ToolTheme.h"

#include <QColor>

class ThemeManager;

// A tool's primary colour where a page draws with it (chip, percentage, progress,
// running capsule), the accent placeholder replaced by the user's accent. In dark
// a primary too dark to read there (the image converter's near-black) gives way
// to the theme's own stronger pastel.
QColor toolTint(const ThemeManager& themeManager, const ToolTheme& theme, ColorScheme scheme, bool legible);
