/*
 * Reads what a drag offers, in two depths. readDroppedFileURLs() finds local files or tells that
 * an image or promised file is on offer, with a name if one is known; gatherDropPayload() collects
 * the actual image bytes and web source. Both build on the small readers for the URL, title and
 * HTML, which pass raw bytes through decodeDragText() because sources differ in encoding. Each
 * works through its sources in a fixed order of preference, so moving a step changes which one
 * wins.
 */
#include "ui/drops/DragContents.h"

#include "framework/FileURLs.h"
#include "ui/drops/DirectSaveDrop.h"
#include "ui/drops/ImageVocabulary.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QStringDecoder>

#include <array>

namespace {

struct InlineImageType {
    const char* mimeType;
    const char* extension;
};

// Image data read as it is, in order of preference, with the extension it is written under.
constexpr std::array<InlineImageType, 5> inlineImageTypes = {{
    {"image/jpeg", "jpg"},
    {"image/png", "png"},
    {"image/webp", "webp"},
    {"image/heic", "heic"},
    {"image/gif", "gif"},
}};

const QString mozURL = QStringLiteral("text/x-moz-url");
const QString netscapeURL = QStringLiteral("_NETSCAPE_URL");
const QString uriList = QStringLiteral("text/uri-list");
const QString html = QStringLiteral("text/html");
const QString tiff = QStringLiteral("image/tiff");

// Lines of a two-line "address\ntitle" format.
QStringList urlAndTitle(const QMimeData& mime)
{
    // A format that is present but has a blank first line is passed over, so the second format
    // still gets its chance.
    for (const QString& format : {mozURL, netscapeURL}) {
        if (!mime.hasFormat(format))
            continue;
        const QStringList lines = decodeDragText(mime.data(format)).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && !lines.first().trimmed().isEmpty())
            return lines;
    }
    return {};
}

std::optional<QString> nonEmptyTrimmed(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

bool offersImageData(const QMimeData& mime)
{
    // Looks only at the names on offer and reads no image data. hasImage() covers an image held as
    // an object.
    const QStringList formats = mime.formats();
    return mime.hasImage()
        || std::any_of(formats.begin(), formats.end(), [](const QString& f) { return f.startsWith(QLatin1String("image/")); });
}

} // namespace

QString decodeDragText(const QByteArray& data)
{
    QString text;
    // Plain char may be signed, in which case 0xff would compare as -1 and the byte order marks
    // would not match.
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(data.at(i)); };
    if (data.size() >= 2 && byte(0) == 0xff && byte(1) == 0xfe)
        text = QStringDecoder(QStringDecoder::Utf16LE)(data.mid(2));
    else if (data.size() >= 2 && byte(0) == 0xfe && byte(1) == 0xff)
        text = QStringDecoder(QStringDecoder::Utf16BE)(data.mid(2));
    else if (data.size() >= 2 && data.size() % 2 == 0 && byte(0) != 0 && byte(1) == 0)
        text = QStringDecoder(QStringDecoder::Utf16LE)(data);
    else
        text = QString::fromUtf8(data);
    // Some sources end the text with a terminator, which would otherwise stay attached to the
    // title or address.
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

std::optional<QString> dragURLName(const QMimeData& mime)
{
    const QStringList lines = urlAndTitle(mime);
    if (lines.size() < 2)
        return std::nullopt;
    return nonEmptyTrimmed(lines.at(1));
}

