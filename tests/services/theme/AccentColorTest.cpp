// The accent colour rules: base and legible colours per scheme, text on accent
// fills, the custom colour's hex text, JSON and conversion, the menu tint.
#include "services/theme/Appearance.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace AccentColorTestFile {

namespace {

// The colour handed in as the desktop's accent. It equals none of the fixed colours below, so a
// result that matches it can only have come from this argument.
const QColor systemBlue(48, 140, 198);

// The tolerance of 0.002 is smaller than one 8-bit step (1/255, about 0.0039), so a channel that
// is off by one fails. The ASSERT leaves only this helper: the calling test goes on with its next
// row, and what names the row that failed.
void expectColor(const QColor& actual, double r, double g, double b, double a, const char* what)
{
    ASSERT_TRUE(actual.isValid()) << what;
    EXPECT_NEAR(actual.redF(), r, 0.002) << what;
    EXPECT_NEAR(actual.greenF(), g, 0.002) << what;
    EXPECT_NEAR(actual.blueF(), b, 0.002) << what;
    EXPECT_NEAR(actual.alphaF(), a, 0.002) << what;
}

// Takes channels from 0 to 255 and also demands full opacity.
void expectRGB(const QColor& actual, int r, int g, int b, const char* what)
{
    expectColor(actual, r / 255.0, g / 255.0, b / 255.0, 1.0, what);
}

} // namespace

// The raw strings are what the settings file holds, so they must survive the round trip. Matching
// is exact: a capital letter, a leading space or a null string gives no case instead of a near
// match.
TEST(AccentColor, RawValuesRoundTripAndUnknownStringsGiveNoCase)
{
    for (const AppAccentColor accent : allAppAccentColors())
        EXPECT_EQ(appAccentColorFromString(toString(accent)), accent);
    EXPECT_EQ(allAppAccentColors().size(), 10);
    EXPECT_EQ(toString(allAppAccentColors().last()), QStringLiteral("other"));
    EXPECT_EQ(toString(AppAppearance::system), QStringLiteral("system"));
    EXPECT_EQ(appAppearanceFromString(QStringLiteral("Dark")), std::nullopt);
    EXPECT_EQ(appFontSizeFromString(QStringLiteral(" medium")), std::nullopt);
    EXPECT_EQ(appAccentColorFromString(QString()), std::nullopt);
    EXPECT_DOUBLE_EQ(fontScale(AppFontSize::small), 0.88);
    EXPECT_DOUBLE_EQ(fontScale(AppFontSize::large), 1.14);
}

