#pragma once

#include "imaging/BoundedImageLoader.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <expected>
#include <optional>

// HEIF/HEIC pictures (phones, recent desktop pictures), which Qt reads only with
// an image plugin most systems lack.

// True when the bytes start with an ISO media "ftyp" box of a HEIF brand.
bool looksLikeHeif(const QByteArray& head);
// The primary image's size as decoded (turned), read without decoding; nothing when
// the bytes hold no HEIF image.
std::optional<QSize> heifPixelSize(const QByteArray& data);
// The primary image, turned upright, under the pixel cap (checked before decoding).
std::expected<QImage, ImageLoadError> decodeHeif(const QByteArray& data, qint64 maxPixels);

// The Exif block (its 4-byte offset field skipped, so it starts at the TIFF
// header) and the XMP packet of the primary image; empty where there is none.
struct HeifMetadataBlocks {
    QByteArray exif;
    QByteArray xmp;
};
HeifMetadataBlocks heifMetadataBlocks(const QByteArray& data);
