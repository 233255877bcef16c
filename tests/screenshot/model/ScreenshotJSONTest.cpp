/*
 * Pins the JSON form of screenshot styles and documents: the exact bytes when writing, the error
 * kind and path when reading. A text goes through parseJSON and then a typed reader, and both
 * steps report a JSONDecodingError, so syntax and shape errors arrive in one form. encodeJSON goes
 * the other way and can fail as well. Several broken texts are made by replacing one piece of a
 * good one, so those tests lean on the canonical spelling.
 */
#include "screenshot/model/ScreenshotJSON.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ScreenshotJSONTestFile {

namespace {

// EXPECT is used because ASSERT can only leave a function that returns void. After a failure the
// result is an empty array, so a comparison with real JSON text fails as well.
template <class T>
QByteArray encoded(const T& value)
{
    const auto json = encodeJSON(value);
    EXPECT_TRUE(json.has_value()) << (json ? "" : json.error().toStdString());
    return json.value_or(QByteArray());
}

// A parse error is passed on unchanged, so one table can mix texts that are not JSON with texts of
// the wrong shape.
std::expected<ScreenshotStyle::Fill, JSONDecodingError> fillFrom(const char* text)
{
    const auto parsed = parseJSON(text);
    if (!parsed)
        return std::unexpected(parsed.error());
    return readFill(*parsed);
}

const QString wrongKeyCount = QStringLiteral("Invalid number of keys found, expected one.");

} // namespace

TEST(ScreenshotJSON, FillsReadAndWriteTheirCanonicalForm)
{
    const char* canonical[] = {
        R"({"plain":{}})",
        R"({"gradient":{"_0":"aurora"}})",
        R"({"solid":{"_0":{"r":1,"g":1,"b":1,"a":1}}})",
        R"({"wallpaper":{"_0":"file:///usr/share/backgrounds/Sky%20Line.jpg"}})",
        R"({"solid":{"_0":{"r":0.15,"g":0.45,"b":0.96,"a":0.5}}})",
    };
    for (const char* text : canonical) {
        const auto fill = fillFrom(text);
        ASSERT_TRUE(fill.has_value()) << text << ": " << fill.error().description.toStdString();
        // Writing back must give the same bytes: colour keys in the order r, g, b, a, whole
        // numbers without a fraction, and the URL's %20 and slashes left as they are.
        EXPECT_EQ(encoded(*fill), QByteArray(text));
    }
    // Extra keys that name no case are passed over; spacing and key order do not matter when reading.
    const auto plain = fillFrom(R"({"plain": {}, "other": 1})");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(*plain, ScreenshotStyle::Fill::plain());
    const auto solid = fillFrom(R"({ "solid" : {"_0": {"a": 1, "b": 0, "g": 0, "r": 0.5}} })");
    ASSERT_TRUE(solid.has_value());
    EXPECT_EQ(*solid, ScreenshotStyle::Fill::solid({0.5, 0, 0, 1}));
}

TEST(ScreenshotJSON, AFillNeedsExactlyOneCaseKey)
{
    // Only keys that name a case are counted: two in the first text, none in the second, and none
    // in the third because "other" is unknown.
    for (const char* text : {R"({"gradient": {"_0": "dusk"}, "solid": {"_0": {"r": 0, "g": 0, "b": 0, "a": 1}}})", "{}",
                             R"({"other": {}})"}) {
        const auto fill = fillFrom(text);
        ASSERT_FALSE(fill.has_value()) << text;
        EXPECT_EQ(fill.error().kind, JSONDecodingError::Kind::typeMismatch);
        EXPECT_EQ(fill.error().description, wrongKeyCount);
    }
    // The kinds keep the causes apart. An absent key is keyNotFound, a wrong JSON type is
    // typeMismatch (the string "1" is not turned into a number), and a right type with an unusable
    // value, such as an unknown preset, is dataCorrupted. The last text lacks a closing brace and
    // fails in the parser.
    const struct {
        const char* text;
        JSONDecodingError::Kind kind;
    } broken[] = {
        {R"({"gradient":{"_0":"sunset"}})", JSONDecodingError::Kind::dataCorrupted},
        {R"({"gradient":{}})", JSONDecodingError::Kind::keyNotFound},
        {R"({"solid":{"_0":{"r":1,"g":1,"b":1}}})", JSONDecodingError::Kind::keyNotFound},
        {R"({"solid":{"_0":{"r":"1","g":1,"b":1,"a":1}}})", JSONDecodingError::Kind::typeMismatch},
        {R"({"wallpaper":{"_0":""}})", JSONDecodingError::Kind::dataCorrupted},
        {R"({"plain":1})", JSONDecodingError::Kind::typeMismatch},
        {R"([])", JSONDecodingError::Kind::typeMismatch},
        {R"({"plain":{})", JSONDecodingError::Kind::dataCorrupted},
    };
    for (const auto& b : broken) {
        const auto fill = fillFrom(b.text);
        ASSERT_FALSE(fill.has_value()) << b.text;
        EXPECT_EQ(fill.error().kind, b.kind) << b.text << ": " << fill.error().description.toStdString();
    }
}

