#pragma once

#include "tools/clipboard/ClipboardRecords.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <expected>

// The JSON form of the history: dates in seconds since 2001, upper-case UUIDs,
// Base64 data, and a content as {"<case>": {"_0": payload}}.
namespace ClipboardHistoryFile {

QJsonObject encode(const ClipboardEntry& entry);
QByteArray encode(const ClipboardHistory& history);

// One entry, or why it cannot be read.
std::expected<ClipboardEntry, QString> decodeEntry(const QJsonObject& object);
std::expected<ClipboardContent, QString> decodeContent(const QJsonObject& object);

// Every readable entry of a file; skipped counts the entries that could not be read.
struct Decoded {
    ClipboardHistory history;
    int skipped = 0;
};
// Fails when the bytes are not a JSON object with an "entries" array.
std::expected<Decoded, QString> decode(const QByteArray& json);

// Writes the file atomically, readable by its owner only from the start; the
// folder is made (0700) when missing.
std::expected<void, QString> write(const ClipboardHistory& history, const QString& path);

QByteArray encode(const QList<IgnoredAppRule>& rules);
// The whole list, or none when any rule cannot be read.
std::optional<QList<IgnoredAppRule>> decodeIgnoredApps(const QByteArray& json);

} // namespace ClipboardHistoryFile
