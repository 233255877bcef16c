#pragma once

#include <QColor>

class ThemeManager;

// Which variant a tray icon takes: the desktop's dark scheme, or a dark desktop
// window colour where the desktop reports no scheme. Panels follow the desktop,
// not Brimora's own appearance choice.
bool isDarkPanel(bool desktopSchemeIsDark, const QColor& desktopWindowColor);
bool isDarkPanel(const ThemeManager& theme);
