#pragma once

#include <QByteArray>
#include <QImage>
#include <QVariantMap>

#include <memory>
#include <optional>

// One encoder per output type, each into a buffer of its own; nothing when the
// encoder fails. Qualities are 0 to 100; none takes the encoder's default. Each
// writes the image's ICC profile when its colour space is tagged, and nothing else
// beside the pixels (no thumbnail, no text) unless said below.

// adaptive lets libpng choose a filter for each row. An Indexed8 image is
// written as a palette, packed to 1, 2 or 4 bits a pixel where its colours fit.
enum class PngFilter { none, sub, up, average, paeth, adaptive };
// zlib's level (-1: its default), strategy (Z_DEFAULT_STRATEGY …; -1:
// libpng's choice for the filter) and memory level (1 to 9, -1: libpng's 8).
struct PngDeflate {
    int level = -1;
    int strategy = -1;
    int memoryLevel = -1;
    // With zlib's usual settings, a large picture is filtered and deflated in
    // strips on several threads (PngStrips.h): for a save the user waits on.
    bool inStrips = false;
};
// texts are text chunks, keyword to text: Latin-1 ones as tEXt, the others as
// UTF-8 iTXt; keywords longer than PNG allows are left out.
std::optional<QByteArray> encodePNG(const QImage& image, PngFilter filter, PngDeflate deflate = {},
                                    const QVariantMap& texts = {});
// The same pixels as an Indexed8 image when it has at most 256 colours (alpha
// counted), in order of first appearance; nothing otherwise. Colour space kept.
std::optional<QImage> indexedImageIfFew(const QImage& image);

std::optional<QByteArray> encodeJPEG(const QImage& image, std::optional<int> quality, bool progressive);

// compression is the TIFF code: 5 (LZW) or 8 (Deflate).
std::optional<QByteArray> encodeTIFF(const QImage& image, int compression);

// A TIFF of several pages, one directory each, written a page at a time so that
// only one decoded page need be held.
class TiffPageWriter {
public:
    explicit TiffPageWriter(int compression);
    ~TiffPageWriter();
    TiffPageWriter(const TiffPageWriter&) = delete;
    TiffPageWriter& operator=(const TiffPageWriter&) = delete;

    // False when libtiff could not start the file.
    bool isOpen() const;
    bool addPage(const QImage& image);
    // The file; nothing without a page or after a failure. Ends the writer.
    std::optional<QByteArray> finish();

private:
    struct File;
    int compression_;
    int pageCount_ = 0;
    std::unique_ptr<File> file_;
};

// exif starts at the TIFF header; exif and xmp may be empty.
std::optional<QByteArray> encodeHEIC(const QImage& image, std::optional<int> quality, const QByteArray& exif = {},
                                     const QByteArray& xmp = {});

std::optional<QByteArray> encodeWebP(const QImage& image, std::optional<int> quality);
// The WebP bytes with the ICC profile as their colour chunk (libwebp's encoder
// has no place for one); nothing when the muxer refuses the bytes.
std::optional<QByteArray> withWebPColorProfile(const QByteArray& webp, const QByteArray& iccProfile);
// The WebP bytes, still or animated, without their EXIF and XMP chunks (the colour
// profile stays); the input itself when it has neither, nothing when the muxer
// refuses the bytes.
std::optional<QByteArray> withoutWebPMetadata(const QByteArray& webp);
