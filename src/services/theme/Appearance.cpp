/*
 * Turns the appearance, font size, accent and scheme choices into text and back, and works out the
 * colours that follow from them. One name table per enum serves toString, the parsers and the case
 * lists. The custom accent is held as four doubles, clamped when read from a QColor or JSON and
 * again when turned into a QColor. The accent functions take fixed colours by case and scheme, and
 * derive `other` from the custom colour. No function changes shared state; results depend on the
 * arguments alone.
 */
#include "services/theme/Appearance.h"
#include "services/theme/SchemeContrast.h"

#include <QHashFunctions>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// N is written out at each table. Too many rows for it fail to compile, but too few leave trailing
// pairs holding the zero case and a null name, so N must change together with the rows.
template <typename Enum, size_t N>
using NameTable = std::array<std::pair<Enum, const char*>, N>;

constexpr NameTable<AppAppearance, 3> appearanceNames{{
    {AppAppearance::dark, "dark"}, {AppAppearance::light, "light"}, {AppAppearance::system, "system"}}};
constexpr NameTable<AppFontSize, 3> fontSizeNames{{
    {AppFontSize::small, "small"}, {AppFontSize::medium, "medium"}, {AppFontSize::large, "large"}}};
// allOf hands out the rows in table order, so a new case goes where the enum declares it.
constexpr NameTable<AppAccentColor, 10> accentNames{{
    {AppAccentColor::multicolor, "multicolor"}, {AppAccentColor::blue, "blue"}, {AppAccentColor::purple, "purple"},
    {AppAccentColor::pink, "pink"}, {AppAccentColor::red, "red"}, {AppAccentColor::orange, "orange"},
    {AppAccentColor::yellow, "yellow"}, {AppAccentColor::green, "green"}, {AppAccentColor::graphite, "graphite"},
    {AppAccentColor::other, "other"}}};
constexpr NameTable<ColorScheme, 2> schemeNames{{{ColorScheme::light, "light"}, {ColorScheme::dark, "dark"}}};

template <typename Enum, size_t N>
QString nameOf(const NameTable<Enum, N>& table, Enum value)
{
    for (const auto& [e, name] : table)
        if (e == value)
            return QString::fromLatin1(name);
    // A value without a row gives a null string, so each new enum case needs a row too.
    return {};
}

template <typename Enum, size_t N>
std::optional<Enum> valueOf(const NameTable<Enum, N>& table, const QString& raw)
{
    for (const auto& [e, name] : table)
        if (raw == QLatin1String(name))
            return e;
    return std::nullopt;
}

template <typename Enum, size_t N>
QList<Enum> allOf(const NameTable<Enum, N>& table)
{
    QList<Enum> all;
    for (const auto& entry : table)
        all.append(entry.first);
    return all;
}

QColor rgb255(int r, int g, int b) { return QColor(r, g, b); }

// Callers pass components within 0 to 1, since fromRgbF makes an extended-range colour of anything
// outside.
QColor rgbF(double r, double g, double b, double a = 1.0)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// NaN is tested first because std::clamp would pass it through; infinities end up at 0 or 1.
double clamp01(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

// The weights add up to 1, so white gives 1. AccentColorRGBA::luminance feeds in the stored
// components, relativeLuminance the linear ones: a grey of 0.5 gives 0.5 in the first and about
// 0.21 in the second.
double luminanceOf(double r, double g, double b) { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }

} // namespace

QString toString(AppAppearance appearance) { return nameOf(appearanceNames, appearance); }
QString toString(AppFontSize size) { return nameOf(fontSizeNames, size); }
QString toString(AppAccentColor accent) { return nameOf(accentNames, accent); }
QString toString(ColorScheme scheme) { return nameOf(schemeNames, scheme); }
std::optional<AppAppearance> appAppearanceFromString(const QString& raw) { return valueOf(appearanceNames, raw); }
std::optional<AppFontSize> appFontSizeFromString(const QString& raw) { return valueOf(fontSizeNames, raw); }
std::optional<AppAccentColor> appAccentColorFromString(const QString& raw) { return valueOf(accentNames, raw); }
std::optional<ColorScheme> colorSchemeFromString(const QString& raw) { return valueOf(schemeNames, raw); }
QList<AppAppearance> allAppAppearances() { return allOf(appearanceNames); }
QList<AppFontSize> allAppFontSizes() { return allOf(fontSizeNames); }
QList<AppAccentColor> allAppAccentColors() { return allOf(accentNames); }

double fontScale(AppFontSize size)
{
    switch (size) {
    case AppFontSize::small: return 0.88;
    case AppFontSize::medium: return 1.0;
    case AppFontSize::large: return 1.14;
    }
    // Reached only by a value outside the enum.
    return 1.0;
}

AccentColorRGBA AccentColorRGBA::defaultCustom() { return {94.0 / 255.0, 130.0 / 255.0, 214.0 / 255.0, 1.0}; }

