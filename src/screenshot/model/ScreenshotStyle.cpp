/*
 * Supplies the values and conversions behind the style type: preset colours and ratios, raw names
 * in both directions, localized aspect titles and hashing. The enums and their names are tied
 * together by the tables below, which toString and the FromString functions share, so one edit
 * changes both directions. Hashing a style starts with its fill and uses the same raw names for
 * the enum fields.
 */
#include "screenshot/model/ScreenshotStyle.h"
#include "screenshot/model/AspectRatioTitle.h"

#include "screenshot/model/EnumNames.h"
#include "framework/Hasher.h"
#include "services/localization/LocalizationCenter.h"

namespace {

// Listed in the order of the enum's cases: dusk is case 2 and entry 2. Keep the two in step, since
// a list shorter than the count still compiles and ends in null pointers.
constexpr std::array<const char*, ScreenshotStyle::gradientPresetCount> gradientNames{
    "aurora", "azure", "dusk", "flamingo", "candy", "citrus", "emerald", "midnight"};
constexpr std::array<const char*, ScreenshotStyle::aspectRatioPresetCount> aspectNames{"auto", "r16x9", "r4x3", "r1x1",
                                                                                        "r9x16"};
constexpr std::array<const char*, ScreenshotStyle::windowFrameCount> frameNames{"none", "light", "dark"};
// Follows the order of both Kind and the variant's alternatives, because kind() casts the variant
// index: a solid fill has index 2, which is Kind::solid and "solid" here.
constexpr std::array<const char*, 4> fillNames{"plain", "gradient", "solid", "wallpaper"};

} // namespace

// The count is a separate constant in the header, so a ninth preset has no place in this array
// until that constant is raised.
const std::array<ScreenshotStyle::GradientPreset, ScreenshotStyle::gradientPresetCount>
    ScreenshotStyle::allGradientPresets = allEnumCases<GradientPreset, gradientPresetCount>();
const std::array<ScreenshotStyle::AspectRatioPreset, ScreenshotStyle::aspectRatioPresetCount>
    ScreenshotStyle::allAspectRatioPresets = allEnumCases<AspectRatioPreset, aspectRatioPresetCount>();
const std::array<ScreenshotStyle::WindowFrame, ScreenshotStyle::windowFrameCount> ScreenshotStyle::allWindowFrames =
    allEnumCases<WindowFrame, windowFrameCount>();

// Channels are fractions from 0 to 1, and the helper fixes both alphas at 1.
ScreenshotStyle::GradientColors ScreenshotStyle::colors(GradientPreset preset)
{
    const auto pair = [](double r0, double g0, double b0, double r1, double g1, double b1) {
        return GradientColors{{r0, g0, b0, 1}, {r1, g1, b1, 1}};
    };
    switch (preset) {
    case GradientPreset::aurora:
        return pair(0.15, 0.45, 0.96, 0.55, 0.24, 0.92);
    case GradientPreset::azure:
        return pair(0.10, 0.68, 0.98, 0.22, 0.34, 0.92);
    case GradientPreset::dusk:
        return pair(0.28, 0.16, 0.48, 0.88, 0.36, 0.45);
    case GradientPreset::flamingo:
        return pair(0.98, 0.42, 0.56, 0.98, 0.72, 0.38);
    case GradientPreset::candy:
        return pair(0.92, 0.32, 0.82, 0.36, 0.54, 0.98);
    case GradientPreset::citrus:
        return pair(0.96, 0.76, 0.18, 0.22, 0.78, 0.54);
    case GradientPreset::emerald:
        return pair(0.08, 0.56, 0.48, 0.18, 0.78, 0.72);
    case GradientPreset::midnight:
        return pair(0.09, 0.11, 0.16, 0.20, 0.24, 0.34);
    }
    // Reached only by a value outside the named cases, such as one made by a cast; it gets the
    // aurora pair. With no default label, a compiler can still warn about a case left out above.
    return pair(0.15, 0.45, 0.96, 0.55, 0.24, 0.92);
}

