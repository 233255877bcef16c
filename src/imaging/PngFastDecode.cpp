#include "imaging/PngFastDecode.h"

#include "imaging/BigEndian.h"
#include "imaging/PagePrefault.h"
#include "imaging/PngPredictor.h"

#include <QColorSpace>

#include <libdeflate.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace {

constexpr char signature[] = "\x89PNG\r\n\x1a\n";

bool isType(QByteArrayView type, const char (&name)[5]) { return type == QByteArrayView(name, 4); }

// Chunks that change nothing Qt's reader gives, or that are read here; any
// other sends the file to the full reader.
bool isKnownAncillary(QByteArrayView type)
{
    return isType(type, "pHYs") || isType(type, "tEXt") || isType(type, "sRGB") || isType(type, "tIME");
}

struct Header {
    quint32 width = 0;
    quint32 height = 0;
    int channels = 0;
};

std::optional<Header> readHeader(QByteArrayView body)
{
    if (body.size() != 13)
        return std::nullopt;
    const auto* b = reinterpret_cast<const uchar*>(body.data());
    Header header{bigEndian32(body, 0), bigEndian32(body, 4), 0};
    const int bitDepth = b[8], colorType = b[9], compression = b[10], filter = b[11], interlace = b[12];
    if (header.width == 0 || header.height == 0 || header.width > 0x7fffffff || header.height > 0x7fffffff)
        return std::nullopt;
    if (bitDepth != 8 || compression != 0 || filter != 0 || interlace != 0)
        return std::nullopt;
    if (colorType == 2)
        header.channels = 3;
    else if (colorType == 6)
        header.channels = 4;
    else
        return std::nullopt;
    return header;
}

#if defined(__SSE2__)
// One pixel's bytes widened to 16-bit lanes. Three-byte pixels read and write
// four bytes: the caller keeps a byte of room after the rows.
inline __m128i loadPixel(const uchar* p)
{
    quint32 value;
    std::memcpy(&value, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(value)), _mm_setzero_si128());
}

inline void storePixel(uchar* p, __m128i pixel)
{
    const quint32 value = quint32(_mm_cvtsi128_si32(_mm_packus_epi16(pixel, pixel)));
    std::memcpy(p, &value, 4);
}

