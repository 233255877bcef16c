#include "ui/pages/StatusColors.h"

namespace StatusColors {

QColor green(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(48, 209, 88) : QColor(52, 199, 89);
}

QColor red(ColorScheme scheme) { return scheme == ColorScheme::dark ? QColor(255, 69, 58) : QColor(255, 59, 48); }

QColor orange(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(255, 159, 10) : QColor(255, 149, 0);
}

} // namespace StatusColors
