/*
 * Rebuilds colours, fills, styles, annotations and whole documents from parsed JSON, stopping at
 * the first problem. The private readers call one another from the document down to single numbers
 * and strings, each handing on a coding path that names where it is. A problem is thrown from any
 * depth and caught in guarded, through which the public read functions run, so callers get an
 * error value instead of an exception. Members whose names are not looked up are ignored.
 * parseJSON is the step before: it turns text into the value the readers take.
 */
#include "screenshot/model/ScreenshotJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Kind = JSONDecodingError::Kind;

// Reading stops at the first problem; it travels up as this and leaves the
// public functions as an error value.
struct DecodingFailure {
    JSONDecodingError error;
};

// Callers count on this not returning: member dereferences its iterator and enumAt its optional
// straight after the check.
[[noreturn]] void fail(Kind kind, const QString& path, const QString& description)
{
    throw DecodingFailure{{kind, path, description}};
}

// At the root the path is empty, so "style" stays "style"; one level down "style" and "fill" give
// "style.fill".
QString joined(const QString& path, const QString& key) { return path.isEmpty() ? key : path + QLatin1Char('.') + key; }

QString typeName(const QJsonValue& json)
{
    switch (json.type()) {
    case QJsonValue::Bool:
        return QStringLiteral("a bool");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    default:
        return QStringLiteral("null");
    }
}

// Null is told apart from a wrong type: a null where a number belongs is valueNotFound, a string
// there is typeMismatch. The readers for objects, arrays, numbers, bools and strings check here
// first, because Qt's conversions would otherwise quietly return a default such as 0 or an empty
// string.
void expectType(const QJsonValue& json, QJsonValue::Type type, const QString& expected, const QString& path)
{
    if (json.type() == type)
        return;
    if (json.isNull() || json.isUndefined())
        fail(Kind::valueNotFound, path, QStringLiteral("Expected %1 but found null instead.").arg(expected));
    fail(Kind::typeMismatch, path,
         QStringLiteral("Expected to decode %1 but found %2 instead.").arg(expected, typeName(json)));
}

QJsonObject object(const QJsonValue& json, const QString& path)
{
    expectType(json, QJsonValue::Object, QStringLiteral("an object"), path);
    return json.toObject();
}

QJsonArray array(const QJsonValue& json, const QString& path)
{
    expectType(json, QJsonValue::Array, QStringLiteral("an array"), path);
    return json.toArray();
}

// Only an absent key fails here. A key that is present with null is returned, and the reader
// applied to it then reports valueNotFound.
QJsonValue member(const QJsonObject& json, const QString& key, const QString& path)
{
    const auto it = json.constFind(key);
    if (it == json.constEnd())
        fail(Kind::keyNotFound, joined(path, key), QStringLiteral("No value associated with key \"%1\".").arg(key));
    return *it;
}

double number(const QJsonValue& json, const QString& path)
{
    expectType(json, QJsonValue::Double, QStringLiteral("a number"), path);
    return json.toDouble();
}

bool boolean(const QJsonValue& json, const QString& path)
{
    expectType(json, QJsonValue::Bool, QStringLiteral("a bool"), path);
    return json.toBool();
}

QString string(const QJsonValue& json, const QString& path)
{
    expectType(json, QJsonValue::String, QStringLiteral("a string"), path);
    return json.toString();
}

// Reads the member named key with read, which gets the member's own coding path.
template <class Read>
auto at(const QJsonObject& json, const char* key, const QString& path, Read read)
{
    // The reader gets the extended path, so a bad "r" inside "style.fill.solid._0" is reported at
    // "style.fill.solid._0.r".
    const QString name = QLatin1String(key);
    return read(member(json, name, path), joined(path, name));
}

template <class Enum>
Enum enumAt(const QJsonObject& json, const char* key, const QString& path, const char* typeLabel,
            std::optional<Enum> (*fromString)(const QString&))
{
    // Read as a string first, so a number here is a typeMismatch while an unknown name is
    // dataCorrupted. For example, "circle" as the kind of the first annotation fails at
    // "annotations.0.kind".
    const QString raw = at(json, key, path, string);
    const std::optional<Enum> value = fromString(raw);
    if (!value)
        fail(Kind::dataCorrupted, joined(path, QLatin1String(key)),
             QStringLiteral("Cannot read a %1 from the unknown value \"%2\".").arg(QLatin1String(typeLabel), raw));
    return *value;
}

