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

[[noreturn]] void fail(Kind kind, const QString& path, const QString& description)
{
    throw DecodingFailure{{kind, path, description}};
}

QString joined(const QString& path, const QString& key) { return path.isEmpty() ? key : path + QLatin1Char('.') + key; }

QString typeName(const QJsonValue& json)
{
    switch (json.type()) {
    case QJsonValue::Bool:
        return QStringLiteral("bool");
    case QJsonValue::Double:
        return QStringLiteral("number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("a dictionary");
    default:
        return QStringLiteral("null");
    }
}

void expectType(const QJsonValue& json, QJsonValue::Type type, const QString& expected, const QString& path)
{
    if (json.type() == type)
        return;
    if (json.isNull() || json.isUndefined())
        fail(Kind::valueNotFound, path, QStringLiteral("Expected %1 value but found null instead.").arg(expected));
    fail(Kind::typeMismatch, path,
         QStringLiteral("Expected to decode %1 but found %2 instead.").arg(expected, typeName(json)));
}

QJsonObject object(const QJsonValue& json, const QString& path)
{
    expectType(json, QJsonValue::Object, QStringLiteral("Dictionary<String, Any>"), path);
    return json.toObject();
}

QJsonArray array(const QJsonValue& json, const QString& path)
{
    expectType(json, QJsonValue::Array, QStringLiteral("Array<Any>"), path);
    return json.toArray();
}

QJsonValue member(const QJsonObject& json, const QString& key, const QString& path)
{
    const auto it = json.constFind(key);
    if (it == json.constEnd())
        fail(Kind::keyNotFound, joined(path, key), QStringLiteral("No value associated with key \"%1\".").arg(key));
    return *it;
}

double number(const QJsonValue& json, const QString& path)
{
    expectType(json, QJsonValue::Double, QStringLiteral("Double"), path);
    return json.toDouble();
}

bool boolean(const QJsonValue& json, const QString& path)
{
    expectType(json, QJsonValue::Bool, QStringLiteral("Bool"), path);
    return json.toBool();
}

QString string(const QJsonValue& json, const QString& path)
{
    expectType(json, QJsonValue::String, QStringLiteral("String"), path);
    return json.toString();
}

double numberAt(const QJsonObject& json, const QString& key, const QString& path)
{
    return number(member(json, key, path), joined(path, key));
}

bool boolAt(const QJsonObject& json, const QString& key, const QString& path)
{
    return boolean(member(json, key, path), joined(path, key));
}

QString stringAt(const QJsonObject& json, const QString& key, const QString& path)
{
    return string(member(json, key, path), joined(path, key));
}

template <class Enum>
Enum enumAt(const QJsonObject& json, const QString& key, const QString& path, const char* typeLabel,
            std::optional<Enum> (*fromString)(const QString&))
{
    const QString raw = stringAt(json, key, path);
    const std::optional<Enum> value = fromString(raw);
    if (!value)
        fail(Kind::dataCorrupted, joined(path, key),
             QStringLiteral("Cannot initialize %1 from invalid String value %2").arg(QLatin1String(typeLabel), raw));
    return *value;
}

QPointF point(const QJsonValue& json, const QString& path)
{
    const QJsonArray pair = array(json, path);
    if (pair.size() != 2)
        fail(Kind::dataCorrupted, path, QStringLiteral("Expected an array of two numbers."));
    return {number(pair[0], joined(path, QStringLiteral("0"))), number(pair[1], joined(path, QStringLiteral("1")))};
}

QRectF rect(const QJsonValue& json, const QString& path)
{
    const QJsonArray pair = array(json, path);
    if (pair.size() != 2)
        fail(Kind::dataCorrupted, path, QStringLiteral("Expected an origin and a size."));
    const QPointF origin = point(pair[0], joined(path, QStringLiteral("0")));
    const QPointF size = point(pair[1], joined(path, QStringLiteral("1")));
    return {origin.x(), origin.y(), size.x(), size.y()};
}

RGBAColor color(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = object(json, path);
    return {numberAt(o, QStringLiteral("r"), path), numberAt(o, QStringLiteral("g"), path),
            numberAt(o, QStringLiteral("b"), path), numberAt(o, QStringLiteral("a"), path)};
}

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
    if (count != 1)
        fail(Kind::typeMismatch, path, QStringLiteral("Invalid number of keys found, expected one."));

    const QString caseKey = toString(*kind);
    const QString casePath = joined(path, caseKey);
    const QJsonObject payload = object(o.value(caseKey), casePath);
    const QString key = QStringLiteral("_0");
    switch (*kind) {
    case ScreenshotStyle::Fill::Kind::plain:
        return ScreenshotStyle::Fill::plain();
    case ScreenshotStyle::Fill::Kind::gradient:
        return ScreenshotStyle::Fill::gradient(
            enumAt(payload, key, casePath, "GradientPreset", &gradientPresetFromString));
    case ScreenshotStyle::Fill::Kind::solid:
        return ScreenshotStyle::Fill::solid(color(member(payload, key, casePath), joined(casePath, key)));
    case ScreenshotStyle::Fill::Kind::wallpaper: {
        const QString text = stringAt(payload, key, casePath);
        const QUrl url(text, QUrl::StrictMode);
        if (text.isEmpty() || !url.isValid())
            fail(Kind::dataCorrupted, joined(casePath, key), QStringLiteral("Invalid URL string."));
        return ScreenshotStyle::Fill::wallpaper(url);
    }
    }
    return {};
}

