/*
 * Converts dates to and from seconds counted from a fixed reference date, and reads string fields
 * from JSON objects, reporting a wrong type as an empty optional.
 */
#include "framework/RecordCoding.h"

#include <QJsonValue>

#include <cmath>

namespace RecordCoding {

namespace {

// 2001-01-01 00:00:00 UTC in Unix milliseconds.
constexpr qint64 referenceDateUnixMs = 978307200000;

} // namespace

double referenceSeconds(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch() - referenceDateUnixMs) / 1000.0;
}

QDateTime fromReferenceSeconds(double seconds)
{
    // Rounding keeps a product that lands just under a whole millisecond from losing one: 1.2346 s
    // becomes 1235 ms after the reference date, not 1234.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)) + referenceDateUnixMs, Qt::UTC);
}

std::optional<QString> requiredString(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<std::optional<QString>> optionalString(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    // Undefined means the key is missing. Both cases return a filled outer optional around an
    // empty inner one, which a caller can tell from the nullopt for a wrong type.
    if (value.isUndefined() || value.isNull())
        return std::optional<QString>();
    if (!value.isString())
        return std::nullopt;
    return std::optional<QString>(value.toString());
}

} // namespace RecordCoding
