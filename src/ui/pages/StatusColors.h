#pragma once

#include "services/theme/Appearance.h"
#include "services/theme/ToolTheme.h"

#include <QColor>

// The desktop's named status colours, per colour scheme, for success, failure and warning marks.
namespace StatusColors {
QColor green(ColorScheme scheme);
QColor red(ColorScheme scheme);
QColor orange(ColorScheme scheme);
QColor teal(ColorScheme scheme);
QColor blue(ColorScheme scheme);
QColor pink(ColorScheme scheme);
QColor yellow(ColorScheme scheme);
QColor purple(ColorScheme scheme);
QColor indigo(ColorScheme scheme);
QColor cyan(ColorScheme scheme);
// A message's colours: primary, secondary, primary at 0.14, secondary, primary, white.
ToolTheme toastTheme(const QColor& primary, const QColor& secondary);
} // namespace StatusColors
