/*
 * Turns the clipboard history and the list of ignored applications into compact JSON and back.
 * Decoding checks each level and hands the first failure upwards as text. For the history, that
 * costs one entry, which is counted as skipped; for the ignored applications, one bad rule refuses
 * the whole list. write() makes the folder ready before the encoded bytes go to disk.
 */
#include "tools/clipboard/ClipboardHistoryFile.h"

#include "tools/clipboard/ClipboardFolders.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace ClipboardHistoryFile {
namespace {

// The order must match ClipboardContent::Kind: encodeContent() uses the kind as an index here, and
// decodeContent() casts the index back to a kind. Reordering one without the other would make
// stored entries read as the wrong case.
const QString caseNames[] = {QStringLiteral("text"), QStringLiteral("image"), QStringLiteral("imageRef"),
                             QStringLiteral("files")};

// With the case name around it, the text hi becomes {"text": {"_0": "hi"}}.
QJsonObject payload(const QJsonValue& value) { return QJsonObject{{QStringLiteral("_0"), value}}; }

QJsonObject encodeRef(const ClipboardImageRef& ref)
{
    QJsonObject object{{QStringLiteral("filename"), ref.filename},
                       {QStringLiteral("sha256"), ref.sha256},
                       {QStringLiteral("byteCount"), ref.byteCount}};
    // An unknown size is left out instead of written as null; decodeRef() accepts both.
    if (ref.width)
        object.insert(QStringLiteral("width"), *ref.width);
    if (ref.height)
        object.insert(QStringLiteral("height"), *ref.height);
    return object;
}

QJsonObject encodeContent(const ClipboardContent& content)
{
    QJsonValue value;
    switch (content.kind()) {
    case ClipboardContent::Kind::text:
        value = *content.asText();
        break;
    case ClipboardContent::Kind::image:
        value = QString::fromLatin1(content.asImage()->toBase64());
        break;
    case ClipboardContent::Kind::imageRef:
        value = encodeRef(*content.asImageRef());
        break;
    case ClipboardContent::Kind::files: {
        QJsonArray urls;
        // The encoded form has its special characters percent-encoded, as the strict parsing in
        // decodeContent() needs.
        for (const QUrl& url : *content.asFiles())
            urls.append(QString::fromUtf8(url.toEncoded()));
        value = urls;
        break;
    }
    }
    return QJsonObject{{caseNames[int(content.kind())], payload(value)}};
}

std::expected<QByteArray, QString> base64(const QJsonValue& value)
{
    if (!value.isString())
        return std::unexpected(QStringLiteral("Expected Base64 text."));
    // Without the abort option, Qt skips invalid characters and returns damaged data as if it were
    // good. A character outside Latin-1 becomes a question mark in toLatin1(), which is not Base64
    // either and so fails too.
    auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::unexpected(QStringLiteral("Invalid Base64 text."));
    return *decoded;
}

std::expected<int, QString> wholeNumber(const QJsonValue& value)
{
    // JSON numbers arrive as doubles. The cast to an integer drops the fraction, so 640 equals its
    // cast and passes, while 640.5 is compared with 640 and refused.
    if (!value.isDouble() || value.toDouble() != double(qint64(value.toDouble())))
        return std::unexpected(QStringLiteral("Expected a whole number."));
    return int(value.toDouble());
}

std::expected<ClipboardImageRef, QString> decodeRef(const QJsonValue& value)
{
    if (!value.isObject())
        return std::unexpected(QStringLiteral("Expected an image reference."));
    const QJsonObject object = value.toObject();
    const QJsonValue name = object.value(QStringLiteral("filename"));
    const QJsonValue digest = object.value(QStringLiteral("sha256"));
    const QJsonValue count = object.value(QStringLiteral("byteCount"));
    if (!name.isString() || !digest.isString() || !count.isDouble())
        return std::unexpected(QStringLiteral("An image reference needs filename, sha256 and byteCount."));
    ClipboardImageRef ref{name.toString(), digest.toString(), qint64(count.toDouble()), {}, {}};
    // Both sizes go through the same steps, each with a pointer to the field it fills. A missing
    // or null size leaves its field empty; one of the wrong type fails the whole reference.
    for (auto [key, field] : {std::pair{QStringLiteral("width"), &ref.width}, std::pair{QStringLiteral("height"), &ref.height}}) {
        const QJsonValue size = object.value(key);
        if (size.isUndefined() || size.isNull())
            continue;
        const auto number = wholeNumber(size);
        if (!number)
            return std::unexpected(number.error());
        *field = *number;
    }
    return ref;
}

// None has two meanings here: the member is absent, which leaves the error untouched, or it is
// broken, which sets it. The caller has to look at the error to tell them apart.
std::optional<QByteArray> optionalData(const QJsonObject& object, const QString& key, QString& error)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    auto data = base64(value);
    if (!data) {
        error = data.error();
        return std::nullopt;
    }
    return *data;
}

} // namespace