QPointF point(const QJsonValue& json, const QString& path)
{
    const QJsonArray pair = array(json, path);
    // Exactly two entries are accepted; a third is an error and is not dropped.
    if (pair.size() != 2)
        fail(Kind::dataCorrupted, path, QStringLiteral("Expected an array of two numbers."));
    // Braces evaluate from left to right, so if both numbers are bad the error names entry 0.
    return {number(pair[0], joined(path, QStringLiteral("0"))), number(pair[1], joined(path, QStringLiteral("1")))};
}

QRectF rect(const QJsonValue& json, const QString& path)
{
    const QJsonArray pair = array(json, path);
    if (pair.size() != 2)
        fail(Kind::dataCorrupted, path, QStringLiteral("Expected an origin and a size."));
    const QPointF origin = point(pair[0], joined(path, QStringLiteral("0")));
    // The size has the same [a, b] form as a point, so point reads it too. A string in place of
    // the height in cropRect fails at "cropRect.1.1".
    const QPointF size = point(pair[1], joined(path, QStringLiteral("1")));
    return {origin.x(), origin.y(), size.x(), size.y()};
}

RGBAColor color(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = object(json, path);
    return {at(o, "r", path, number), at(o, "g", path, number),
            at(o, "b", path, number), at(o, "a", path, number)};
}

// Reads the form {"solid": {"_0": ...}}, where the single key names the case and its object holds
// the payload.
ScreenshotStyle::Fill fill(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = object(json, path);
    // Keys that name no case do not count; exactly one must.
    std::optional<ScreenshotStyle::Fill::Kind> kind;
    int count = 0;
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        if (const auto named = fillKindFromString(it.key())) {
            kind = named;
            ++count;
        }
    }
    // Two known cases, as in {"plain": {}, "solid": {}}, fail as well as none. Passing this check
    // also guarantees that kind holds a value when it is dereferenced below.
    if (count != 1)
        fail(Kind::typeMismatch, path, QStringLiteral("Invalid number of keys found, expected one."));

    const QString caseKey = toString(*kind);
    const QString casePath = joined(path, caseKey);
    // The payload must be an object even for plain, which has nothing to read from it: {"plain":
    // {}} is accepted and {"plain": null} is not.
    const QJsonObject payload = object(o.value(caseKey), casePath);
    const char* key = "_0";
    switch (*kind) {
    case ScreenshotStyle::Fill::Kind::plain:
        return ScreenshotStyle::Fill::plain();
    case ScreenshotStyle::Fill::Kind::gradient:
        return ScreenshotStyle::Fill::gradient(
            enumAt(payload, key, casePath, "GradientPreset", &gradientPresetFromString));
    case ScreenshotStyle::Fill::Kind::solid:
        return ScreenshotStyle::Fill::solid(at(payload, key, casePath, color));
    case ScreenshotStyle::Fill::Kind::wallpaper: {
        const QString text = at(payload, key, casePath, string);
        // Strict mode makes Qt reject malformed URLs instead of trying to correct them.
        const QUrl url(text, QUrl::StrictMode);
        if (text.isEmpty() || !url.isValid())
            fail(Kind::dataCorrupted, joined(casePath, QLatin1String(key)), QStringLiteral("Invalid URL string."));
        return ScreenshotStyle::Fill::wallpaper(url);
    }
    }
    return {};
}

ScreenshotStyle style(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = object(json, path);
    ScreenshotStyle result;
    // Each member read here is required; a missing one ends the read with keyNotFound instead of
    // leaving a default. When several are wrong, the first in this order is the one reported.
    result.fill = at(o, "fill", path, fill);
    result.padding = at(o, "padding", path, number);
    result.cornerRadius = at(o, "cornerRadius", path, number);
    result.shadow = at(o, "shadow", path, number);
    result.backgroundBlur = at(o, "backgroundBlur", path, number);
    result.windowFrame = enumAt(o, "windowFrame", path, "WindowFrame", &windowFrameFromString);
    result.aspect = enumAt(o, "aspect", path, "AspectRatioPreset", &aspectRatioPresetFromString);
    return result;
}