TEST(AccentColor, BaseAndLegibleColoursOfTheFixedCases)
{
    struct Row {
        AppAccentColor accent;
        int light[3], dark[3], legibleLight[3], legibleDark[3];
    };
    // Only yellow and graphite have a legible colour that differs from the base. Yellow is
    // darkened for the light scheme alone, from 235, 181, 0 to 174, 120, 0; graphite goes darker
    // on light and lighter on dark. In the other rows both pairs are equal.
    const Row rows[] = {
        {AppAccentColor::blue, {0, 122, 255}, {10, 132, 255}, {0, 122, 255}, {10, 132, 255}},
        {AppAccentColor::purple, {149, 61, 150}, {165, 80, 167}, {149, 61, 150}, {165, 80, 167}},
        {AppAccentColor::pink, {247, 79, 158}, {247, 79, 158}, {247, 79, 158}, {247, 79, 158}},
        {AppAccentColor::red, {224, 56, 62}, {255, 82, 87}, {224, 56, 62}, {255, 82, 87}},
        {AppAccentColor::orange, {247, 130, 27}, {247, 130, 27}, {247, 130, 27}, {247, 130, 27}},
        {AppAccentColor::yellow, {235, 181, 0}, {255, 198, 0}, {174, 120, 0}, {255, 198, 0}},
        {AppAccentColor::green, {98, 186, 70}, {98, 186, 70}, {98, 186, 70}, {98, 186, 70}},
        {AppAccentColor::graphite, {140, 140, 145}, {152, 152, 157}, {86, 86, 92}, {186, 186, 192}},
    };
    const auto custom = AccentColorRGBA::defaultCustom();
    for (const Row& row : rows) {
        const QByteArray name = toString(row.accent).toUtf8();
        // Both functions take the same four arguments, so one lambda can call either. The custom
        // and desktop colours are passed along although no row here should show them.
        const auto at = [&](auto f, ColorScheme s) { return f(row.accent, s, custom, systemBlue); };
        expectRGB(at(accentBaseColor, ColorScheme::light), row.light[0], row.light[1], row.light[2], name.constData());
        expectRGB(at(accentBaseColor, ColorScheme::dark), row.dark[0], row.dark[1], row.dark[2], name.constData());
        expectRGB(at(accentLegibleColor, ColorScheme::light), row.legibleLight[0], row.legibleLight[1],
                  row.legibleLight[2], name.constData());
        expectRGB(at(accentLegibleColor, ColorScheme::dark), row.legibleDark[0], row.legibleDark[1],
                  row.legibleDark[2], name.constData());
    }
    // multicolor is the desktop's accent, unadjusted, in both schemes.
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        EXPECT_EQ(accentBaseColor(AppAccentColor::multicolor, scheme, custom, systemBlue), systemBlue);
        EXPECT_EQ(accentLegibleColor(AppAccentColor::multicolor, scheme, custom, systemBlue), systemBlue);
    }
}

TEST(AccentColor, CustomColourLegibilityByLuminance)
{
    struct Row {
        const char* what;
        AccentColorRGBA custom;
        ColorScheme scheme;
        double r, g, b, a;
    };
    // On light, a luminance above 0.72 multiplies each channel by 0.62: 0.9 becomes 0.558. On
    // dark, a colour that is too dim moves 45 % of the way to white: 0.2 + 0.8 × 0.45 = 0.56. An
    // adjusted colour becomes opaque, while one left alone keeps its opacity, as the two
    // half-opacity greys at 0.5 show. The limit itself still counts as legible, hence the row at
    // exactly 0.72.
    const Row rows[] = {
        {"white, light: darkened", {1, 1, 1, 1}, ColorScheme::light, 0.62, 0.62, 0.62, 1},
        {"white, dark: unchanged", {1, 1, 1, 1}, ColorScheme::dark, 1, 1, 1, 1},
        {"black, dark: lifted", {0, 0, 0, 1}, ColorScheme::dark, 0.45, 0.45, 0.45, 1},
        {"black, light: unchanged", {0, 0, 0, 1}, ColorScheme::light, 0, 0, 0, 1},
        {"L 0.5 half opacity, light", {0.5, 0.5, 0.5, 0.5}, ColorScheme::light, 0.5, 0.5, 0.5, 0.5},
        {"L 0.5 half opacity, dark", {0.5, 0.5, 0.5, 0.5}, ColorScheme::dark, 0.5, 0.5, 0.5, 0.5},
        {"L 0.9 half opacity, light: opaque", {0.9, 0.9, 0.9, 0.5}, ColorScheme::light, 0.558, 0.558, 0.558, 1},
        {"L exactly 0.72 stays", {0.72, 0.72, 0.72, 1}, ColorScheme::light, 0.72, 0.72, 0.72, 1},
        {"L 0.2 translucent, dark: opaque", {0.2, 0.2, 0.2, 0.3}, ColorScheme::dark, 0.56, 0.56, 0.56, 1},
    };
    for (const Row& row : rows) {
        expectColor(accentLegibleColor(AppAccentColor::other, row.scheme, row.custom, systemBlue), row.r, row.g,
                    row.b, row.a, row.what);
        // The base colour is the custom colour with its own opacity.
        expectColor(accentBaseColor(AppAccentColor::other, row.scheme, row.custom, systemBlue), row.custom.red,
                    row.custom.green, row.custom.blue, row.custom.alpha, row.what);
    }
}

