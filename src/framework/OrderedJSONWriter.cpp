/*
 * Builds the JSON text by appending to one byte buffer. Values and opening brackets first call
 * separate(), which decides on a comma from a stack with one flag per open container and from
 * whether a key was just written. Callers must pair begin and end calls and write a key before
 * each object member.
 */
#include "framework/OrderedJSONWriter.h"

#include <charconv>
#include <cmath>

void OrderedJSONWriter::separate()
{
    // A value right after its key takes no comma: in {"a":1,"b":2} the comma is written by key b,
    // and 2 finds afterKey_ set.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!firstInContainer_.empty()) {
        if (!firstInContainer_.back())
            out_ += ',';
        firstInContainer_.back() = false;
    }
}

void OrderedJSONWriter::beginObject()
{
    separate();
    out_ += '{';
    firstInContainer_.push_back(true);
}

void OrderedJSONWriter::endObject()
{
    out_ += '}';
    // The parent's flag, cleared when this object began, is on top again, so the next sibling gets
    // its comma.
    firstInContainer_.pop_back();
}

void OrderedJSONWriter::beginArray()
{
    separate();
    out_ += '[';
    firstInContainer_.push_back(true);
}

void OrderedJSONWriter::endArray()
{
    out_ += ']';
    firstInContainer_.pop_back();
}

void OrderedJSONWriter::key(QStringView name)
{
    // Written as a string to get its comma and escaping; afterKey_ is set afterwards because
    // value() would consume it.
    value(name.toString());
    out_ += ':';
    afterKey_ = true;
}

void OrderedJSONWriter::value(double number)
{
    separate();
    if (!std::isfinite(number)) {
        if (error_.isEmpty())
            error_ = QStringLiteral("Unable to encode %1 directly in JSON.").arg(number);
        // The placeholder keeps the text well formed while the caller carries on; result() then
        // returns the first error instead.
        out_ += '0';
        return;
    }
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number == 0.0 ? 0.0 : number);
    out_.append(buffer, written.ptr - buffer);
}

void OrderedJSONWriter::value(bool flag)
{
    separate();
    out_ += flag ? "true" : "false";
}

void OrderedJSONWriter::value(const QString& text)
{
    separate();
    // Collected as UTF-16 and converted in one go, since the halves of a surrogate pair cannot be
    // encoded separately.
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            escaped += QLatin1String("\\\"");
            break;
        case u'\\':
            escaped += QLatin1String("\\\\");
            break;
        case u'/':
            escaped += escapesSlashes_ ? QLatin1String("\\/") : QLatin1String("/");
            break;
        case u'\n':
            escaped += QLatin1String("\\n");
            break;
        case u'\r':
            escaped += QLatin1String("\\r");
            break;
        case u'\t':
            escaped += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                escaped += QLatin1String("\\u") + QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0'));
            else
                escaped += c;
        }
    }
    escaped += QLatin1Char('"');
    out_ += escaped.toUtf8();
}

std::expected<QByteArray, QString> OrderedJSONWriter::result() const
{
    if (!error_.isEmpty())
        return std::unexpected(error_);
    return out_;
}