ScreenshotAnnotation annotation(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = object(json, path);
    ScreenshotAnnotation result;
    const QString idText = at(o, "id", path, string);
    result.id = QUuid::fromString(idText);
    // QUuid::fromString returns the null UUID for text it cannot parse, so a null result is
    // accepted only when the text spells out the null UUID itself.
    if (result.id.isNull() && idText != QLatin1String("00000000-0000-0000-0000-000000000000"))
        fail(Kind::dataCorrupted, joined(path, QStringLiteral("id")),
             QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    result.kind = enumAt(o, "kind", path, "ToolKind", &toolKindFromString);
    result.start = at(o, "start", path, point);
    result.end = at(o, "end", path, point);
    result.color = at(o, "color", path, color);
    result.lineWidth = at(o, "lineWidth", path, number);
    result.isCurvedArrow = at(o, "isCurvedArrow", path, boolean);
    result.redactStyle = enumAt(o, "redactStyle", path, "RedactStyle", &redactStyleFromString);
    result.text = at(o, "text", path, string);
    result.hasTextBackground = at(o, "hasTextBackground", path, boolean);
    return result;
}

ScreenshotDocument document(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = object(json, path);
    ScreenshotDocument result;
    result.style = at(o, "style", path, style);
    const QString listPath = joined(path, QStringLiteral("annotations"));
    const QJsonArray list = at(o, "annotations", path, array);
    // List order is kept because it is the drawing order. The index becomes part of the path, as
    // in "annotations.2", and one bad annotation fails the whole document.
    for (qsizetype i = 0; i < list.size(); ++i)
        result.annotations.append(annotation(list[i], joined(listPath, QString::number(i))));
    // An absent or null crop means the whole image.
    if (const QJsonValue crop = o.value(QStringLiteral("cropRect")); !crop.isUndefined() && !crop.isNull())
        result.cropRect = rect(crop, joined(path, QStringLiteral("cropRect")));
    return result;
}

// The one place where a thrown failure becomes an error value. Only DecodingFailure is caught;
// other exceptions pass through. T is deduced from the reader handed in.
template <class T>
std::expected<T, JSONDecodingError> guarded(T (*read)(const QJsonValue&, const QString&), const QJsonValue& json,
                                            const QString& path)
{
    try {
        return read(json, path);
    } catch (const DecodingFailure& failure) {
        return std::unexpected(failure.error);
    }
}

} // namespace

std::expected<RGBAColor, JSONDecodingError> readRGBAColor(const QJsonValue& json, const QString& codingPath)
{
    return guarded(&color, json, codingPath);
}

std::expected<ScreenshotStyle::Fill, JSONDecodingError> readFill(const QJsonValue& json, const QString& codingPath)
{
    return guarded(&fill, json, codingPath);
}

std::expected<ScreenshotStyle, JSONDecodingError> readScreenshotStyle(const QJsonValue& json, const QString& codingPath)
{
    return guarded(&style, json, codingPath);
}

std::expected<ScreenshotAnnotation, JSONDecodingError> readScreenshotAnnotation(const QJsonValue& json,
                                                                                const QString& codingPath)
{
    return guarded(&annotation, json, codingPath);
}

std::expected<ScreenshotDocument, JSONDecodingError> readScreenshotDocument(const QJsonValue& json,
                                                                            const QString& codingPath)
{
    return guarded(&document, json, codingPath);
}

std::expected<QJsonValue, JSONDecodingError> parseJSON(const QByteArray& text)
{
    // Wrapped in an array so a bare fragment parses too.
    QJsonParseError error{};
    const QJsonDocument parsed = QJsonDocument::fromJson("[" + text + "]", &error);
    // The size check matters because of the added brackets: empty text becomes [] with no entry,
    // and "1,2" becomes [1,2] with two. Both parse as arrays, but neither is a single JSON value.
    if (error.error != QJsonParseError::NoError || !parsed.isArray() || parsed.array().size() != 1)
        return std::unexpected(JSONDecodingError{Kind::dataCorrupted, {}, QStringLiteral("The given data was not valid JSON.")});
    return parsed.array().at(0);
}
