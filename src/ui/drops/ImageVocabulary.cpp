/*
 * Answers which extensions, MIME types, type identifiers and web addresses stand for images, and
 * builds file names for images to be written. The lookups read constant tables that are built on
 * first use and handed out by reference, so nothing here changes afterwards. The extension set is
 * the common measure: database suffixes, address endings and format parameters count only when
 * they are in it. safeImageFileName settles the extension first, then takes a base name and
 * cleans, shortens and if need be replaces it.
 */
#include "ui/drops/ImageVocabulary.h"

#include <QMimeDatabase>
#include <QUrlQuery>

#include <algorithm>

namespace {

// This limit counts code points while the next counts UTF-8 bytes, so a name can pass one and
// still break the other. Common Linux file systems allow 255 bytes for a name.
constexpr int baseCharacterLimit = 80;
constexpr int fileNameByteLimit = 255;

bool isForbiddenNameCharacter(char32_t c)
{
    switch (c) {
    case U'/': case U':': case U'\\': case U'?': case U'%': case U'*': case U'|':
    case U'"': case U'<': case U'>': case U'\r': case U'\n': case U'\t':
        return true;
    default:
        // Other control characters would make names that no file manager shows sanely.
        return c < 0x20 || (c >= 0x7f && c <= 0x9f);
    }
}

// `characters` is a set of single characters, not a prefix or suffix: with ". " the text " ..a. "
// gives "a". Text made only of such characters gives an empty string.
QString trimmedOf(const QString& text, const QString& characters)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && characters.contains(text.at(start)))
        ++start;
    while (end > start && characters.contains(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// The first `count` code points, never half of a surrogate pair.
QString leftCodePoints(const QString& text, qsizetype count)
{
    // Counts UTF-16 units: a surrogate pair adds 2 and anything else, a lone surrogate included,
    // adds 1. Two points of a letter followed by an emoji are therefore 3 units.
    qsizetype units = 0;
    for (qsizetype points = 0; points < count && units < text.size(); ++points)
        units += (text.at(units).isHighSurrogate() && units + 1 < text.size() && text.at(units + 1).isLowSurrogate()) ? 2 : 1;
    return text.left(units);
}

qsizetype codePointCount(const QString& text) { return text.toUcs4().size(); }

// "photo.JPG" → "JPG"; "archive" → "".
QString pathExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot marks a hidden file rather than an extension, so ".png" gives "", and so does
    // a name ending in a dot.
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot + 1);
}

QString lastPathComponent(const QUrl& url)
{
    // The path comes back percent-decoded, so "/a%20b.png" yields "a b.png". Trailing slashes are
    // dropped first, and "/a/b/" yields "b"; a bare "/" is returned as it is, which callers have
    // to expect.
    const QString path = url.path();
    if (path.isEmpty() || path == QLatin1String("/"))
        return path;
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

// The host and path rules for well-known image hosting services.
bool isKnownImageHost(const QString& host, const QString& path)
{
    // The comparisons are case-sensitive, so host and path must arrive in lower case, as
    // looksLikeImageURL passes them.
    if (host == QLatin1String("i.imgur.com"))
        return true;
    if (host == QLatin1String("pbs.twimg.com") && path.startsWith(QLatin1String("/media")))
        return true;
    if (host.startsWith(QLatin1String("lh")) && host.endsWith(QLatin1String(".googleusercontent.com")))
        return true;
    return host == QLatin1String("cdn.discordapp.com") && path.startsWith(QLatin1String("/attachments"));
}

} // namespace

const QSet<QString>& knownImageExtensions()
{
    // Lower case and without a dot; callers lower-case what they look up.
    static const QSet<QString> set = {
        QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp"),
        QStringLiteral("gif"), QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("bmp"), QStringLiteral("avif"),
    };
    return set;
}

