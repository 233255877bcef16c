/*
 * Parses JSON text into a tree of values, then writes that tree back indented and with sorted
 * keys. The Parser moves a single position forward through the text: parseValue looks at the next
 * character and hands over to the method for that kind of value, and objects and arrays call back
 * into it for their contents. An empty optional from a nested call is passed up and fails the
 * whole parse. Writing starts after the parse has succeeded, so text that breaks off half-way
 * yields no partial output.
 */
#include "tools/clipboard/ClipboardJsonFormatter.h"

#include <QList>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// One node of the parsed tree. The kind decides which other field counts: text for booleans,
// numbers and strings, items for arrays, members for objects. A default-made value is null, which
// is what parseValue returns for that literal.
struct JsonValue {
    enum class Kind { null, boolean, number, string, array, object };
    Kind kind = Kind::null;
    // The literal of a number or boolean, the decoded text of a string.
    QString text;
    std::vector<JsonValue> items;
    // In order of first appearance, since sorting waits until write. Keys are unique because
    // parseObject replaces the value of a repeated one.
    std::vector<std::pair<QString, JsonValue>> members;
};

class Parser {
public:
    explicit Parser(QStringView text) : text_(text) {}

    std::optional<JsonValue> parseDocument()
    {
        skipSpace();
        // Refuses a scalar at the top. Empty text passes this test and fails in parseValue
        // instead.
        if (!atEnd() && peek() != u'{' && peek() != u'[')
            return std::nullopt;
        auto value = parseValue(0);
        skipSpace();
        // Something other than white space after the top value fails the document: in "[1] 2" the
        // array parses, but the position stops at the 2.
        if (!value || !atEnd())
            return std::nullopt;
        return value;
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    // Does not check for the end of the text, so callers test atEnd first.
    char16_t peek() const { return text_[pos_].unicode(); }
    void skipSpace()
    {
        while (!atEnd() && (peek() == u' ' || peek() == u'\t' || peek() == u'\n' || peek() == u'\r'))
            ++pos_;
    }
    // Moves past the literal on a full match and leaves the position alone otherwise, so
    // alternatives can be tried in turn.
    bool consume(QStringView literal)
    {
        if (text_.mid(pos_).startsWith(literal)) {
            pos_ += literal.size();
            return true;
        }
        return false;
    }

    std::optional<JsonValue> parseValue(int depth)
    {
        skipSpace();
        if (atEnd())
            return std::nullopt;
        const char16_t c = peek();
        // depth counts the containers already open around this value. The outermost one is parsed
        // with depth 1, so 512 nested levels pass the limit and the 513th fails. This bounds the
        // recursion here and, through the finished tree, in write.
        if (c == u'{')
            return parseObject(depth + 1);
        if (c == u'[')
            return parseArray(depth + 1);
        if (c == u'"') {
            auto string = parseString();
            if (!string)
                return std::nullopt;
            return JsonValue{JsonValue::Kind::string, *string, {}, {}};
        }
        // What follows the literal is left to the caller: in "[truex]" the x remains, and
        // parseArray fails because it is neither a comma nor a bracket.
        for (const QStringView literal : {u"true", u"false"})
            if (consume(literal))
                return JsonValue{JsonValue::Kind::boolean, literal.toString(), {}, {}};
        if (consume(u"null"))
            return JsonValue{};
        return parseNumber();
    }

    // Starts on the opening brace and, on success, leaves the position just past the closing one.
    std::optional<JsonValue> parseObject(int depth)
    {
        if (depth > jsonFormatterMaximumDepth)
            return std::nullopt;
        ++pos_;
        JsonValue object{JsonValue::Kind::object, {}, {}, {}};
        skipSpace();
        // The empty object needs its own case because each round of the loop demands a key. That
        // demand is also what refuses a trailing comma, as in {"a":1,}.
        if (!atEnd() && peek() == u'}') {
            ++pos_;
            return object;
        }
        while (true) {
            skipSpace();
            if (atEnd() || peek() != u'"')
                return std::nullopt;
            auto key = parseString();
            skipSpace();
            if (!key || atEnd() || peek() != u':')
                return std::nullopt;
            ++pos_;
            auto value = parseValue(depth);
            if (!value)
                return std::nullopt;
            // A repeated key keeps its last value, as a dictionary would.
            auto same = std::find_if(object.members.begin(), object.members.end(),
                                     [&](const auto& member) { return member.first == *key; });
            if (same != object.members.end())
                same->second = std::move(*value);
            else
                object.members.emplace_back(std::move(*key), std::move(*value));
            skipSpace();
            if (atEnd())
                return std::nullopt;
            if (peek() == u',') {
                ++pos_;
                continue;
            }
            if (peek() == u'}') {
                ++pos_;
                return object;
            }
            return std::nullopt;
        }
    }

    std::optional<JsonValue> parseArray(int depth)
    {
        if (depth > jsonFormatterMaximumDepth)
            return std::nullopt;
        ++pos_;
        JsonValue array{JsonValue::Kind::array, {}, {}, {}};
        skipSpace();
        if (!atEnd() && peek() == u']') {
            ++pos_;
            return array;
        }
        while (true) {
            // A value is required in each round, so "[1,]" fails: after the comma parseValue meets
            // the bracket, falls through to parseNumber and finds no digits there.
            auto value = parseValue(depth);
            if (!value)
                return std::nullopt;
            array.items.push_back(std::move(*value));
            skipSpace();
            if (atEnd())
                return std::nullopt;
            if (peek() == u',') {
                ++pos_;
                continue;
            }
            if (peek() == u']') {
                ++pos_;
                return array;
            }
            return std::nullopt;
        }
    }

    std::optional<char16_t> parseHex4()
    {
        if (pos_ + 4 > text_.size())
            return std::nullopt;
        bool ok = false;
        const uint value = text_.mid(pos_, 4).toString().toUInt(&ok, 16);
        // toUInt alone is too lenient: in base 16 it takes "0x1F" as a number. Checking each
        // character refuses the x.
        for (qsizetype i = 0; i < 4; ++i)
            if (!isHexDigit(text_[pos_ + i].unicode()))
                return std::nullopt;
        if (!ok)
            return std::nullopt;
        pos_ += 4;
        return char16_t(value);
    }
    static bool isHexDigit(char16_t c)
    {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    }

    // Starts on the opening quote and returns the decoded text with the position past the closing
    // one. Text that ends before that quote leaves the loop and yields none.
    std::optional<QString> parseString()
    {
        ++pos_;
        QString out;
        while (!atEnd()) {
            const char16_t c = peek();
            ++pos_;
            if (c == u'"')
                return out;
            // Strict JSON wants control characters escaped, so a raw line feed or tab inside a
            // string fails.
            if (c < 0x20)
                return std::nullopt;
            if (c != u'\\') {
                out.append(QChar(c));
                continue;
            }
            if (atEnd())
                return std::nullopt;
            const char16_t escaped = peek();
            ++pos_;
            switch (escaped) {
            case u'"': out.append(u'"'); break;
            case u'\\': out.append(u'\\'); break;
            case u'/': out.append(u'/'); break;
            case u'b': out.append(u'\b'); break;
            case u'f': out.append(u'\f'); break;
            case u'n': out.append(u'\n'); break;
            case u'r': out.append(u'\r'); break;
            case u't': out.append(u'\t'); break;
            case u'u': {
                auto unit = parseHex4();
                if (!unit)
                    return std::nullopt;
                if (QChar::isHighSurrogate(*unit)) {
                    if (!consume(u"\\u"))
                        return std::nullopt;
                    auto low = parseHex4();
                    if (!low || !QChar::isLowSurrogate(*low))
                        return std::nullopt;
                    out.append(QChar(*unit));
                    out.append(QChar(*low));
                } else if (QChar::isLowSurrogate(*unit)) {
                    return std::nullopt;
                } else {
                    out.append(QChar(*unit));
                }
                break;
            }
            default:
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // Checks the grammar of a number without converting it and returns the characters it passed
    // over, including a minus sign.
    std::optional<JsonValue> parseNumber()
    {
        const qsizetype start = pos_;
        auto digits = [&] {
            const qsizetype from = pos_;
            while (!atEnd() && peek() >= u'0' && peek() <= u'9')
                ++pos_;
            return pos_ - from;
        };
        if (!atEnd() && peek() == u'-')
            ++pos_;
        if (atEnd())
            return std::nullopt;
        // A leading zero ends the integer part. In "[01]" the number is 0, and the 1 left over
        // makes parseArray fail.
        if (peek() == u'0')
            ++pos_;
        else if (digits() == 0)
            return std::nullopt;
        if (!atEnd() && peek() == u'.') {
            ++pos_;
            // At least one digit must follow the point, and likewise the exponent mark below, so
            // "1." and "1e+" fail.
            if (digits() == 0)
                return std::nullopt;
        }
        if (!atEnd() && (peek() == u'e' || peek() == u'E')) {
            ++pos_;
            if (!atEnd() && (peek() == u'+' || peek() == u'-'))
                ++pos_;
            if (digits() == 0)
                return std::nullopt;
        }
        return JsonValue{JsonValue::Kind::number, text_.mid(start, pos_ - start).toString(), {}, {}};
    }

    // A view, so the caller's text must stay alive while the parser runs. The tree holds its own
    // copies of what it keeps.
    QStringView text_;
    qsizetype pos_ = 0;
};

void writeString(QString& out, const QString& text)
{
    out.append(u'"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out.append(u"\\\""); break;
        case u'\\': out.append(u"\\\\"); break;
        case u'\b': out.append(u"\\b"); break;
        case u'\f': out.append(u"\\f"); break;
        case u'\n': out.append(u"\\n"); break;
        case u'\r': out.append(u"\\r"); break;
        case u'\t': out.append(u"\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out.append(QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0')));
            else
                out.append(c);
        }
    }
    out.append(u'"');
}

// The caller has already indented the line on which the value begins, so only inner lines and the
// closing bracket are indented here. For {"a":[1]} the key gets two spaces, the 1 gets four, the
// "]" two and the "}" none.
void write(QString& out, const JsonValue& value, int level)
{
    const auto indent = [&](int depth) { out.append(QString(depth * 2, u' ')); };
    switch (value.kind) {
    case JsonValue::Kind::null:
        out.append(u"null");
        return;
    case JsonValue::Kind::boolean:
    case JsonValue::Kind::number:
        out.append(value.text);
        return;
    case JsonValue::Kind::string:
        writeString(out, value.text);
        return;
    case JsonValue::Kind::array:
        if (value.items.empty()) {
            out.append(u"[]");
            return;
        }
        out.append(u"[\n");
        for (size_t i = 0; i < value.items.size(); ++i) {
            indent(level + 1);
            write(out, value.items[i], level + 1);
            out.append(i + 1 < value.items.size() ? u",\n" : u"\n");
        }
        indent(level);
        out.append(u']');
        return;
    case JsonValue::Kind::object: {
        if (value.members.empty()) {
            out.append(u"{}");
            return;
        }
        // Pointers, because the tree is const and copying members would copy whole subtrees.
        std::vector<const std::pair<QString, JsonValue>*> sorted;
        for (const auto& member : value.members)
            sorted.push_back(&member);
        // Compares UTF-16 code units without regard to language or case, so "Z" comes before "a".
        // As keys are unique, the result does not depend on how the sort treats equals.
        std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
        out.append(u"{\n");
        for (size_t i = 0; i < sorted.size(); ++i) {
            indent(level + 1);
            writeString(out, sorted[i]->first);
            out.append(u": ");
            write(out, sorted[i]->second, level + 1);
            out.append(i + 1 < sorted.size() ? u",\n" : u"\n");
        }
        indent(level);
        out.append(u'}');
        return;
    }
    }
}

} // namespace

std::optional<QString> formatJSONSortingKeys(QStringView text)
{
    Parser parser(text);
    const std::optional<JsonValue> value = parser.parseDocument();
    if (!value)
        return std::nullopt;
    QString out;
    write(out, *value, 0);
    return out;
}