inline __m128i absolute(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

inline __m128i choose(__m128i mask, __m128i yes, __m128i no)
{
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// A row unfiltered a pixel at a time, into another buffer than the filtered
// row (reading a pixel that the last four-byte write overlapped would stall
// every step), and written out as Qt's 32-bit pixels on the way.
template <int Bpp, int Filter>
void unfilterRow(const uchar* in, uchar* out, const uchar* prior, size_t width, quint32* pixels)
{
    const __m128i lanes = _mm_set_epi16(0, 0, 0, 0, Bpp == 4 ? 0xff : 0, 0xff, 0xff, 0xff);
    const __m128i opaque = _mm_set_epi16(0, 0, 0, 0, Bpp == 4 ? 0 : 0xff, 0, 0, 0);
    __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
    for (size_t x = 0, i = 0; x < width; ++x, i += Bpp) {
        const __m128i b = loadPixel(prior + i);
        __m128i predicted;
        if constexpr (Filter == 0) {
            predicted = _mm_setzero_si128();
        } else if constexpr (Filter == 1) {
            predicted = a;
        } else if constexpr (Filter == 2) {
            predicted = b;
        } else if constexpr (Filter == 3) {
            predicted = _mm_srli_epi16(_mm_add_epi16(a, b), 1);
        } else {
            const __m128i fromB = _mm_sub_epi16(b, c), fromA = _mm_sub_epi16(a, c);
            const __m128i pa = absolute(fromB), pb = absolute(fromA), pc = absolute(_mm_add_epi16(fromB, fromA));
            const __m128i least = _mm_min_epi16(pa, _mm_min_epi16(pb, pc));
            predicted = choose(_mm_cmpeq_epi16(pa, least), a, choose(_mm_cmpeq_epi16(pb, least), b, c));
        }
        const __m128i value = _mm_and_si128(
            _mm_add_epi16(loadPixel(in + i), _mm_and_si128(predicted, lanes)), _mm_set1_epi16(0xff));
        storePixel(out + i, value);
        a = _mm_and_si128(value, lanes);
        c = b;
        // R, G, B, A to the B, G, R, A bytes of a little-endian 0xAARRGGBB.
        const __m128i argb = _mm_or_si128(_mm_shufflelo_epi16(a, _MM_SHUFFLE(3, 0, 1, 2)), opaque);
        pixels[x] = quint32(_mm_cvtsi128_si32(_mm_packus_epi16(argb, argb)));
    }
}
#else
template <int Bpp, int Filter>
void unfilterRow(const uchar* in, uchar* out, const uchar* prior, size_t width, quint32* pixels)
{
    const size_t length = width * Bpp;
    for (size_t i = 0; i < length; ++i) {
        const int a = i >= Bpp ? out[i - Bpp] : 0, b = prior[i], c = i >= Bpp ? prior[i - Bpp] : 0;
        out[i] = uchar(in[i] + pngPredicted(Filter, a, b, c));
    }
    for (size_t x = 0; x < width; ++x) {
        const uchar* pixel = out + x * Bpp;
        const quint32 alpha = Bpp == 4 ? pixel[3] : 0xffu;
        pixels[x] = alpha << 24 | quint32(pixel[0]) << 16 | quint32(pixel[1]) << 8 | pixel[2];
    }
}
#endif

// Undoes a row's filter into out and its pixels; prior is the row above, unfiltered (zeros for the first).
template <int Bpp>
bool unfilter(uchar filter, const uchar* __restrict in, uchar* __restrict out, const uchar* __restrict prior,
              size_t width, quint32* pixels)
{
    switch (filter) {
    case 0: unfilterRow<Bpp, 0>(in, out, prior, width, pixels); return true;
    case 1: unfilterRow<Bpp, 1>(in, out, prior, width, pixels); return true;
    case 2: unfilterRow<Bpp, 2>(in, out, prior, width, pixels); return true;
    case 3: unfilterRow<Bpp, 3>(in, out, prior, width, pixels); return true;
    case 4: unfilterRow<Bpp, 4>(in, out, prior, width, pixels); return true;
    default: return false;
    }
}

template <int Bpp>
bool unfilterAndExpand(const uchar* raw, const Header& header, QImage& image)
{
    const size_t length = size_t(header.width) * Bpp;
    // The row above and the row being made, each with room for a four-byte write past the end.
    std::vector<uchar> rows(2 * (length + 4), 0);
    uchar* prior = rows.data();
    uchar* current = prior + length + 4;
    for (quint32 y = 0; y < header.height; ++y) {
        const uchar* in = raw + size_t(y) * (length + 1);
        if (!unfilter<Bpp>(in[0], in + 1, current, prior, header.width,
                           reinterpret_cast<quint32*>(image.scanLine(int(y)))))
            return false;
        std::swap(prior, current);
    }
    return true;
}

// Below this, a thread's start costs more than the page faults it saves.
constexpr size_t prefaultFromBytes = size_t(8) << 20;

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

} // namespace

std::optional<QImage> decodeCommonPng(QByteArrayView data, qint64 maxPixels)
{
    const qint64 size = data.size();
    if (size < 8 || std::memcmp(data.data(), signature, 8) != 0)
        return std::nullopt;

    std::optional<Header> header;
    QByteArrayView firstIdat;
    QByteArray joinedIdat;
    bool idatDone = false;
    bool sawEnd = false;
    bool srgb = false;
    bool sawDensity = false;
    std::optional<std::pair<quint32, quint32>> metreDensity;
    QList<std::pair<QString, QString>> texts;
    for (qint64 position = 8; !sawEnd;) {
        if (position + 12 > size)
            return std::nullopt;
        const qint64 length = bigEndian32(data, position);
        if (length > 0x7fffffff || position + 12 + length > size)
            return std::nullopt;
        const QByteArrayView type = data.sliced(position + 4, 4);
        const QByteArrayView body = data.sliced(position + 8, length);
        const quint32 crc = libdeflate_crc32(0, type.data(), size_t(length + 4));
        if (crc != bigEndian32(data, position + 8 + length))
            return std::nullopt;
        position += 12 + length;

        const bool isIdat = isType(type, "IDAT");
        if (!header) {
            if (!isType(type, "IHDR") || !(header = readHeader(body)))
                return std::nullopt;
            if (qint64(header->width) * header->height > maxPixels)
                return std::nullopt;
        } else if (isIdat) {
            if (idatDone)
                return std::nullopt;
            if (firstIdat.isNull()) {
                firstIdat = body;
            } else {
                if (joinedIdat.isEmpty())
                    joinedIdat.append(firstIdat);
                joinedIdat.append(body);
            }
        } else if (isType(type, "IEND")) {
            sawEnd = true;
        } else if (isKnownAncillary(type)) {
            // Chunks before the image data only, as the format wants them.
            if (!firstIdat.isNull() && !isType(type, "tEXt") && !isType(type, "tIME"))
                return std::nullopt;
            // libpng keeps the first of a repeated chunk.
            if ((isType(type, "pHYs") && sawDensity) || (isType(type, "sRGB") && srgb))
                return std::nullopt;
            if (isType(type, "pHYs")) {
                if (length != 9)
                    return std::nullopt;
                sawDensity = true;
                if (body[8] == 1)
                    metreDensity = std::pair(bigEndian32(body, 0), bigEndian32(body, 4));
            } else if (isType(type, "sRGB")) {
                srgb = true;
            } else if (isType(type, "tEXt")) {
                const qsizetype zero = body.indexOf('\0');
                if (zero < 1 || zero > 79)
                    return std::nullopt;
                texts.append({QString::fromLatin1(body.first(zero)), QString::fromLatin1(body.sliced(zero + 1))});
            }
        } else {
            return std::nullopt;
        }
        if (!isIdat && !firstIdat.isNull())
            idatDone = true;
    }
    if (firstIdat.isNull())
        return std::nullopt;

    const size_t rowLength = size_t(header->width) * size_t(header->channels) + 1;
    const size_t rawSize = rowLength * header->height;
    // A byte of room after the last row for the four-byte pixel reads.
    std::unique_ptr<uchar[]> raw(new (std::nothrow) uchar[rawSize + 1]);
    std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(libdeflate_alloc_decompressor());
    QImage image(int(header->width), int(header->height),
                 header->channels == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (!raw || !decompressor || image.isNull())
        return std::nullopt;
    // Both buffers are written front to back, the inflated rows first.
    std::optional<PagePrefault> prefault;
    if (rawSize + size_t(image.sizeInBytes()) >= prefaultFromBytes)
        prefault.emplace(std::vector{std::as_writable_bytes(std::span(raw.get(), rawSize)),
                                     std::as_writable_bytes(std::span(image.bits(), size_t(image.sizeInBytes())))});
    const QByteArrayView stream = joinedIdat.isEmpty() ? firstIdat : QByteArrayView(joinedIdat);
    // No count of bytes out: the stream must fill the image exactly.
    if (libdeflate_zlib_decompress(decompressor.get(), stream.data(), size_t(stream.size()), raw.get(), rawSize,
                                   nullptr)
        != LIBDEFLATE_SUCCESS)
        return std::nullopt;
    const bool unfiltered = header->channels == 4 ? unfilterAndExpand<4>(raw.get(), *header, image)
                                                  : unfilterAndExpand<3>(raw.get(), *header, image);
    if (!unfiltered)
        return std::nullopt;
    if (metreDensity) {
        image.setDotsPerMeterX(int(metreDensity->first));
        image.setDotsPerMeterY(int(metreDensity->second));
    }
    for (const auto& [key, value] : texts)
        image.setText(key, value);
    if (srgb)
        image.setColorSpace(QColorSpace::SRgb);
    return image;
}