const QHash<QString, QString>& imageExtensionByMIMEType()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("image/png"), QStringLiteral("png")},   {QStringLiteral("image/jpeg"), QStringLiteral("jpg")},
        {QStringLiteral("image/jpg"), QStringLiteral("jpg")},   {QStringLiteral("image/webp"), QStringLiteral("webp")},
        {QStringLiteral("image/gif"), QStringLiteral("gif")},   {QStringLiteral("image/heic"), QStringLiteral("heic")},
        {QStringLiteral("image/heif"), QStringLiteral("heif")}, {QStringLiteral("image/tiff"), QStringLiteral("tiff")},
        {QStringLiteral("image/bmp"), QStringLiteral("bmp")},   {QStringLiteral("image/avif"), QStringLiteral("avif")},
    };
    return table;
}

const QHash<QString, QString>& imageExtensionByTypeIdentifier()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("public.png"), QStringLiteral("png")},
        {QStringLiteral("public.jpeg"), QStringLiteral("jpg")},
        {QStringLiteral("org.webmproject.webp"), QStringLiteral("webp")},
        {QStringLiteral("public.heic"), QStringLiteral("heic")},
        {QStringLiteral("public.heif"), QStringLiteral("heif")},
        {QStringLiteral("com.compuserve.gif"), QStringLiteral("gif")},
        {QStringLiteral("public.tiff"), QStringLiteral("tiff")},
        {QStringLiteral("com.microsoft.bmp"), QStringLiteral("bmp")},
        {QStringLiteral("public.avif"), QStringLiteral("avif")},
    };
    return table;
}

const QList<ContentType>& droppableContentTypes()
{
    static const QList<ContentType> types = {ContentType::image(), ContentType::pdf(), ContentType::movie(),
                                             ContentType::audio()};
    return types;
}

bool conformsToDroppableType(const ContentType& type)
{
    const QList<ContentType>& types = droppableContentTypes();
    return std::any_of(types.begin(), types.end(), [&](const ContentType& t) { return type.conforms(t); });
}

std::optional<QString> imageExtensionForMIMEType(const QString& mimeType)
{
    // Parameters after the semicolon do not matter: "Image/PNG; q=1" is looked up as "image/png".
    const QString key = mimeType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    const auto it = imageExtensionByMIMEType().constFind(key);
    if (key.isEmpty() || it == imageExtensionByMIMEType().constEnd())
        return std::nullopt;
    return *it;
}

// Tries the table by identifier, then the table by the MIME name each identifier maps to, and last
// the MIME database. The table goes first so that its spelling wins over the database's.
std::optional<QString> imageExtensionForTypeIdentifier(const QString& identifier)
{
    const QString lower = identifier.toLower();
    if (const auto it = imageExtensionByTypeIdentifier().constFind(lower); it != imageExtensionByTypeIdentifier().constEnd())
        return *it;
    // A MIME name stands for the identifier it maps to: the type database prefers
    // "tif" where the table says "tiff".
    for (auto it = imageExtensionByTypeIdentifier().constBegin(); it != imageExtensionByTypeIdentifier().constEnd(); ++it)
        if (const std::optional<ContentType> type = ContentType::fromIdentifier(it.key()); type && type->name() == lower)
            return it.value();
    const std::optional<ContentType> mapped = ContentType::fromIdentifier(lower);
    static const QMimeDatabase db;
    // An identifier without a mapping is tried as a MIME name itself.
    const QMimeType mime = db.mimeTypeForName(mapped ? mapped->name() : lower);
    if (!mime.isValid())
        return std::nullopt;
    const QString suffix = mime.preferredSuffix().toLower();
    // A valid type is not enough: image/svg+xml has the suffix "svg", which is not in the set, so
    // the result is nullopt.
    if (knownImageExtensions().contains(suffix))
        return suffix;
    return std::nullopt;
}

