#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// One encoder per output type, each into a buffer of its own; nothing when the
// encoder fails. Qualities are 0 to 100; none takes the encoder's default. Each
// writes the image's ICC profile when its colour space is tagged, and nothing else
// beside the pixels (no thumbnail, no text).

enum class PngFilter { none, sub, up, average, paeth };
std::optional<QByteArray> encodePNG(const QImage& image, PngFilter filter);

std::optional<QByteArray> encodeJPEG(const QImage& image, std::optional<int> quality, bool progressive);

// compression is the TIFF code: 5 (LZW) or 8 (Deflate).
std::optional<QByteArray> encodeTIFF(const QImage& image, int compression);

// exif starts at the TIFF header; exif and xmp may be empty.
std::optional<QByteArray> encodeHEIC(const QImage& image, std::optional<int> quality, const QByteArray& exif = {},
                                     const QByteArray& xmp = {});

std::optional<QByteArray> encodeWebP(const QImage& image, std::optional<int> quality);
