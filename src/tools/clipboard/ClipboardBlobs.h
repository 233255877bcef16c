#pragma once

#include "tools/clipboard/ClipboardRecords.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>

// An image as read from the clipboard: PNG, JPEG or HEIC bytes, else TIFF bytes.
struct ClipboardImagePayload {
    std::optional<QByteArray> encodedData;
    bool isPNG = false;
    std::optional<QByteArray> tiffData;

    bool isEmpty() const { return !encodedData && !tiffData; }
};

namespace ClipboardBlobs {

constexpr qint64 maxSourceBytes = 40'000'000;
constexpr qint64 maxPNGBytes = 2'097'152;

// The bytes as "<sha256>.png" in the folder (0700; the file 0600), written once
// per digest; none when the folder or the file cannot be written.
std::optional<ClipboardImageRef> storeImageBlob(const QByteArray& png, const QString& folder);
// The whole blob file of that name in the folder: a regular file of at most
// maxSourceBytes; none for a name with a path in it or a file that cannot be read.
std::optional<QByteArray> readBlob(const QString& filename, const QString& folder);
// Deletes the ".png" files (any case) of the folder that are not kept.
void removeUnreferencedBlobs(const QSet<QString>& keeping, const QString& folder);
// The first image of the bytes, upright, as PNG; none when it cannot be decoded
// under the image loader's caps.
std::optional<QByteArray> pngData(const QByteArray& data);
// The content of a captured image: a blob reference, or the PNG inline when
// the blob cannot be written; none when the image is too large or unreadable.
std::optional<ClipboardContent> makeImageContent(const ClipboardImagePayload& payload, qint64 maxSourceBytes,
                                                 qint64 maxPNGBytes, const QString& blobsFolder);

} // namespace ClipboardBlobs
