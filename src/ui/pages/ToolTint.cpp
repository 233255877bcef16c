#include "ui/pages/ToolTint.h"

#include "services/theme/ThemeManager.h"

#include <cmath>

QColor toolTint(const ThemeManager& themeManager, const ToolTheme& theme, ColorScheme scheme, bool legible)
{
    const QColor primary = themeManager.resolvingAccentPlaceholder(theme.primary, scheme, legible);
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const double luminance =
        0.2126 * linear(primary.redF()) + 0.7152 * linear(primary.greenF()) + 0.0722 * linear(primary.blueF());
    // Below 0.05 the colour is nearly as dark as the dark card it is drawn on.
    if (scheme == ColorScheme::dark && luminance < 0.05)
        return theme.pastelDark;
    return primary;
}