ScreenshotStyle style(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = object(json, path);
    ScreenshotStyle result;
    result.fill = fill(member(o, QStringLiteral("fill"), path), joined(path, QStringLiteral("fill")));
    result.padding = numberAt(o, QStringLiteral("padding"), path);
    result.cornerRadius = numberAt(o, QStringLiteral("cornerRadius"), path);
    result.shadow = numberAt(o, QStringLiteral("shadow"), path);
    result.backgroundBlur = numberAt(o, QStringLiteral("backgroundBlur"), path);
    result.windowFrame = enumAt(o, QStringLiteral("windowFrame"), path, "WindowFrame", &windowFrameFromString);
    result.aspect = enumAt(o, QStringLiteral("aspect"), path, "AspectRatioPreset", &aspectRatioPresetFromString);
    return result;
}

ScreenshotAnnotation annotation(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = object(json, path);
    ScreenshotAnnotation result;
    const QString idText = stringAt(o, QStringLiteral("id"), path);
    result.id = QUuid::fromString(idText);
    if (result.id.isNull() && idText != QLatin1String("00000000-0000-0000-0000-000000000000"))
        fail(Kind::dataCorrupted, joined(path, QStringLiteral("id")),
             QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    result.kind = enumAt(o, QStringLiteral("kind"), path, "ToolKind", &toolKindFromString);
    result.start = point(member(o, QStringLiteral("start"), path), joined(path, QStringLiteral("start")));
    result.end = point(member(o, QStringLiteral("end"), path), joined(path, QStringLiteral("end")));
    result.color = color(member(o, QStringLiteral("color"), path), joined(path, QStringLiteral("color")));
    result.lineWidth = numberAt(o, QStringLiteral("lineWidth"), path);
    result.isCurvedArrow = boolAt(o, QStringLiteral("isCurvedArrow"), path);
    result.redactStyle = enumAt(o, QStringLiteral("redactStyle"), path, "RedactStyle", &redactStyleFromString);
    result.text = stringAt(o, QStringLiteral("text"), path);
    result.hasTextBackground = boolAt(o, QStringLiteral("hasTextBackground"), path);
    return result;
}

ScreenshotDocument document(const QJsonValue& json, const QString& path)
{
    const QJsonObject o = object(json, path);
    ScreenshotDocument result;
    result.style = style(member(o, QStringLiteral("style"), path), joined(path, QStringLiteral("style")));
    const QString listPath = joined(path, QStringLiteral("annotations"));
    const QJsonArray list = array(member(o, QStringLiteral("annotations"), path), listPath);
    for (qsizetype i = 0; i < list.size(); ++i)
        result.annotations.append(annotation(list[i], joined(listPath, QString::number(i))));
    // An absent or null crop means the whole image.
    if (const QJsonValue crop = o.value(QStringLiteral("cropRect")); !crop.isUndefined() && !crop.isNull())
        result.cropRect = rect(crop, joined(path, QStringLiteral("cropRect")));
    return result;
}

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
    if (error.error != QJsonParseError::NoError || !parsed.isArray() || parsed.array().size() != 1)
        return std::unexpected(JSONDecodingError{Kind::dataCorrupted, {}, QStringLiteral("The given data was not valid JSON.")});
    return parsed.array().at(0);
}