TEST(AccentColor, ForegroundOnAnAccentFill)
{
    // Compared with EXPECT_EQ below, so it has to be built from the same float values to land on
    // the same stored channels.
    const QColor nearBlack = QColor::fromRgbF(0.11f, 0.11f, 0.12f);
    const auto custom = AccentColorRGBA::defaultCustom();
    EXPECT_EQ(accentForegroundColor(AppAccentColor::yellow, custom), nearBlack);
    EXPECT_EQ(accentForegroundColor(AppAccentColor::graphite, custom), QColor(Qt::white));
    EXPECT_EQ(accentForegroundColor(AppAccentColor::multicolor, custom), QColor(Qt::white));
    // The switch from white to near-black text lies between these two greys, so the pair pins the
    // threshold down to 0.01.
    EXPECT_EQ(accentForegroundColor(AppAccentColor::other, {0.68, 0.68, 0.68, 1}), QColor(Qt::white));
    EXPECT_EQ(accentForegroundColor(AppAccentColor::other, {0.69, 0.69, 0.69, 1}), nearBlack);
    // Only other reads the custom colour.
    EXPECT_EQ(accentForegroundColor(AppAccentColor::blue, {1, 1, 1, 1}), QColor(Qt::white));
}

TEST(AccentColor, PlaceholderIsRecognisedOnlyWhenOpaqueAndExact)
{
    EXPECT_TRUE(isAccentPlaceholder(QColor(59, 130, 247)));
    // QColor keeps 16 bits per channel, and 59/255 lands on the same stored value as the integer
    // 59, so both ways of building the colour must be recognised.
    EXPECT_TRUE(isAccentPlaceholder(QColor::fromRgbF(59 / 255.f, 130 / 255.f, 247 / 255.f)));
    EXPECT_FALSE(isAccentPlaceholder(QColor(59, 130, 247, 128)));
    EXPECT_FALSE(isAccentPlaceholder(QColor(59, 130, 248)));
    // An invalid QColor still reports channel values, so it has to come out as no match and not as
    // an error.
    EXPECT_FALSE(isAccentPlaceholder(QColor()));
}

TEST(AccentColor, HexTextRoundsHalvesUpAndIgnoresOpacity)
{
    // 0.5 × 255 = 127.5 rounds up to 128, which is 80 in hex. The second line changes only the
    // opacity and must give the same text.
    EXPECT_EQ((AccentColorRGBA{1.0, 0.5, 0.0, 1.0}.hexString()), QStringLiteral("#FF8000"));
    EXPECT_EQ((AccentColorRGBA{1.0, 0.5, 0.0, 0.4}.hexString()), QStringLiteral("#FF8000"));
    EXPECT_EQ(AccentColorRGBA::defaultCustom().hexString(), QStringLiteral("#5E82D6"));
    // Small channels are padded to two digits (0 gives 00, 10 gives 0A) and letters are upper
    // case, so the text is seven characters long here as well.
    EXPECT_EQ((AccentColorRGBA{0.0, 10 / 255.0, 171 / 255.0, 1}.hexString()), QStringLiteral("#000AAB"));
}

