/*
 * Converts the capture history between items and its JSON index. Decoding parses the array and
 * hands each object to fromJson(), which checks numbers and ids with the strict helpers; the first
 * bad element rejects the whole list. Encoding goes the other way through toJson(). fromJson()
 * accepts any text as filename, and whether it belongs to the id is a separate question, answered
 * by hasOwnFileName().
 */
#include "screenshot/capture/CaptureHistoryItem.h"

#include "framework/RecordCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cctype>
#include <cmath>

namespace {

// Whole numbers only: 1920 passes, while 1920.5, a string or a missing key gives nothing.
std::optional<qint64> integerValue(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // The number passes through a double, so beyond 2^53 neighbouring integers can become the same
    // value.
    const double number = value.toDouble();
    // 2^63 is exactly representable; anything at or past it does not fit.
    if (!std::isfinite(number) || number != std::trunc(number) || std::abs(number) >= 9223372036854775808.0)
        return std::nullopt;
    // The range test above is what makes this cast defined.
    return qint64(number);
}

// The canonical 8-4-4-4-12 form only, either case: no braces, no other spellings.
std::optional<QUuid> canonicalUuid(const QString& text)
{
    // 32 hex digits and 4 dashes.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The ASCII test comes first because isxdigit() is undefined for values that do not fit an
        // unsigned char.
        const bool hex = c.unicode() < 128 && std::isxdigit(c.unicode());
        if (dash ? c != QLatin1Char('-') : !hex)
            return std::nullopt;
    }
    const QUuid id = QUuid::fromString(text);
    // fromString() also reports failure as the null id, so a null result counts only when the text
    // spells that id.
    if (id.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

} // namespace

QString CaptureHistoryItem::idText(const QUuid& id)
{
    // QUuid writes lower case. The upper case matters beyond looks, as hasOwnFileName() compares
    // with it letter by letter.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString CaptureHistoryItem::fileName(const QUuid& id)
{
    return idText(id) + QStringLiteral(".png");
}

QJsonObject CaptureHistoryItem::toJson() const
{
    const double seconds = RecordCoding::referenceSeconds(capturedAt);
    // QJsonObject sorts its keys, so the order here is not the order in the output.
    return QJsonObject{
        {QStringLiteral("id"), idText(id)},
        {QStringLiteral("filename"), filename},
        {QStringLiteral("width"), width},
        {QStringLiteral("height"), height},
        {QStringLiteral("capturedAt"), seconds},
        {QStringLiteral("sourceLabel"), sourceLabel},
    };
}

std::optional<CaptureHistoryItem> CaptureHistoryItem::fromJson(const QJsonObject& object)
{
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue filename = object.value(QStringLiteral("filename"));
    const QJsonValue capturedAt = object.value(QStringLiteral("capturedAt"));
    const QJsonValue sourceLabel = object.value(QStringLiteral("sourceLabel"));
    const auto width = integerValue(object.value(QStringLiteral("width")));
    const auto height = integerValue(object.value(QStringLiteral("height")));
    // A missing key yields an undefined value, which fails these type tests just as a wrong type
    // does.
    if (!id.isString() || !filename.isString() || !capturedAt.isDouble() || !sourceLabel.isString() || !width
        || !height)
        return std::nullopt;
    // An id read in lower case is accepted, but idText() writes it back in upper case.
    const auto uuid = canonicalUuid(id.toString());
    const double seconds = capturedAt.toDouble();
    if (!uuid || !std::isfinite(seconds))
        return std::nullopt;

    CaptureHistoryItem item;
    item.id = *uuid;
    item.filename = filename.toString();
    item.width = *width;
    item.height = *height;
    item.capturedAt = RecordCoding::fromReferenceSeconds(seconds);
    item.sourceLabel = sourceLabel.toString();
    return item;
}

bool CaptureHistoryItem::hasOwnFileName() const
{
    // An exact comparison: a name with a folder part, another id or lower-case letters gives
    // false.
    return filename == fileName(id);
}

std::optional<QList<CaptureHistoryItem>> decodeCaptureHistoryIndex(const QByteArray& data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<CaptureHistoryItem> items;
    for (const QJsonValue& element : document.array()) {
        if (!element.isObject())
            return std::nullopt;
        auto item = CaptureHistoryItem::fromJson(element.toObject());
        if (!item)
            return std::nullopt;
        items.append(std::move(*item));
    }
    // An empty array gives an empty list, which callers can tell from the nothing returned for
    // unreadable data.
    return items;
}

QByteArray encodeCaptureHistoryIndex(const QList<CaptureHistoryItem>& items)
{
    QJsonArray array;
    for (const CaptureHistoryItem& item : items)
        array.append(item.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}
