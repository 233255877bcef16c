#pragma once

#include "framework/OrderedJSONWriter.h"
#include "screenshot/model/ScreenshotDocument.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <expected>

// The stored JSON form of screenshot documents and their parts. Keys are the
// field names in declaration order; an enum case with a payload is an object
// with one key naming the case and the payload under "_0"; points are [x, y],
// rectangles [[x, y], [width, height]], UUIDs upper case, URLs absolute strings.
void writeJSON(OrderedJSONWriter& writer, const RGBAColor& color);
void writeJSON(OrderedJSONWriter& writer, const ScreenshotStyle::Fill& fill);
void writeJSON(OrderedJSONWriter& writer, const ScreenshotStyle& style);
void writeJSON(OrderedJSONWriter& writer, const ScreenshotAnnotation& annotation);
void writeJSON(OrderedJSONWriter& writer, const ScreenshotDocument& document);

template <class T>
std::expected<QByteArray, QString> encodeJSON(const T& value)
{
    OrderedJSONWriter writer;
    writeJSON(writer, value);
    return writer.result();
}

// Why a JSON value could not be read; the description is for logs and tests.
struct JSONDecodingError {
    enum class Kind { typeMismatch, keyNotFound, valueNotFound, dataCorrupted };
    Kind kind;
    QString codingPath; // "style.fill", "annotations.0.kind" …
    QString description;
};

// Each reads a parsed JSON value; codingPath names where it sits, for errors.
std::expected<RGBAColor, JSONDecodingError> readRGBAColor(const QJsonValue& json, const QString& codingPath = {});
std::expected<ScreenshotStyle::Fill, JSONDecodingError> readFill(const QJsonValue& json, const QString& codingPath = {});
std::expected<ScreenshotStyle, JSONDecodingError> readScreenshotStyle(const QJsonValue& json,
                                                                      const QString& codingPath = {});
std::expected<ScreenshotAnnotation, JSONDecodingError> readScreenshotAnnotation(const QJsonValue& json,
                                                                                const QString& codingPath = {});
std::expected<ScreenshotDocument, JSONDecodingError> readScreenshotDocument(const QJsonValue& json,
                                                                            const QString& codingPath = {});

// Parses text first; text that is not JSON is a dataCorrupted error.
std::expected<QJsonValue, JSONDecodingError> parseJSON(const QByteArray& text);
