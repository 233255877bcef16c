/*
 * Calls the panel dark when the desktop scheme is dark or a valid window colour has a lightness
 * below 128.
 */
#include "services/theme/PanelScheme.h"

#include "services/theme/ThemeManager.h"

bool isDarkPanel(bool desktopSchemeIsDark, const QColor& desktopWindowColor)
{
    return desktopSchemeIsDark || (desktopWindowColor.isValid() && desktopWindowColor.lightness() < 128);
}

bool isDarkPanel(const ThemeManager& theme)
{
    return isDarkPanel(theme.systemIsDark(), theme.desktopPalette().color(QPalette::Window));
}
