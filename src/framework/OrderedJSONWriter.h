#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <expected>
#include <vector>

// Compact JSON written in the order the calls come, so records keep their
// declared key order (QJsonObject would sort them). Numbers are written in
// their shortest exact form; a NaN or an infinity has no JSON form and makes
// the whole result an error.
class OrderedJSONWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(QStringView name);

    void value(double number);
    void value(bool flag);
    void value(const QString& text);

    // Writes "/" inside strings as "\/"; off by default, so other documents keep
    // their plain slashes.
    void setEscapesSlashes(bool escapes) { escapesSlashes_ = escapes; }

    std::expected<QByteArray, QString> result() const;

private:
    void separate();

    QByteArray out_;
    std::vector<bool> firstInContainer_;
    bool afterKey_ = false;
    bool escapesSlashes_ = false;
    QString error_;
};
