#pragma once

#include "services/theme/Appearance.h"

#include <QColor>

class QWidget;
class ThemeManager;

// The colours the Studio controls share. Light or dark is read from the
// widget's own palette (its environment), not from the theme manager.
namespace StudioControlColors {

ColorScheme colorSchemeOf(const QWidget& widget);
// The palette's text colour, and the same at the secondary strength.
QColor primaryOf(const QWidget& widget);
QColor secondary(const QColor& primary, ColorScheme scheme);
QColor secondaryOf(const QWidget& widget);

// A raised surface: white at 0.09 in dark, white in light, with a hairline
// border of white at 0.09 in dark and black at 0.08 in light.
QColor surfaceFill(ColorScheme scheme);
QColor surfaceBorder(ColorScheme scheme);

// The fill of secondary and icon buttons: the accent at 0.22 / 0.12 while
// active; otherwise white at 0.15 / 0.1 (hovered / not) in dark, grey 0.96 / white in light.
QColor buttonFill(bool active, const QColor& activeAccent, ColorScheme scheme, bool hovered);

// The accent a control was given, the placeholder replaced by the user's accent:
// base colour for fills and borders, legible colour for text and symbols.
QColor activeAccent(const ThemeManager& themeManager, const QColor& accent, ColorScheme scheme);
QColor activeAccentText(const ThemeManager& themeManager, const QColor& accent, ColorScheme scheme);

} // namespace StudioControlColors
