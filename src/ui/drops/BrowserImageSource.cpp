/*
 * Decides which image a web-page drag stands for, from its HTML, its URL string and a suggested
 * name. from() tries the HTML's image tag first and falls back to the URL string only if the HTML
 * shows no visible text. Both routes complete a scheme-less address, try it as a data URI and then
 * as a web address. The result holds either decoded bytes or an address with an optional name;
 * nothing is fetched here.
 */
#include "ui/drops/BrowserImageSource.h"

#include "ui/drops/HtmlImageText.h"
#include "ui/drops/ImageVocabulary.h"

#include <QRegularExpression>

namespace {

// Blank text becomes nothing, so callers can fall through to their next choice of name.
std::optional<QString> nonEmptyTrimmed(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// Such an address borrows its scheme from the page, which is not known here, so https is assumed:
// "//host/a.png" gets "https:" in front. Without it webURL() would find no scheme and reject it.
QString withSchemeForProtocolRelative(const QString& address)
{
    return address.startsWith(QLatin1String("//")) ? QStringLiteral("https:") + address : address;
}

// An absolute http(s) address with a host, else nothing.
std::optional<QUrl> webURL(const QString& address)
{
    // Strict parsing rejects a malformed address instead of repairing it.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    if (url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool isBase64Character(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'
        || c == '=';
}

} // namespace

BrowserImageSource BrowserImageSource::dataURI(QString fileExtension, QByteArray data)
{
    return BrowserImageSource(DataURI{std::move(fileExtension), std::move(data)});
}

BrowserImageSource BrowserImageSource::remoteURL(QUrl url, std::optional<QString> suggestedName)
{
    return BrowserImageSource(RemoteURL{std::move(url), std::move(suggestedName)});
}

std::optional<BrowserImageSource> BrowserImageSource::from(const std::optional<QString>& html,
                                                           const std::optional<QString>& urlString,
                                                           const std::optional<QString>& suggestedName)
{
    if (html && !html->isEmpty()) {
        if (auto source = fromImageTag(*html, suggestedName))
            return source;
        // A text selection is never taken for an image, even with a URL beside it.
        if (htmlHasVisibleText(*html))
            return std::nullopt;
    }
    if (!urlString)
        return std::nullopt;
    const QString address = withSchemeForProtocolRelative(urlString->trimmed());
    if (auto source = fromDataURI(address))
        return source;
    const std::optional<QUrl> url = webURL(address);
    // A bare URL may be a link to a page, so it must look like an image. An address from an image
    // tag skips this test, since the tag already says what it is.
    if (!url || !looksLikeImageURL(*url))
        return std::nullopt;
    return remoteURL(*url, nonEmptyTrimmed(suggestedName));
}

std::optional<BrowserImageSource> BrowserImageSource::fromImageTag(const QString& html,
                                                                   const std::optional<QString>& suggestedName)
{
    // Repeated here because this method is also public; from() checks again to tell a text
    // selection from HTML that merely lacks a usable tag.
    if (htmlHasVisibleText(html))
        return std::nullopt;
    static const QRegularExpression imageTag(QStringLiteral("<img\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = imageTag.match(html);
    if (!match.hasMatch())
        return std::nullopt;
    const QString tag = match.captured(0);

    // Order is preference. The loop below takes the first candidate that parses, so a relative src
    // such as "/a.jpg", which has no host, gives way to a full address in data-src or srcset.
    QStringList candidates;
    if (auto src = htmlAttributeValue(QStringLiteral("src"), tag))
        candidates.append(*src);
    if (auto dataSrc = htmlAttributeValue(QStringLiteral("data-src"), tag))
        candidates.append(*dataSrc);
    if (auto srcset = htmlAttributeValue(QStringLiteral("srcset"), tag))
        if (auto first = firstSrcsetURL(*srcset))
            candidates.append(*first);

    // A name from the caller wins over the tag's alt text. It is attached only to a remote
    // address; a data URI carries none.
    std::optional<QString> name = nonEmptyTrimmed(suggestedName);
    if (!name)
        if (auto alt = htmlAttributeValue(QStringLiteral("alt"), tag))
            name = nonEmptyTrimmed(decodeHTMLEntities(*alt));

    for (const QString& candidate : candidates) {
        const QString address = withSchemeForProtocolRelative(decodeHTMLEntities(candidate).trimmed());
        if (auto source = fromDataURI(address))
            return source;
        if (const std::optional<QUrl> url = webURL(address))
            return remoteURL(*url, name);
    }
    return std::nullopt;
}

std::optional<BrowserImageSource> BrowserImageSource::fromDataURI(const QString& text)
{
    if (!text.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return std::nullopt;
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    // For "data:image/png;base64,..." the comma is at index 21, so 16 characters are cut out and
    // split into "image/png" and "base64". The type must come first, and base64 may be any later
    // parameter.
    const QStringList header = text.mid(5, comma - 5).toLower().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (header.isEmpty() || !header.mid(1).contains(QLatin1String("base64")))
        return std::nullopt;
    const std::optional<QString> extension = imageExtensionForMIMEType(header.first());
    if (!extension)
        return std::nullopt;
    QByteArray encoded;
    const QByteArray payload = text.mid(comma + 1).toLatin1();
    encoded.reserve(payload.size());
    // Line breaks and spaces inside the payload are dropped before decoding: "QUJD", a newline and
    // "RA==" become "QUJDRA==", which decodes to "ABCD".
    for (const char c : payload)
        if (isBase64Character(c))
            encoded.append(c);
    const auto decoded = QByteArray::fromBase64Encoding(encoded);
    // A payload that decodes to no bytes counts as no image.
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return dataURI(*extension, decoded.decoded);
}