bool looksLikeImageURL(const QUrl& url)
{
    if (knownImageExtensions().contains(pathExtension(lastPathComponent(url)).toLower()))
        return true;
    if (isKnownImageHost(url.host().toLower(), url.path().toLower()))
        return true;
    if (!url.hasQuery())
        return false;
    static const QSet<QString> formatNames = {QStringLiteral("format"), QStringLiteral("fm"), QStringLiteral("ext"),
                                              QStringLiteral("imageformat")};
    bool autoFormat = false;
    bool width = false;
    const QUrlQuery query(url);
    for (const auto& [rawName, rawValue] : query.queryItems(QUrl::FullyDecoded)) {
        const QString name = rawName.toLower();
        const QString value = rawValue.toLower();
        // Image services often name the output format in the query, so "?fm=webp" is enough even
        // when the path has no extension.
        if (formatNames.contains(name) && knownImageExtensions().contains(value))
            return true;
        if (name == QLatin1String("auto") && value == QLatin1String("format"))
            autoFormat = true;
        if (name == QLatin1String("w") || name == QLatin1String("width"))
            width = !value.isEmpty();
    }
    // Neither sign is enough alone: "?auto=format&w=800" counts as an image, "?w=800" does not.
    return autoFormat && width;
}

QString safeImageFileName(const std::optional<QString>& suggestedName, const std::optional<QUrl>& sourceURL,
                          const QString& fileExtension)
{
    QString extension = trimmedOf(fileExtension, QStringLiteral(". ")).toLower();
    // Extensions come from our tables; anything else could smuggle a path in.
    const bool plain = std::all_of(extension.begin(), extension.end(), [](QChar c) {
        // ASCII ranges are spelled out because QChar's own letter tests also accept other scripts.
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    });
    // all_of is true for an empty string, so emptiness needs its own test.
    if (extension.isEmpty() || !plain || extension.size() > 16)
        extension = QStringLiteral("png");

    QString base;
    if (suggestedName && !suggestedName->trimmed().isEmpty()) {
        base = suggestedName->trimmed();
    } else if (sourceURL) {
        const QString component = lastPathComponent(*sourceURL);
        if (!component.isEmpty() && component != QLatin1String("/")) {
            // An address loses whatever extension it has, so "view.php" gives "view". A suggested
            // name loses only a known image extension, in the step below, so "notes v1.2" keeps
            // its ending.
            const QString ext = pathExtension(component);
            base = ext.isEmpty() ? component : component.left(component.size() - ext.size() - 1);
        }
    }
    if (const QString ext = pathExtension(base); !ext.isEmpty() && knownImageExtensions().contains(ext.toLower()))
        base.chop(ext.size() + 1);

    QString replaced;
    replaced.reserve(base.size());
    // Goes by code point so that a character outside the basic plane is copied whole.
    for (const char32_t c : base.toUcs4()) {
        if (isForbiddenNameCharacter(c))
            replaced.append(QLatin1Char('-'));
        else
            replaced.append(QString::fromUcs4(&c, 1));
    }
    // Replaced characters at the ends leave no stray dashes: "a/b?" becomes "a-b-" and then "a-b".
    // Leading dots go too, which would hide the file on Unix systems.
    base = trimmedOf(replaced, QStringLiteral(". \t\r\n-"));
    // One pass only halves a run of spaces, four to two, so it repeats until no pair is left.
    while (base.contains(QLatin1String("  ")))
        base.replace(QLatin1String("  "), QLatin1String(" "));

    const QString endTrim = QStringLiteral(". -");
    // Cutting can expose a space, dot or dash at the new end, hence the second trim.
    if (codePointCount(base) > baseCharacterLimit)
        base = trimmedOf(leftCodePoints(base, baseCharacterLimit), endTrim);
    const qsizetype extensionBytes = extension.toUtf8().size() + 1;
    if (base.toUtf8().size() + extensionBytes > fileNameByteLimit) {
        qsizetype points = codePointCount(base);
        // Eighty 4-byte emoji take 320 bytes; with ".png" adding 4, the count falls to 62, since
        // 62 × 4 + 4 = 252 fits and 63 would give 256.
        while (points > 0 && leftCodePoints(base, points).toUtf8().size() + extensionBytes > fileNameByteLimit)
            --points;
        base = trimmedOf(leftCodePoints(base, points), endTrim);
    }
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        base = QStringLiteral("Brimora-Image");
    return base + QLatin1Char('.') + extension;
}