std::optional<double> ScreenshotStyle::ratio(AspectRatioPreset preset)
{
    switch (preset) {
    case AspectRatioPreset::automatic:
        return std::nullopt;
    case AspectRatioPreset::r16x9:
        // Floating-point operands matter: as integers 16 / 9 would be 1, and 9 / 16 below would be
        // 0 instead of 0.5625.
        return 16.0 / 9.0;
    case AspectRatioPreset::r4x3:
        return 4.0 / 3.0;
    case AspectRatioPreset::r1x1:
        return 1.0;
    case AspectRatioPreset::r9x16:
        return 9.0 / 16.0;
    }
    // A value outside the enum gives the same answer as automatic, so a caller cannot tell them
    // apart.
    return std::nullopt;
}

QString toString(ScreenshotStyle::GradientPreset preset) { return enumName(gradientNames, preset); }
QString toString(ScreenshotStyle::AspectRatioPreset preset) { return enumName(aspectNames, preset); }
QString toString(ScreenshotStyle::WindowFrame frame) { return enumName(frameNames, frame); }

// Titles are for display and go through localization; toString gives the fixed raw name instead. A
// value outside the enum yields a null string.
QString aspectRatioTitle(ScreenshotStyle::AspectRatioPreset preset)
{
    using Aspect = ScreenshotStyle::AspectRatioPreset;
    switch (preset) {
    case Aspect::automatic:
        return BRIMORA_TEXT("Auto");
    case Aspect::r16x9:
        return BRIMORA_TEXT("16:9");
    case Aspect::r4x3:
        return BRIMORA_TEXT("4:3");
    case Aspect::r1x1:
        return BRIMORA_TEXT("1:1");
    case Aspect::r9x16:
        return BRIMORA_TEXT("9:16");
    }
    return {};
}
QString toString(ScreenshotStyle::Fill::Kind kind) { return enumName(fillNames, kind); }

std::optional<ScreenshotStyle::GradientPreset> gradientPresetFromString(const QString& raw)
{
    // The table holds only character pointers, so the enum has to be named as the template
    // argument.
    return enumFromName<ScreenshotStyle::GradientPreset>(gradientNames, raw);
}

std::optional<ScreenshotStyle::AspectRatioPreset> aspectRatioPresetFromString(const QString& raw)
{
    return enumFromName<ScreenshotStyle::AspectRatioPreset>(aspectNames, raw);
}

std::optional<ScreenshotStyle::WindowFrame> windowFrameFromString(const QString& raw)
{
    return enumFromName<ScreenshotStyle::WindowFrame>(frameNames, raw);
}

std::optional<ScreenshotStyle::Fill::Kind> fillKindFromString(const QString& raw)
{
    return enumFromName<ScreenshotStyle::Fill::Kind>(fillNames, raw);
}

// The case number goes in first, so fills of different kinds start differently: gradient dusk
// feeds 1 and then "dusk", while plain feeds only 0. A wallpaper counts by its address, not by its
// picture.
void hashInto(Hasher& hasher, const ScreenshotStyle::Fill& fill)
{
    hasher.combine(qint64(fill.value.index()));
    if (const auto* gradient = std::get_if<ScreenshotStyle::Fill::Gradient>(&fill.value))
        hasher.combine(toString(gradient->preset));
    else if (const auto* solid = std::get_if<ScreenshotStyle::Fill::Solid>(&fill.value))
        hashInto(hasher, solid->color);
    else if (const auto* wallpaper = std::get_if<ScreenshotStyle::Fill::Wallpaper>(&fill.value))
        hasher.combine(wallpaper->url.toString(QUrl::FullyEncoded));
}

// The defaulted operator== takes in a new field by itself, but this list does not, so a field
// added to the style must be added here too.
void hashInto(Hasher& hasher, const ScreenshotStyle& style)
{
    hashInto(hasher, style.fill);
    hasher.combine(style.padding);
    hasher.combine(style.cornerRadius);
    hasher.combine(style.shadow);
    hasher.combine(style.backgroundBlur);
    // Enums enter by name, so reordering their cases leaves this part of the hash unchanged,
    // unlike the fill's case number.
    hasher.combine(toString(style.windowFrame));
    hasher.combine(toString(style.aspect));
}

// Lets QHash and QSet use a fill as a key.
size_t qHash(const ScreenshotStyle::Fill& fill, size_t seed)
{
    return hashWithSeed(fill, seed);
}

size_t qHash(const ScreenshotStyle& style, size_t seed)
{
    return hashWithSeed(style, seed);
}
