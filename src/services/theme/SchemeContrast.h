#pragma once

#include "services/theme/Appearance.h"

#include <QColor>
#include <QList>

// How well a colour stands out from what it is drawn on, and tool colours as
// each scheme shows them.

// WCAG relative luminance of an opaque colour, and the contrast ratio of two (1...21).
double relativeLuminance(const QColor& color);
double contrastRatio(const QColor& a, const QColor& b);
// `top` laid over `bottom` (either may be translucent): the colour that shows.
QColor composited(const QColor& top, const QColor& bottom);

// Tool colours must stand out from every surface a scheme draws them on by this ratio.
inline constexpr double minimumSchemeContrast = 3.0;
// The window and card colours of a scheme, opaque.
QList<QColor> schemeSurfaces(ColorScheme scheme);
// A tool colour as the scheme shows it: unchanged when it stands out from the scheme's
// surfaces. On dark, one that does not (a colour as dark as the light scheme's text)
// takes the mirrored lightness, lifted further until it stands out; on light, it is
// deepened until it stands out, but for pale colours, which light pages use as fills.
QColor followingScheme(const QColor& color, ColorScheme scheme);
