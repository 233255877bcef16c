#include "ui/pages/ToolTint.h"

#include "services/theme/SchemeContrast.h"
#include "services/theme/ThemeManager.h"

QColor toolTint(const ThemeManager& themeManager, const ToolTheme& theme, ColorScheme scheme, bool legible)
{
    const QColor primary = themeManager.resolvingAccentPlaceholder(theme.primary, scheme, legible);
    // Below 0.05 the colour is nearly as dark as the dark card it is drawn on: the tool's own pastel.
    const QColor given = isAccentPlaceholder(theme.primary) ? primary : theme.primary;
    if (scheme == ColorScheme::dark && relativeLuminance(given) < 0.05)
        return theme.pastelDark;
    return primary;
}
