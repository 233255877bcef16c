#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// Small pieces every stored record decodes with, so a record file keeps only
// what is its own.
namespace RecordCoding {

// Dates are stored as seconds since 2001-01-01 00:00:00 UTC.
double referenceSeconds(const QDateTime& date);
// Rounded to the millisecond, in UTC.
QDateTime fromReferenceSeconds(double seconds);

// The value of key when it is a string.
std::optional<QString> requiredString(const QJsonObject& object, const QString& key);
// A value that may be absent (or null) but, when present, must be a string.
// The outer optional is empty when the value has the wrong type.
std::optional<std::optional<QString>> optionalString(const QJsonObject& object, const QString& key);

} // namespace RecordCoding