std::expected<ClipboardContent, QString> decodeContent(const QJsonObject& object)
{
    // Exactly one known case name must be present. An object with both "text" and "image" counts
    // two and is refused, as is an empty one with zero; unknown names beside a known one are
    // ignored.
    int found = -1, count = 0;
    for (int i = 0; i < 4; ++i)
        if (object.contains(caseNames[i])) {
            found = i;
            ++count;
        }
    if (count != 1)
        return std::unexpected(QStringLiteral("Invalid number of keys found, expected one."));
    const QJsonValue caseValue = object.value(caseNames[found]);
    if (!caseValue.isObject() || !caseValue.toObject().contains(QStringLiteral("_0")))
        return std::unexpected(QStringLiteral("A content case needs its \"_0\" member."));
    const QJsonValue value = caseValue.toObject().value(QStringLiteral("_0"));
    switch (ClipboardContent::Kind(found)) {
    case ClipboardContent::Kind::text:
        if (!value.isString())
            return std::unexpected(QStringLiteral("Expected text."));
        return ClipboardContent::text(value.toString());
    case ClipboardContent::Kind::image: {
        auto data = base64(value);
        if (!data)
            return std::unexpected(data.error());
        return ClipboardContent::image(*data);
    }
    case ClipboardContent::Kind::imageRef: {
        auto ref = decodeRef(value);
        if (!ref)
            return std::unexpected(ref.error());
        return ClipboardContent::imageRef(*ref);
    }
    case ClipboardContent::Kind::files: {
        if (!value.isArray())
            return std::unexpected(QStringLiteral("Expected a list of URLs."));
        QList<QUrl> urls;
        for (const QJsonValue& item : value.toArray()) {
            // An item that is not a string becomes an empty URL, which fails the validity check
            // below. A relative one such as notes.txt parses well but names no place by itself, so
            // it is refused too, and with it the whole list.
            const QUrl url = item.isString() ? QUrl(item.toString(), QUrl::StrictMode) : QUrl();
            if (!url.isValid() || url.isRelative())
                return std::unexpected(QStringLiteral("Invalid URL."));
            urls << url;
        }
        return ClipboardContent::files(urls);
    }
    }
    return std::unexpected(QStringLiteral("Unknown content."));
}

QJsonObject encode(const ClipboardEntry& entry)
{
    QJsonObject object{{QStringLiteral("id"), entry.id.toString(QUuid::WithoutBraces).toUpper()},
                       {QStringLiteral("content"), encodeContent(entry.content)}};
    // An entry without formats gets no such member, which decodeEntry() reads back as none.
    if (entry.formats) {
        QJsonObject formats;
        if (entry.formats->html)
            formats.insert(QStringLiteral("html"), QString::fromLatin1(entry.formats->html->toBase64()));
        if (entry.formats->rtf)
            formats.insert(QStringLiteral("rtf"), QString::fromLatin1(entry.formats->rtf->toBase64()));
        object.insert(QStringLiteral("formats"), formats);
    }
    object.insert(QStringLiteral("application"), entry.application);
    object.insert(QStringLiteral("date"), secondsSinceReferenceDate(entry.date));
    object.insert(QStringLiteral("isPinned"), entry.isPinned);
    return object;
}