std::optional<QString> dragURLString(const QMimeData& mime)
{
    const QStringList lines = urlAndTitle(mime);
    if (!lines.isEmpty())
        return lines.first().trimmed();
    if (!mime.hasFormat(uriList))
        return std::nullopt;
    // Takes the first entry that is neither blank, a comment nor a file address. Trimming also
    // removes the carriage return that this format puts before each newline.
    for (const QString& line : decodeDragText(mime.data(uriList)).split(QLatin1Char('\n'))) {
        const QString address = line.trimmed();
        if (address.isEmpty() || address.startsWith(QLatin1Char('#')))
            continue;
        if (address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
            continue;
        return address;
    }
    return std::nullopt;
}

std::optional<QString> dragHTML(const QMimeData& mime)
{
    if (!mime.hasFormat(html))
        return std::nullopt;
    return decodeDragText(mime.data(html));
}

DroppedFileURLs readDroppedFileURLs(const QMimeData& mime)
{
    QList<QUrl> local;
    for (const QUrl& url : mime.urls())
        if (url.isLocalFile())
            local.append(url);
    // Local files win over everything else. If existingFileURLs() leaves none, the drag is
    // examined further instead of being refused.
    if (QList<QUrl> files = existingFileURLs(local); !files.isEmpty())
        return {std::move(files), false, std::nullopt};
    if (std::optional<QString> promised = promisedDroppableName(mime))
        return {{}, true, std::move(promised)};

    const std::optional<QString> urlName = dragURLName(mime);
    // Tested before the HTML, so a drag with image data is accepted even when its HTML is a text
    // selection.
    if (offersImageData(mime))
        return {{}, true, urlName};

    const std::optional<BrowserImageSource> source = BrowserImageSource::from(dragHTML(mime), dragURLString(mime), urlName);
    if (!source)
        return {};
    if (const auto* remote = source->asRemoteURL()) {
        if (remote->suggestedName && !remote->suggestedName->isEmpty())
            return {{}, true, remote->suggestedName};
        // Without a title or alt text, the address can still supply a name: a path of
        // "/pics/cat.JPG" gives "cat.JPG". A last part without a known image extension gives none,
        // but the drop is still accepted.
        const QString last = QFileInfo(remote->url.path()).fileName();
        if (!last.isEmpty() && knownImageExtensions().contains(QFileInfo(last).suffix().toLower()))
            return {{}, true, last};
        return {{}, true, std::nullopt};
    }
    return {{}, true, std::nullopt};
}

DropPayload gatherDropPayload(const QMimeData& mime, const std::optional<QString>& nameFromReading)
{
    DropPayload payload;
    payload.promisedName = promisedDroppableName(mime);
    for (const InlineImageType& type : inlineImageTypes) {
        const QString format = QLatin1String(type.mimeType);
        if (!mime.hasFormat(format))
            continue;
        // A format can be announced and still deliver nothing; the next preferred one is then
        // tried.
        QByteArray data = mime.data(format);
        if (data.isEmpty())
            continue;
        payload.inlineImage = std::move(data);
        payload.inlineImageExtension = QLatin1String(type.extension);
        break;
    }
    payload.suggestedName = dragURLName(mime);
    // The drag's own title comes first; the caller's name only fills the gap. This must be settled
    // before the web source is built, which takes the name along.
    if (!payload.suggestedName)
        payload.suggestedName = nameFromReading;
    payload.webImage = BrowserImageSource::from(dragHTML(mime), dragURLString(mime), payload.suggestedName);
    // Both may be set at once. The fallbacks below are read only when neither is.
    if (payload.inlineImage || payload.webImage)
        return payload;

    if (mime.hasFormat(tiff) && !mime.data(tiff).isEmpty()) {
        payload.tiffData = mime.data(tiff);
        return payload;
    }
    // Any other image the drag holds, as the desktop's image of the drag.
    for (const QString& format : mime.formats()) {
        if (!format.startsWith(QLatin1String("image/")))
            continue;
        QByteArray data = mime.data(format);
        if (!data.isEmpty()) {
            // Despite the field's name, these bytes are in whichever image format came first with
            // data, not necessarily TIFF.
            payload.tiffData = std::move(data);
            return payload;
        }
    }
    // An image handed over inside this process.
    if (mime.hasImage()) {
        // The last resort: such an image has no encoded bytes of its own, so it is written to
        // memory as PNG. A null image or a failed encoding leaves the field as it was.
        const QImage image = qvariant_cast<QImage>(mime.imageData());
        QByteArray png;
        QBuffer buffer(&png);
        if (!image.isNull() && buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"))
            payload.tiffData = std::move(png);
    }
    return payload;
}
