#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <utility>
#include <variant>

// An image kept as a blob file named after the digest of its PNG bytes.
struct ClipboardImageRef {
    QString filename;
    QString sha256;
    qint64 byteCount = 0;
    std::optional<int> width;
    std::optional<int> height;

    friend bool operator==(const ClipboardImageRef&, const ClipboardImageRef&) = default;
};

// What was copied: text, inline image bytes, an image blob or file URLs.
struct ClipboardContent {
    enum class Kind { text, image, imageRef, files };
    struct Image {
        QByteArray data;
        friend bool operator==(const Image&, const Image&) = default;
    };
    std::variant<QString, Image, ClipboardImageRef, QList<QUrl>> value;

    static ClipboardContent text(QString text) { return {std::move(text)}; }
    static ClipboardContent image(QByteArray data) { return {Image{std::move(data)}}; }
    static ClipboardContent imageRef(ClipboardImageRef ref) { return {std::move(ref)}; }
    static ClipboardContent files(QList<QUrl> urls) { return {std::move(urls)}; }

    Kind kind() const { return Kind(value.index()); }
    const QString* asText() const { return std::get_if<QString>(&value); }
    const QByteArray* asImage() const
    {
        const auto* image = std::get_if<Image>(&value);
        return image ? &image->data : nullptr;
    }
    const ClipboardImageRef* asImageRef() const { return std::get_if<ClipboardImageRef>(&value); }
    const QList<QUrl>* asFiles() const { return std::get_if<QList<QUrl>>(&value); }

    // UTF-8 bytes of a text, image bytes, a blob's byte count, or the UTF-8
    // lengths of the file paths added up.
    qint64 byteSize() const;
    // The English title (searched) and the one shown.
    QString title() const;
    QString localizedTitle() const;

    friend bool operator==(const ClipboardContent&, const ClipboardContent&) = default;
};

struct TextFormats {
    std::optional<QByteArray> html;
    std::optional<QByteArray> rtf;
    friend bool operator==(const TextFormats&, const TextFormats&) = default;
};

struct ClipboardEntry {
    QUuid id;
    ClipboardContent content;
    std::optional<TextFormats> formats;
    QString application;
    QDateTime date;
    bool isPinned = false;

    QStringList formatBadges() const;
    // Case-insensitive search in the title, the application, a text and file names or paths.
    bool matches(const QString& query) const;

    friend bool operator==(const ClipboardEntry&, const ClipboardEntry&) = default;
};

// The history in display order: pinned entries first, newest first in each block.
struct ClipboardHistory {
    QList<ClipboardEntry> entries;

    static constexpr qint64 maximumEntryBytes = 2'097'152;

    QStringList referencedBlobFilenames() const;
    QList<QUuid> entryIDs() const;

    // Records a new copy at the top of its block; false when its size is out of bounds.
    bool insert(const ClipboardContent& content, const std::optional<TextFormats>& formats,
                const QString& application, const QDateTime& date, int limit);
    void trim(int limit);
    void togglePin(const QUuid& id, int limit);
    void removeUnpinned();

    friend bool operator==(const ClipboardHistory&, const ClipboardHistory&) = default;
};

struct IgnoredAppRule {
    QString bundleID;
    QString appName;
    friend bool operator==(const IgnoredAppRule&, const IgnoredAppRule&) = default;
};

enum class ClipboardFilter { all, pinned, text, images, files };
QList<ClipboardFilter> allClipboardFilters();
QString rawValue(ClipboardFilter filter);
QString displayText(ClipboardFilter filter);

// 64 lower-case hexadecimal digits of a SHA-256 digest.
QString sha256HexString(const QByteArray& digest);
QString sha256HexOf(const QByteArray& data);

// Targets that forbid recording a copy.
const QSet<QString>& clipboardMarkerTypes();
// Password managers whose copies are never recorded, as (name, bundle id);
// the Linux desktop-file ids sit beside the specified ids.
const QList<std::pair<QString, QString>>& protectedPasswordManagerApps();
const QSet<QString>& protectedPasswordManagerBundleIDs();

// White space or a line break (U+000A to U+000D, U+0085, U+2028, U+2029).
bool isBlankOrLineBreak(QChar c);
// The text without blanks and line breaks at either end.
QString trimmingBlanks(const QString& text);

// Seconds since 1 January 2001 UTC, the stored form of dates.
double secondsSinceReferenceDate(const QDateTime& date);
QDateTime dateFromReferenceSeconds(double seconds);