std::expected<ClipboardEntry, QString> decodeEntry(const QJsonObject& object)
{
    ClipboardEntry entry;
    const QJsonValue id = object.value(QStringLiteral("id"));
    if (id.isUndefined() || id.isNull()) {
        // An entry stored without an id gets a random one, so it has a different id on each
        // decoding until a save writes one down.
        entry.id = QUuid::createUuid();
    } else {
        entry.id = QUuid::fromString(id.toString());
        // QUuid also reads the form in braces, which has 38 characters; the length of 36 admits
        // only the plain one with hyphens. Malformed text gives a null id and fails here as well.
        if (!id.isString() || entry.id.isNull() || id.toString().size() != 36)
            return std::unexpected(QStringLiteral("Invalid UUID."));
    }
    const QJsonValue content = object.value(QStringLiteral("content"));
    if (!content.isObject())
        return std::unexpected(QStringLiteral("An entry needs its content."));
    auto decoded = decodeContent(content.toObject());
    if (!decoded)
        return std::unexpected(decoded.error());
    entry.content = std::move(*decoded);

    const QJsonValue formats = object.value(QStringLiteral("formats"));
    if (formats.isObject()) {
        // Shared by both calls, since optionalData() only ever sets it: a broken html or rtf form
        // refuses the entry.
        QString error;
        TextFormats forms;
        forms.html = optionalData(formats.toObject(), QStringLiteral("html"), error);
        forms.rtf = optionalData(formats.toObject(), QStringLiteral("rtf"), error);
        if (!error.isEmpty())
            return std::unexpected(error);
        entry.formats = std::move(forms);
    } else if (!formats.isUndefined() && !formats.isNull()) {
        return std::unexpected(QStringLiteral("Invalid formats."));
    }

    const QJsonValue application = object.value(QStringLiteral("application"));
    const QJsonValue date = object.value(QStringLiteral("date"));
    if (!application.isString())
        return std::unexpected(QStringLiteral("An entry needs its application."));
    if (!date.isDouble())
        return std::unexpected(QStringLiteral("An entry needs its date."));
    entry.application = application.toString();
    entry.date = dateFromReferenceSeconds(date.toDouble());

    const QJsonValue pinned = object.value(QStringLiteral("isPinned"));
    if (!pinned.isUndefined() && !pinned.isNull() && !pinned.isBool())
        return std::unexpected(QStringLiteral("Invalid pin state."));
    // A missing or null pin state means not pinned.
    entry.isPinned = pinned.toBool(false);
    return entry;
}

QByteArray encode(const ClipboardHistory& history)
{
    QJsonArray entries;
    for (const ClipboardEntry& entry : history.entries)
        entries.append(encode(entry));
    return QJsonDocument(QJsonObject{{QStringLiteral("entries"), entries}}).toJson(QJsonDocument::Compact);
}

std::expected<Decoded, QString> decode(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(error.errorString());
    // For a document that is not an object, object() is empty, so this lookup does no harm before
    // the check below.
    const QJsonValue entries = document.object().value(QStringLiteral("entries"));
    if (!document.isObject() || !entries.isArray())
        return std::unexpected(QStringLiteral("The history needs its entries."));
    Decoded decoded;
    for (const QJsonValue& value : entries.toArray()) {
        // A value that is not an object takes the same path as an unreadable entry. The message is
        // dropped and only the count is kept: three values with one broken give two entries and
        // skipped at 1, upon which ClipboardHistoryStorage sets the original file aside.
        auto entry = value.isObject() ? decodeEntry(value.toObject())
                                      : std::expected<ClipboardEntry, QString>(std::unexpected(QString()));
        if (entry)
            decoded.history.entries << std::move(*entry);
        else
            ++decoded.skipped;
    }
    return decoded;
}

std::expected<void, QString> write(const ClipboardHistory& history, const QString& path)
{
    // The folder comes first because the temporary file of the atomic write is created inside it.
    if (auto folder = ClipboardFolders::ensurePrivateFolder(QFileInfo(path).absolutePath()); !folder)
        return std::unexpected(folder.error());
    return ClipboardFolders::writePrivateFile(path, encode(history));
}

QByteArray encode(const QList<IgnoredAppRule>& rules)
{
    QJsonArray array;
    for (const IgnoredAppRule& rule : rules)
        array.append(QJsonObject{{QStringLiteral("bundleID"), rule.bundleID}, {QStringLiteral("appName"), rule.appName}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// An empty array gives an empty list, which is a valid answer and differs from none.
std::optional<QList<IgnoredAppRule>> decodeIgnoredApps(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<IgnoredAppRule> rules;
    for (const QJsonValue& value : document.array()) {
        // A value that is not an object turns into an empty one here, so its missing members fail
        // the string check.
        const QJsonValue id = value.toObject().value(QStringLiteral("bundleID"));
        const QJsonValue name = value.toObject().value(QStringLiteral("appName"));
        if (!id.isString() || !name.isString())
            return std::nullopt;
        rules << IgnoredAppRule{id.toString(), name.toString()};
    }
    return rules;
}

} // namespace ClipboardHistoryFile
