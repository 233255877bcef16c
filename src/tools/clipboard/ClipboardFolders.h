#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

// Where the clipboard keeps its files, and how they are written: private from
// the moment they exist.
namespace ClipboardFolders {

// "Clipboard" in the application data folder, its "history.json" and "blobs".
QString clipboardFolder();
QString historyFile(const QString& clipboardFolder);
QString blobsFolder(const QString& clipboardFolder);

// Makes the folder (and missing parents) with mode 0700 and sets 0700 on it;
// fails when it cannot be made or is not a folder.
std::expected<void, QString> ensurePrivateFolder(const QString& path);
// Writes through a 0600 temporary file in the same folder renamed over the
// target, so a reader sees the old file or the new one, never a part.
std::expected<void, QString> writePrivateFile(const QString& path, const QByteArray& bytes);

} // namespace ClipboardFolders