AccentColorRGBA AccentColorRGBA::fromColor(const QColor& color)
{
    if (!color.isValid())
        return defaultCustom();
    // Extended-range colours keep their raw components; everything else is read as sRGB.
    const QColor rgb = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    if (!rgb.isValid())
        return defaultCustom();
    // Extended-range components can lie outside 0 to 1 and are cut off here.
    return {clamp01(rgb.redF()), clamp01(rgb.greenF()), clamp01(rgb.blueF()), clamp01(rgb.alphaF())};
}

QColor AccentColorRGBA::color() const
{
    // The fields are public and may hold anything, so they are clamped again here.
    return rgbF(clamp01(red), clamp01(green), clamp01(blue), clamp01(alpha));
}

// Uses the components as stored, neither clamped nor made linear. The accent thresholds below are
// set against this figure, not against relativeLuminance.
double AccentColorRGBA::luminance() const { return luminanceOf(red, green, blue); }

QColor AccentColorRGBA::lightenedForMenu() const
{
    // Pale enough already, so only the opacity is dropped.
    if (luminance() >= 0.78)
        return rgbF(clamp01(red), clamp01(green), clamp01(blue));
    // Moves each component 35% of the way to white: 0.2 becomes 0.2 + 0.8 × 0.35 = 0.48.
    const auto lighten = [](double c) { return clamp01(c + (1.0 - c) * 0.35); };
    return rgbF(lighten(red), lighten(green), lighten(blue));
}

QString AccentColorRGBA::hexString() const
{
    // lround: 127.5 becomes 128, halves away from zero.
    const auto byte = [](double c) { return QStringLiteral("%1").arg(std::lround(clamp01(c) * 255.0), 2, 16, QLatin1Char('0')); };
    // Each byte is padded to two digits, so 5 gives 05; defaultCustom() gives #5E82D6.
    return (QStringLiteral("#") + byte(red) + byte(green) + byte(blue)).toUpper();
}

