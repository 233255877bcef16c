#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Removes metadata containers from PNG and JPEG bytes without decoding pixels:
// every kept chunk or segment is copied unchanged, so image data, the checksums
// of kept chunks and colour profiles stay bit-exact.

struct StrippedData {
    QByteArray data;
    // Chunks or segments removed; what follows a JPEG's image counts one (zero padding none).
    int removedCount = 0;
};

// Nothing for a stream this walk does not understand (bad signature, a chunk that
// does not fit, a non-ASCII type, no IHDR before IEND, no IEND).
std::optional<StrippedData> stripPNGChunks(QByteArrayView data, bool dropAncillaryChunks = false,
                                           bool dropColorProfile = false);
// Keeps only what rendering needs: the frame, tables and scans, APP0 JFIF, the
// APP2 ICC profile (unless dropped) and APP14 Adobe; every other APPn and COM
// goes, and the copy ends at the primary image's EOI. Nothing for a malformed
// stream (no SOI, a segment that does not fit, a length below 2, a byte other
// than FF where a marker is due, fill bytes up to the end).
std::optional<StrippedData> stripJPEGSegments(QByteArrayView data, bool dropColorProfile = false);
// Whether the stripper keeps an APPn/COM segment (any other marker is kept).
bool isJPEGSegmentForRendering(uchar marker, QByteArrayView payload, bool dropColorProfile = false);
// The offset of the FF of the marker that ends the entropy-coded data starting at
// `from` (stuffed zeros and restart markers are part of it); the size when none.
qint64 jpegEntropyDataEnd(QByteArrayView data, qint64 from);

// By extension ("png", "jpg", "jpeg" in any letter case): the stripped bytes when
// something was removed, else the input unchanged.
QByteArray stripEmbeddedMetadata(const QByteArray& data, const QString& fileExtension,
                                 bool dropAncillaryChunks = false, bool dropColorProfile = false);

// The same for "gif" and "webp" too, through the image libraries (the parsers
// above need none): a GIF keeps its frames, timing and loop count (it is copied
// record by record, so its bytes may change with nothing removed), a WebP its
// animation and colour profile. Bytes that cannot be read come back unchanged.
QByteArray stripImageMetadata(const QByteArray& data, const QString& fileExtension);

// The bytes of the PNG or JPEG file at path without what they embed; nothing
// when there is nothing to strip, the file is of another kind or cannot be
// read. The caller writes them where they belong.
std::optional<QByteArray> embeddedMetadataStripped(const QString& path, const QString& fileExtension);
