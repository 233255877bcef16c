#pragma once

#include <QFont>
#include <QList>

#include <optional>

// The Studio's ladder of text styles, sized by the user's font scale.
enum class StudioTextStyle { pageTitle, title, sectionTitle, cardTitle, rowTitle, body, subtitle, caption, micro, mono, metricValue };
enum class StudioFontDesign { standard, monospaced };

QList<StudioTextStyle> allStudioTextStyles();
double baseSize(StudioTextStyle style);
QFont::Weight defaultWeight(StudioTextStyle style);
StudioFontDesign defaultDesign(StudioTextStyle style);

// max(round(scale × base × 2) × 0.5, 8.5): half steps, never below 8.5.
double studioFontSize(double baseSize, double scale);

// Sizes are logical pixels; see setLogicalPixelSize().
QFont studioFont(StudioTextStyle style, double scale, std::optional<QFont::Weight> weight = {},
                 std::optional<StudioFontDesign> design = {}, bool monospacedDigit = false);
QFont studioCustomFont(double baseSize, QFont::Weight weight, StudioFontDesign design, bool monospacedDigit,
                       double scale);
// The base font of every themed window: body size at the scale, default weight.
QFont studioBaseFont(double scale);

// The specified sizes are points of a 72-per-inch screen, that is logical pixels.
// Qt's point sizes assume 96 logical dpi, so px pixels are px × 72 / 96 points.
void setLogicalPixelSize(QFont& font, double pixels);
// The font's size in logical pixels, whichever way it was set (QFont::pixelSize()
// is -1 for the fonts made here, which carry a point size).
double logicalPixelSize(const QFont& font);