std::optional<QByteArray> AccentColorRGBA::toJson() const
{
    // Only non-finite numbers are refused. A finite one outside 0 to 1 is written as it stands and
    // clamped when read back.
    if (!std::isfinite(red) || !std::isfinite(green) || !std::isfinite(blue) || !std::isfinite(alpha))
        return std::nullopt;
    QJsonObject object;
    object.insert(QStringLiteral("red"), red);
    object.insert(QStringLiteral("green"), green);
    object.insert(QStringLiteral("blue"), blue);
    object.insert(QStringLiteral("alpha"), alpha);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<AccentColorRGBA> AccentColorRGBA::fromJson(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    double values[4] = {};
    // Same order as the struct's fields, since the values are passed on by position at the end.
    const char* keys[4] = {"red", "green", "blue", "alpha"};
    for (int i = 0; i < 4; ++i) {
        const QJsonValue value = object.value(QLatin1String(keys[i]));
        // A missing key yields an undefined value, which is not a double either, so this one test
        // refuses absent keys as well as strings and nulls.
        if (!value.isDouble())
            return std::nullopt;
        // A hand-edited file may hold values outside 0...1; keep them in range.
        values[i] = clamp01(value.toDouble());
    }
    return AccentColorRGBA{values[0], values[1], values[2], values[3]};
}

// Takes in the same four fields that operator== compares, so equal colours hash alike.
size_t qHash(const AccentColorRGBA& rgba, size_t seed)
{
    return qHashMulti(seed, rgba.red, rgba.green, rgba.blue, rgba.alpha);
}

// Undoes the sRGB curve before weighting. Opacity is ignored, so a translucent colour has to go
// through composited() first.
double relativeLuminance(const QColor& color)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = color.toRgb();
    return luminanceOf(linear(rgb.redF()), linear(rgb.greenF()), linear(rgb.blueF()));
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor composited(const QColor& top, const QColor& bottom)
{
    const QColor t = top.toRgb(), b = bottom.toRgb();
    // `ab` is the share of the bottom that shows through the top. White at half opacity over
    // opaque black gives at 0.5, ab 0.5 and alpha 1, so each component is 0.5.
    const double at = t.alphaF(), ab = b.alphaF() * (1 - at), alpha = at + ab;
    // Both colours are fully transparent; mix() would divide by zero.
    if (alpha <= 0)
        return QColor(0, 0, 0, 0);
    const auto mix = [at, ab, alpha](double tc, double bc) { return float((at * tc + ab * bc) / alpha); };
    return QColor::fromRgbF(mix(t.redF(), b.redF()), mix(t.greenF(), b.greenF()), mix(t.blueF(), b.blueF()),
                            float(alpha));
}

QColor accentPlaceholderColor() { return rgb255(59, 130, 247); }

bool isAccentPlaceholder(const QColor& color)
{
    if (!color.isValid())
        return false;
    // QColor's == also compares the colour model, so without toRgb() the same colour held as HSV
    // would not match.
    return color.toRgb() == accentPlaceholderColor();
}

QColor accentBaseColor(AppAccentColor accent, ColorScheme scheme, const AccentColorRGBA& custom,
                       const QColor& systemAccent)
{
    const bool dark = scheme == ColorScheme::dark;
    switch (accent) {
    // Passed on unchecked: an invalid system accent comes back invalid.
    case AppAccentColor::multicolor: return systemAccent;
    case AppAccentColor::blue: return dark ? rgb255(10, 132, 255) : rgb255(0, 122, 255);
    case AppAccentColor::purple: return dark ? rgb255(165, 80, 167) : rgb255(149, 61, 150);
    case AppAccentColor::pink: return rgb255(247, 79, 158);
    case AppAccentColor::red: return dark ? rgb255(255, 82, 87) : rgb255(224, 56, 62);
    case AppAccentColor::orange: return rgb255(247, 130, 27);
    case AppAccentColor::yellow: return dark ? rgb255(255, 198, 0) : rgb255(235, 181, 0);
    case AppAccentColor::green: return rgb255(98, 186, 70);
    case AppAccentColor::graphite: return dark ? rgb255(152, 152, 157) : rgb255(140, 140, 145);
    // The custom colour ignores the scheme and keeps its opacity.
    case AppAccentColor::other: return custom.color();
    }
    return systemAccent;
}

QColor accentLegibleColor(AppAccentColor accent, ColorScheme scheme, const AccentColorRGBA& custom,
                          const QColor& systemAccent)
{
    const bool dark = scheme == ColorScheme::dark;
    switch (accent) {
    case AppAccentColor::other: {
        const double l = custom.luminance();
        // Too pale for a light scheme: each component is cut to 62%, so white becomes a 0.62 grey.
        // This result is opaque, while an unadjusted custom colour keeps its opacity.
        if (!dark && l > 0.72)
            return rgbF(clamp01(custom.red * 0.62), clamp01(custom.green * 0.62), clamp01(custom.blue * 0.62));
        // Too dark for a dark scheme: each component moves 45% of the way to white, so black
        // becomes a 0.45 grey. defaultCustom(), with a luminance of about 0.50, stays as it is in
        // both schemes.
        if (dark && l < 0.22) {
            const auto lift = [](double c) { return clamp01(c + (1.0 - c) * 0.45); };
            return rgbF(lift(custom.red), lift(custom.green), lift(custom.blue));
        }
        return custom.color();
    }
    case AppAccentColor::graphite: return dark ? rgb255(186, 186, 192) : rgb255(86, 86, 92);
    // Yellow needs its own tone on light only; on dark it leaves the switch and takes the base
    // colour.
    case AppAccentColor::yellow:
        if (!dark)
            return rgb255(174, 120, 0);
        break;
    default: break;
    }
    return accentBaseColor(accent, scheme, custom, systemAccent);
}

QColor accentForegroundColor(AppAccentColor accent, const AccentColorRGBA& custom)
{
    const QColor nearBlack = rgbF(0.11, 0.11, 0.12);
    if (accent == AppAccentColor::yellow)
        return nearBlack;
    // Judged by the stored components, without opacity. defaultCustom(), at about 0.50, gets
    // white.
    if (accent == AppAccentColor::other && custom.luminance() > 0.68)
        return nearBlack;
    return QColor(Qt::white);
}

namespace {
// These colours do not vary with the scheme and can differ from accentBaseColor: the red swatch
// matches neither of its two reds.
struct PickerColours {
    AppAccentColor accent;
    QColor swatch;
    QColor menu;
};
// The picker's own colours of the fixed cases: swatch circle, then menu image fill.
const PickerColours pickerColours[] = {
    {AppAccentColor::blue, rgb255(0, 122, 255), rgb255(162, 206, 255)},
    {AppAccentColor::purple, rgb255(165, 80, 167), rgb255(219, 184, 224)},
    {AppAccentColor::pink, rgb255(247, 79, 158), rgb255(255, 190, 224)},
    {AppAccentColor::red, rgb255(235, 68, 74), rgb255(255, 182, 182)},
    {AppAccentColor::orange, rgb255(247, 130, 27), rgb255(255, 208, 166)},
    {AppAccentColor::yellow, rgb255(247, 198, 0), rgb255(255, 232, 166)},
    {AppAccentColor::green, rgb255(98, 186, 70), rgb255(190, 235, 184)},
    {AppAccentColor::graphite, rgb255(142, 142, 147), rgb255(222, 222, 226)},
};
const PickerColours* pickerColoursOf(AppAccentColor accent)
{
    for (const PickerColours& row : pickerColours)
        if (row.accent == accent)
            return &row;
    // multicolor and other have no row. The callers answer other beforehand and turn null into an
    // invalid colour.
    return nullptr;
}
} // namespace

QColor accentSwatchColor(AppAccentColor accent, const AccentColorRGBA& custom)
{
    if (accent == AppAccentColor::other)
        return custom.color();
    const PickerColours* row = pickerColoursOf(accent);
    return row ? row->swatch : QColor();
}

QColor accentMenuSwatchColor(AppAccentColor accent, const AccentColorRGBA& custom)
{
    if (accent == AppAccentColor::other)
        return custom.lightenedForMenu();
    const PickerColours* row = pickerColoursOf(accent);
    return row ? row->menu : QColor();
}
