#pragma once

#include "services/theme/Appearance.h"

#include <QColor>

// The desktop's named status colours, per colour scheme, for success, failure and warning marks.
namespace StatusColors {
QColor green(ColorScheme scheme);
QColor red(ColorScheme scheme);
QColor orange(ColorScheme scheme);
} // namespace StatusColors