TEST(AccentColor, JsonNeedsAllFourKeys)
{
    const AccentColorRGBA colour{0.25, 0.5, 0.75, 0.4};
    const auto json = colour.toJson();
    ASSERT_TRUE(json);
    const QJsonObject object = QJsonDocument::fromJson(*json).object();
    // QJsonObject returns its keys sorted, so this list is alphabetical whatever order they were
    // written in.
    EXPECT_EQ(object.keys(), (QStringList{"alpha", "blue", "green", "red"}));
    EXPECT_EQ(AccentColorRGBA::fromJson(*json), colour);

    // Four ways to be refused: a missing key, a number written as a string, text that does not
    // parse, and valid JSON that is not an object. A refused value gives nullopt, never a partly
    // filled colour.
    EXPECT_EQ(AccentColorRGBA::fromJson(R"({"red":0.1,"green":0.2,"blue":0.3})"), std::nullopt);
    EXPECT_EQ(AccentColorRGBA::fromJson(R"({"red":0.1,"green":0.2,"blue":"0.3","alpha":1})"), std::nullopt);
    EXPECT_EQ(AccentColorRGBA::fromJson("not json"), std::nullopt);
    EXPECT_EQ(AccentColorRGBA::fromJson("[1,2,3,4]"), std::nullopt);
    // Out-of-range values from a hand-edited file are kept in range.
    EXPECT_EQ(AccentColorRGBA::fromJson(R"({"red":2,"green":-1,"blue":0.5,"alpha":1})"),
              (AccentColorRGBA{1, 0, 0.5, 1}));
    // JSON has no form for NaN: nothing to write.
    EXPECT_EQ((AccentColorRGBA{std::nan(""), 0, 0, 1}.toJson()), std::nullopt);
}

TEST(AccentColor, FromColourClampsAndFallsBackToTheDefault)
{
    EXPECT_EQ(AccentColorRGBA::fromColor(QColor()), AccentColorRGBA::defaultCustom());
    // The colour is held as hue, saturation and value, so fromColor must convert it to RGB before
    // reading the channels; hue 0 at full strength is pure red.
    const auto fromHsv = AccentColorRGBA::fromColor(QColor::fromHsv(0, 255, 255));
    EXPECT_NEAR(fromHsv.red, 1.0, 1e-6);
    EXPECT_NEAR(fromHsv.green, 0.0, 1e-6);
    // QColor::fromRgbF keeps channels outside 0 to 1 by switching to its extended RGB form, so the
    // clamping has to happen in fromColor. Here 1.4 ends at 1 and -0.2 at 0.
    const auto extended = AccentColorRGBA::fromColor(QColor::fromRgbF(1.4f, -0.2f, 0.5f, 1.0f));
    EXPECT_DOUBLE_EQ(extended.red, 1.0);
    EXPECT_DOUBLE_EQ(extended.green, 0.0);
    EXPECT_NEAR(extended.blue, 0.5, 1e-6);
    // An 8-bit alpha of 102 is 102/255 = 0.4.
    EXPECT_NEAR(AccentColorRGBA::fromColor(QColor(0, 0, 0, 102)).alpha, 0.4, 1e-6);
}

TEST(AccentColor, SwatchAndMenuColours)
{
    const AccentColorRGBA dark{0.2, 0.2, 0.2, 0.5};
    expectRGB(accentSwatchColor(AppAccentColor::red, dark), 235, 68, 74, "red swatch");
    expectRGB(accentMenuSwatchColor(AppAccentColor::graphite, dark), 222, 222, 226, "graphite menu");
    // Multicolor has no single colour of its own, so its swatch colour comes back invalid; code
    // that paints swatches has to handle that case separately.
    EXPECT_FALSE(accentSwatchColor(AppAccentColor::multicolor, dark).isValid());
    // The swatch keeps the custom opacity; the menu tint is lightened and opaque.
    expectColor(accentSwatchColor(AppAccentColor::other, dark), 0.2, 0.2, 0.2, 0.5, "other swatch");
    // 0.2 + 0.8 × 0.35 = 0.48: a dark colour moves 35 % of the way to white for the menu. The next
    // two lines show colours that are light enough already; their channels stay, but a translucent
    // one still becomes opaque.
    expectColor(accentMenuSwatchColor(AppAccentColor::other, dark), 0.48, 0.48, 0.48, 1, "other menu");
    expectColor((AccentColorRGBA{0.9, 0.9, 0.9, 0.3}.lightenedForMenu()), 0.9, 0.9, 0.9, 1, "light stays");
    expectColor((AccentColorRGBA{0.78, 0.78, 0.78, 1}.lightenedForMenu()), 0.78, 0.78, 0.78, 1, "L 0.78 stays");
}

} // namespace AccentColorTestFile
