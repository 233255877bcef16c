/*
 * Picks image addresses out of an HTML fragment and tells whether the fragment also holds text a
 * reader would see. The functions are independent and work by pattern matching on strings, without
 * building a document tree. A missing value comes back as nullopt, which is distinct from a value
 * that is present but empty.
 */
#include "ui/drops/HtmlImageText.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

QString replaced(QString text, const QString& what, const QString& with, Qt::CaseSensitivity cs)
{
    return text.replace(what, with, cs);
}

} // namespace

QString decodeHTMLEntities(const QString& text)
{
    const QString amp = QStringLiteral("&");
    // Each pass works on the result of the one before, so the order counts: with the ampersand
    // first, "&amp;quot;" turns into "&quot;" and then into a plain quote mark.
    QString result = replaced(text, QStringLiteral("&amp;"), amp, Qt::CaseInsensitive);
    result = replaced(result, QStringLiteral("&#38;"), amp, Qt::CaseSensitive);
    result = replaced(result, QStringLiteral("&#x26;"), amp, Qt::CaseInsensitive);
    result = replaced(result, QStringLiteral("&quot;"), QStringLiteral("\""), Qt::CaseInsensitive);
    result = replaced(result, QStringLiteral("&#39;"), QStringLiteral("'"), Qt::CaseSensitive);
    return replaced(result, QStringLiteral("&apos;"), QStringLiteral("'"), Qt::CaseInsensitive);
}

std::optional<QString> htmlAttributeValue(const QString& name, const QString& tag)
{
    const QRegularExpression pattern(QStringLiteral("\\b") + QRegularExpression::escape(name)
                                         + QStringLiteral("\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                                     QRegularExpression::CaseInsensitiveOption);
    if (!pattern.isValid())
        return std::nullopt;
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch())
        return std::nullopt;
    // One group per quoting style, and only the one that took part has a start of 0 or more.
    // Testing the start rather than the text lets alt="" return an empty string instead of
    // nullopt.
    for (int group = 1; group <= 3; ++group)
        if (match.capturedStart(group) >= 0)
            return match.captured(group);
    return std::nullopt;
}

std::optional<QString> firstSrcsetURL(const QString& srcset)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    for (const QString& part : srcset.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // A candidate is an address and an optional size: "a.png 1x, b.png 2x" gives "a.png".
        // Blank candidates are passed over.
        const QStringList tokens = part.trimmed().split(whitespace, Qt::SkipEmptyParts);
        if (!tokens.isEmpty())
            return tokens.first();
    }
    return std::nullopt;
}

bool htmlHasVisibleText(const QString& html)
{
    static const QList<QRegularExpression> hidden = [] {
        QList<QRegularExpression> list;
        for (const char* p : {"<!--([\\s\\S]*?)-->", "<script\\b[^>]*>[\\s\\S]*?</script>",
                              "<style\\b[^>]*>[\\s\\S]*?</style>", "<title\\b[^>]*>[\\s\\S]*?</title>",
                              "<head\\b[^>]*>[\\s\\S]*?</head>"})
            list.append(QRegularExpression(QLatin1String(p), QRegularExpression::CaseInsensitiveOption));
        return list;
    }();
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    QString text = html;
    // These go before the tags, because removing only the tags would leave script and style source
    // behind as text. The lazy patterns stop at the first closing tag, so words between two
    // scripts survive.
    for (const QRegularExpression& re : hidden)
        text.replace(re, QStringLiteral(" "));
    text.remove(tag);
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "), Qt::CaseInsensitive);
    text.replace(QChar(0x00a0), QLatin1Char(' '));
    return !text.trimmed().isEmpty();
}