TEST(ScreenshotJSON, StylesNeedEveryKey)
{
    const QByteArray canonical =
        R"({"fill":{"gradient":{"_0":"aurora"}},"padding":56,"cornerRadius":14,"shadow":0.45,"backgroundBlur":0,)"
        R"("windowFrame":"none","aspect":"auto"})";
    EXPECT_EQ(encoded(ScreenshotStyle()), canonical);
    const auto style = readScreenshotStyle(*parseJSON(canonical));
    ASSERT_TRUE(style.has_value());
    EXPECT_EQ(*style, ScreenshotStyle());

    QByteArray noAspect = canonical;
    // replace changes nothing when the text is not found; the style would then read without error
    // and the ASSERT below would stop the test.
    noAspect.replace(R"(,"aspect":"auto")", "");
    const auto missing = readScreenshotStyle(*parseJSON(noAspect));
    ASSERT_FALSE(missing.has_value()) << "a missing aspect is not filled with the default";
    EXPECT_EQ(missing.error().kind, JSONDecodingError::Kind::keyNotFound);
    EXPECT_EQ(missing.error().codingPath, "aspect");

    QByteArray nullShadow = canonical;
    nullShadow.replace(R"("shadow":0.45)", R"("shadow":null)");
    EXPECT_EQ(readScreenshotStyle(*parseJSON(nullShadow)).error().kind, JSONDecodingError::Kind::valueNotFound);
}

TEST(ScreenshotJSON, DocumentsRoundTripInDeclaredKeyOrder)
{
    ScreenshotDocument document;
    document.style.fill = ScreenshotStyle::Fill::solid({0.1, 0.2, 0.3, 1});
    document.style.windowFrame = ScreenshotStyle::WindowFrame::dark;
    document.style.aspect = ScreenshotStyle::AspectRatioPreset::r16x9;
    ScreenshotAnnotation note;
    note.id = QUuid(QStringLiteral("{6f1c2b9a-0d3e-4c55-9a7b-1e2f3a4b5c6d}"));
    note.kind = ScreenshotAnnotation::ToolKind::text;
    note.start = {0.25, 0.5};
    note.end = {0.25, 0.5};
    note.color = {1, 0.84, 0, 1};
    note.lineWidth = 4;
    // Quotes, line break and backslash need escapes and other characters go beyond ASCII, so the
    // round trip below also covers string writing and reading.
    note.text = QStringLiteral("Bấm \"Lưu\"\n\\ ✓");
    note.hasTextBackground = true;
    document.annotations = {note};

    const QByteArray json = encoded(document);
    EXPECT_TRUE(json.startsWith(R"({"style":{"fill":{"solid":{"_0":{"r":0.1,"g":0.2,"b":0.3,"a":1}}},"padding":56,)"))
        << json.toStdString();
    // The id is written in upper case without braces and points as [x, y] pairs. Fields the test
    // never set, such as isCurvedArrow, are written too.
    EXPECT_TRUE(json.contains(
        R"("annotations":[{"id":"6F1C2B9A-0D3E-4C55-9A7B-1E2F3A4B5C6D","kind":"text","start":[0.25,0.5],"end":[0.25,0.5],)"
        R"("color":{"r":1,"g":0.84,"b":0,"a":1},"lineWidth":4,"isCurvedArrow":false,"redactStyle":"blur",)"))
        << json.toStdString();
    EXPECT_FALSE(json.contains("cropRect")) << "no crop, no key";

    auto back = readScreenshotDocument(*parseJSON(json));
    ASSERT_TRUE(back.has_value()) << back.error().description.toStdString();
    EXPECT_EQ(*back, document);
    EXPECT_EQ(encoded(*back), json);

    document.cropRect = QRectF(0.1, 0.2, 0.5, 0.25);
    const QByteArray cropped = encoded(document);
    // The second pair is the size, not the far corner: 0.5 wide and 0.25 high from (0.1, 0.2).
    EXPECT_TRUE(cropped.endsWith(R"(],"cropRect":[[0.1,0.2],[0.5,0.25]]})")) << cropped.toStdString();
    back = readScreenshotDocument(*parseJSON(cropped));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, document);

    // Only the annotations list and style are required of a document.
    EXPECT_EQ(readScreenshotDocument(*parseJSON(R"({"annotations":[]})")).error().codingPath, "style");
    QByteArray badKind = json;
    badKind.replace(R"("kind":"text")", R"("kind":"lasso")");
    const auto bad = readScreenshotDocument(*parseJSON(badKind));
    ASSERT_FALSE(bad.has_value());
    // List positions are part of the path, counted from 0.
    EXPECT_EQ(bad.error().codingPath, "annotations.0.kind");
}

TEST(ScreenshotJSON, NumbersWithoutAJSONFormFailTheEncoding)
{
    ScreenshotStyle style;
    style.padding = std::numeric_limits<double>::quiet_NaN();
    // encodeJSON is called directly, because encoded would turn the expected failure into a failed
    // test. NaN has no JSON form, whereas 1e21 below has one with an exponent.
    EXPECT_FALSE(encodeJSON(style).has_value());
    style.padding = 1e21;
    EXPECT_TRUE(encoded(style).contains(R"("padding":1e+21)"));
}

} // namespace ScreenshotJSONTestFile
