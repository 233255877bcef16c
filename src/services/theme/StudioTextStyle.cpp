/*
 * Builds fonts from a fixed table of size, weight and design per text style. studioFont looks up
 * the style, lets the caller replace weight or design, and hands over to studioCustomFont, which
 * picks the families and scales the size. Sizes are logical pixels, 96 to the inch, until
 * setLogicalPixelSize stores them as points.
 */
#include "services/theme/StudioTextStyle.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>

namespace {

struct StyleMetrics {
    double size;
    QFont::Weight weight;
    StudioFontDesign design;
};

StyleMetrics metricsOf(StudioTextStyle style)
{
    using W = QFont::Weight;
    const auto plain = StudioFontDesign::standard;
    const auto mono = StudioFontDesign::monospaced;
    switch (style) {
    case StudioTextStyle::pageTitle: return {20, W::Bold, plain};
    case StudioTextStyle::title: return {17, W::Bold, plain};
    case StudioTextStyle::sectionTitle: return {15.5, W::DemiBold, plain};
    case StudioTextStyle::cardTitle: return {14, W::DemiBold, plain};
    case StudioTextStyle::rowTitle: return {13.5, W::Medium, plain};
    case StudioTextStyle::body: return {13, W::Normal, plain};
    case StudioTextStyle::subtitle: return {12, W::Normal, plain};
    case StudioTextStyle::caption: return {11.5, W::Medium, plain};
    case StudioTextStyle::micro: return {10.5, W::DemiBold, plain};
    case StudioTextStyle::mono: return {12, W::Medium, mono};
    case StudioTextStyle::metricValue: return {15.5, W::Bold, mono};
    }
    // A value outside the enum is drawn like body.
    return {13, W::Normal, plain};
}

// The desktop's font family, unless it names only the generic alias, then the bundled DejaVu face.
QStringList familiesFor(StudioFontDesign design)
{
    const bool mono = design == StudioFontDesign::monospaced;
    const QString system =
        QFontDatabase::systemFont(mono ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont).family();
    const QLatin1String generic = mono ? QLatin1String("monospace") : QLatin1String("Sans Serif");
    QStringList families;
    // With a real desktop family the DejaVu face stays second in the list as a fallback; with the
    // alias, in any letter case, it is the only entry.
    if (!system.isEmpty() && system.compare(generic, Qt::CaseInsensitive) != 0)
        families << system;
    families << (mono ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    return families;
}

} // namespace

QList<StudioTextStyle> allStudioTextStyles()
{
    // Written out by hand, so a new style has to be added here as well as in metricsOf.
    return {StudioTextStyle::pageTitle, StudioTextStyle::title,    StudioTextStyle::sectionTitle,
            StudioTextStyle::cardTitle, StudioTextStyle::rowTitle, StudioTextStyle::body,
            StudioTextStyle::subtitle,  StudioTextStyle::caption,  StudioTextStyle::micro,
            StudioTextStyle::mono,      StudioTextStyle::metricValue};
}

double baseSize(StudioTextStyle style) { return metricsOf(style).size; }
QFont::Weight defaultWeight(StudioTextStyle style) { return metricsOf(style).weight; }
StudioFontDesign defaultDesign(StudioTextStyle style) { return metricsOf(style).design; }

// Rounds to half pixels and never goes below 8.5. Body at large: 13 × 1.14 = 14.82, doubled 29.64,
// rounded 30, halved 15.
double studioFontSize(double baseSize, double scale)
{
    // std::round rounds halves away from zero.
    return std::max(std::round(scale * baseSize * 2.0) * 0.5, 8.5);
}

// 13 pixels are stored as 9.75 points.
void setLogicalPixelSize(QFont& font, double pixels) { font.setPointSizeF(pixels * 72.0 / 96.0); }

double logicalPixelSize(const QFont& font)
{
    // pixelSize() is -1 for a font sized in points, as setLogicalPixelSize leaves it; then 9.75
    // points give 13 again.
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
}

QFont studioCustomFont(double baseSize, QFont::Weight weight, StudioFontDesign design, bool monospacedDigit,
                       double scale)
{
    QFont font;
    font.setFamilies(familiesFor(design));
    // The hint and the fixed pitch guide font matching when none of the listed families is
    // installed.
    font.setStyleHint(design == StudioFontDesign::monospaced ? QFont::Monospace : QFont::SansSerif);
    font.setFixedPitch(design == StudioFontDesign::monospaced);
    font.setWeight(weight);
    setLogicalPixelSize(font, studioFontSize(baseSize, scale));
    // Qt 6.4 has no font-feature switch; the DejaVu and Noto faces draw tabular
    // digits already, so the monospaced-digit variant is the font itself.
    Q_UNUSED(monospacedDigit);
    return font;
}

QFont studioFont(StudioTextStyle style, double scale, std::optional<QFont::Weight> weight,
                 std::optional<StudioFontDesign> design, bool monospacedDigit)
{
    const StyleMetrics metrics = metricsOf(style);
    return studioCustomFont(metrics.size, weight.value_or(metrics.weight), design.value_or(metrics.design), monospacedDigit,
                            scale);
}

QFont studioBaseFont(double scale)
{
    // Repeats the body style's size, weight and design, so the two stay equal only if changed
    // together.
    return studioCustomFont(13, QFont::Normal, StudioFontDesign::standard, false, scale);
}
