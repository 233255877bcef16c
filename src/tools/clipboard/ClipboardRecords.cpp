/*
 * Derives what clipboard records show and are searched by, along with the digests, date
 * conversions and app tables that go with them. The functions that depend on a content's kind
 * switch on kind() and then dereference the matching accessor; that pointer is not null because
 * kind() is the variant's own index, so the Kind enumerators and the variant's alternatives must
 * stay in the same order. The English and the translated title come from one builder, which keeps
 * their cases in step.
 */
#include "tools/clipboard/ClipboardRecords.h"

#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>
#include <QTextBoundaryFinder>

bool isBlankOrLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return c.isSpace() || (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QString trimmingBlanks(const QString& text)
{
    // The range is half open, and the second loop stops at start, so a text of blanks gives an
    // empty string. For " a b " followed by a line feed, start becomes 1 and end drops from 6 to
    // 4, which leaves "a b" with its inner blank.
    qsizetype start = 0, end = text.size();
    while (start < end && isBlankOrLineBreak(text.at(start)))
        ++start;
    while (end > start && isBlankOrLineBreak(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

namespace {

// Leading blanks dropped, then at most 120 user-perceived characters, trimmed.
QString textTitle(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && isBlankOrLineBreak(text.at(start)))
        ++start;
    // Counting grapheme clusters keeps an emoji sequence or a letter with combining accents whole
    // at the cut. The title can therefore hold more than 120 QChars.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(start);
    qsizetype end = start;
    for (int count = 0; count < 120 && end < text.size(); ++count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    QString piece = text.mid(start, end - start);
    // The cut can fall just after a blank, so the end is trimmed once more and the title may come
    // out shorter than 120 characters. Line breaks inside it stay.
    qsizetype last = piece.size();
    while (last > 0 && isBlankOrLineBreak(piece.at(last - 1)))
        --last;
    piece.truncate(last);
    return piece;
}

std::optional<QSize> imagePixelSize(const QByteArray& data)
{
    // The buffer is declared before the reader that points to it, so it is destroyed after it. The
    // data has to be set before open, because QBuffer ignores setData while it is open.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // This asks for the dimensions without decoding the picture into a QImage. Bytes in no
    // readable format give an invalid size, and the title falls back to "Copied Image".
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    return size;
}

// A URL whose path ends in a slash has an empty file name; matches also looks at the path, so such
// an entry can still be found.
QString fileName(const QUrl& url) { return url.fileName(); }

QString buildTitle(const ClipboardContent& content, bool localize)
{
    // With localize false the English pattern passes through untouched, which keeps search titles
    // independent of the interface language.
    const auto tr = [localize](const QString& text) { return localize ? localized(text) : text; };
    switch (content.kind()) {
    case ClipboardContent::Kind::text:
        return textTitle(*content.asText());
    case ClipboardContent::Kind::image:
        if (const auto size = imagePixelSize(*content.asImage()))
            return formatText(tr(QStringLiteral("Image (%d×%d)")), {qint64(size->width()), qint64(size->height())});
        return tr(QStringLiteral("Copied Image"));
    case ClipboardContent::Kind::imageRef: {
        const ClipboardImageRef& ref = *content.asImageRef();
        // The size comes from the stored record, so the blob file is not opened for a title. Both
        // dimensions must be present: a width alone still gives "Copied Image".
        if (ref.width && ref.height)
            return formatText(tr(QStringLiteral("Image (%d×%d)")), {qint64(*ref.width), qint64(*ref.height)});
        return tr(QStringLiteral("Copied Image"));
    }
    case ClipboardContent::Kind::files: {
        const QList<QUrl>& urls = *content.asFiles();
        if (urls.size() == 1)
            return fileName(urls.first());
        // One file shows its bare name, while three files starting with a.txt give "3 files
        // (a.txt)". An empty list gives "0 files ()" in English instead of reading a first element
        // that is not there.
        const QString first = urls.isEmpty() ? QString() : fileName(urls.first());
        if (!localize)
            return QString::number(urls.size()) + QStringLiteral(" files (") + first + QLatin1Char(')');
        // The count goes into the pattern before the file name does, so a name that happens to
        // contain "%n" is not taken for the count's placeholder.
        return formatText(countText(LocalizationCenter::shared(), BRIMORA_TEXT("%n file(s) (%@)"), urls.size()), {first});
    }
    }
    return {};
}

} // namespace

qint64 ClipboardContent::byteSize() const
{
    switch (kind()) {
    case Kind::text:
        return asText()->toUtf8().size();
    case Kind::image:
        return asImage()->size();
    case Kind::imageRef:
        return asImageRef()->byteCount;
    case Kind::files: {
        // This measures the paths, not the files they point to. Paths are decoded first, so
        // "/a%20b" counts as the 4 bytes of "/a b".
        qint64 total = 0;
        for (const QUrl& url : *asFiles())
            total += url.path().toUtf8().size();
        return total;
    }
    }
    return 0;
}

QString ClipboardContent::title() const { return buildTitle(*this, false); }
QString ClipboardContent::localizedTitle() const { return buildTitle(*this, true); }

QStringList ClipboardEntry::formatBadges() const
{
    switch (content.kind()) {
    case ClipboardContent::Kind::image:
    case ClipboardContent::Kind::imageRef:
        return {QStringLiteral("PNG")};
    case ClipboardContent::Kind::files:
        return {countText(LocalizationCenter::shared(), BRIMORA_TEXT("%n File(s)"), qint64(content.asFiles()->size()))};
    case ClipboardContent::Kind::text:
        break;
    }
    QStringList badges;
    // The test is whether a format is present, not whether it has content: an HTML value holding
    // no bytes still earns its badge. The plain badge appears when neither format is there.
    if (formats && formats->html)
        badges << QStringLiteral("HTML");
    if (formats && formats->rtf)
        badges << QStringLiteral("RTF");
    if (badges.isEmpty())
        badges << localized(QStringLiteral("clipboard.plain"));
    return badges;
}

bool ClipboardEntry::matches(const QString& query) const
{
    // An empty query matches nothing, so a caller that wants the full list for an empty search
    // field must check for that first.
    if (query.isEmpty())
        return false;
    const auto has = [&query](const QString& text) { return text.contains(query, Qt::CaseInsensitive); };
    // The English title is searched, so "image (" finds pictures in any interface language.
    if (has(content.title()) || has(application))
        return true;
    // A title covers at most the first 120 characters, so the whole text is searched as well.
    if (const QString* text = content.asText())
        return has(*text);
    if (const QList<QUrl>* urls = content.asFiles()) {
        for (const QUrl& url : *urls)
            if (has(fileName(url)) || has(url.path()))
                return true;
    }
    return false;
}

QStringList ClipboardHistory::referencedBlobFilenames() const
{
    // Names follow the entry order and are not made unique: two entries that share a blob list it
    // twice.
    QStringList names;
    for (const ClipboardEntry& entry : entries)
        if (const ClipboardImageRef* ref = entry.content.asImageRef())
            names << ref->filename;
    return names;
}

QList<QUuid> ClipboardHistory::entryIDs() const
{
    QList<QUuid> ids;
    ids.reserve(entries.size());
    for (const ClipboardEntry& entry : entries)
        ids << entry.id;
    return ids;
}

QList<ClipboardFilter> allClipboardFilters()
{
    return {ClipboardFilter::all, ClipboardFilter::pinned, ClipboardFilter::text, ClipboardFilter::images,
            ClipboardFilter::files};
}

// These strings double as translation keys in displayText, so rewording one also changes the key
// that is looked up. Files has a key of its own there.
QString rawValue(ClipboardFilter filter)
{
    switch (filter) {
    case ClipboardFilter::all:
        return QStringLiteral("All");
    case ClipboardFilter::pinned:
        return QStringLiteral("Pinned");
    case ClipboardFilter::text:
        return QStringLiteral("Text");
    case ClipboardFilter::images:
        return QStringLiteral("Images");
    case ClipboardFilter::files:
        return QStringLiteral("Files");
    }
    return {};
}

QString displayText(ClipboardFilter filter)
{
    return localized(filter == ClipboardFilter::files ? QStringLiteral("clipboard.files") : rawValue(filter));
}

// This encodes a digest that is already computed and does no hashing; sha256HexOf takes the raw
// data.
QString sha256HexString(const QByteArray& digest) { return QString::fromLatin1(digest.toHex()); }

QString sha256HexOf(const QByteArray& data)
{
    return sha256HexString(QCryptographicHash::hash(data, QCryptographicHash::Sha256));
}

const QSet<QString>& clipboardMarkerTypes()
{
    static const QSet<QString> types{QStringLiteral("org.nspasteboard.ConcealedType"),
                                     QStringLiteral("org.nspasteboard.TransientType"),
                                     QStringLiteral("org.nspasteboard.AutoGeneratedType"),
                                     QStringLiteral("x-kde-passwordManagerHint")};
    return types;
}

const QList<std::pair<QString, QString>>& protectedPasswordManagerApps()
{
    static const QList<std::pair<QString, QString>> apps{
        {QStringLiteral("1Password"), QStringLiteral("com.agilebits.onepassword")},
        {QStringLiteral("1Password 8"), QStringLiteral("com.1password.1password")},
        {QStringLiteral("Bitwarden"), QStringLiteral("com.bitwarden.desktop")},
        {QStringLiteral("Apple Passwords"), QStringLiteral("com.apple.Passwords")},
        {QStringLiteral("KeePassXC"), QStringLiteral("com.keepassxc.keepassxc")},
        {QStringLiteral("Dashlane"), QStringLiteral("com.dashlane.Dashlane")},
    };
    return apps;
}

const QSet<QString>& protectedPasswordManagerBundleIDs()
{
    // The set is built once, on first use: six bundle ids from the table plus three desktop-file
    // ids make nine. A new table row joins by itself, but its Linux id has to be added here by
    // hand. Lookups are exact and case-sensitive.
    static const QSet<QString> ids = [] {
        QSet<QString> set;
        for (const auto& app : protectedPasswordManagerApps())
            set.insert(app.second);
        // The desktop-file ids the same managers have on Linux.
        set.insert(QStringLiteral("1password"));
        set.insert(QStringLiteral("bitwarden"));
        set.insert(QStringLiteral("org.keepassxc.KeePassXC"));
        return set;
    }();
    return ids;
}

namespace {
const QDateTime referenceDate = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
}

double secondsSinceReferenceDate(const QDateTime& date)
{
    // Dates before 2001 give negative values. The division is done in floating point to keep the
    // milliseconds: 1500 ms becomes 1.5.
    return double(referenceDate.msecsTo(date)) / 1000.0;
}

QDateTime dateFromReferenceSeconds(double seconds)
{
    // Rounding rather than truncating stops a tiny floating-point error from losing a millisecond;
    // 1.2346 s becomes 1235 ms.
    return referenceDate.addMSecs(qRound64(seconds * 1000.0));
}
