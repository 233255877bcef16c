#include "imaging/PngFastDecode.h"

#include "imaging/BigEndian.h"
#include "imaging/PagePrefault.h"
#include "imaging/ParallelRows.h"
#include "imaging/PngPredictor.h"

#include <QColorSpace>

#include <libdeflate.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <thread>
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

// How far the rows are made, a cache line each: the row below reads its row
// above only as far as the row above has gone.
struct alignas(64) RowProgress {
    std::atomic<quint32> pixels{0};
};

// Pixels made between two looks at the row above's progress.
constexpr size_t progressStep = 64;

inline void pause()
{
#if defined(__SSE2__)
    _mm_pause();
#endif
}

// Spinning while the row above is a step or two ahead; yielding after that, in
// case its thread has lost its core. False when the wait was a long one.
inline bool awaitPixels(const RowProgress& row, quint32 pixels)
{
    constexpr int spinsBeforeYielding = 256;
    constexpr auto longWait = std::chrono::microseconds(200);
    std::chrono::steady_clock::time_point yieldingSince;
    for (int spins = 0; row.pixels.load(std::memory_order_acquire) < pixels; ++spins) {
        if (spins < spinsBeforeYielding) {
            pause();
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        if (spins == spinsBeforeYielding)
            yieldingSince = now;
        else if (now - yieldingSince > longWait) {
            while (row.pixels.load(std::memory_order_acquire) < pixels)
                std::this_thread::yield();
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

#if defined(__SSE2__)
// One pixel of a filtered row widened to 16-bit lanes. Three-byte pixels read
// four bytes: the caller keeps a byte of room after the rows.
inline __m128i loadPixel(const uchar* p)
{
    quint32 value;
    std::memcpy(&value, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(value)), _mm_setzero_si128());
}

// R, G, B, A lanes to and from the B, G, R, A bytes of a little-endian 0xAARRGGBB.
inline __m128i swapRedBlue(__m128i v) { return _mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 0, 1, 2)); }

// A pixel of the row above, as made already, in R, G, B, A lanes.
inline __m128i loadMadePixel(quint32 pixel)
{
    return swapRedBlue(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(pixel)), _mm_setzero_si128()));
}

inline __m128i absolute(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

inline __m128i choose(__m128i mask, __m128i yes, __m128i no)
{
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// The left and upper-left neighbours carried along a row.
struct Neighbours {
    __m128i a = _mm_setzero_si128();
    __m128i c = _mm_setzero_si128();
};

// Pixels [from, to) of a row unfiltered and written as Qt's 32-bit pixels. The
// row above is read back from the image, where it is exact: ARGB32 keeps every
// byte of an RGBA pixel unpremultiplied and RGB32 every byte of an RGB one. The
// pixel to the left stays in a register, so nothing written is read again.
template <int Bpp, int Filter>
void unfilterPixels(const uchar* in, const quint32* prior, quint32* pixels, size_t from, size_t to, Neighbours& n)
{
    const __m128i lanes = _mm_set_epi16(0, 0, 0, 0, Bpp == 4 ? 0xff : 0, 0xff, 0xff, 0xff);
    const __m128i opaque = _mm_set_epi16(0, 0, 0, 0, Bpp == 4 ? 0 : 0xff, 0, 0, 0);
    __m128i a = n.a, c = n.c;
    for (size_t x = from; x < to; ++x) {
        __m128i predicted;
        if constexpr (Filter == 0) {
            predicted = _mm_setzero_si128();
        } else if constexpr (Filter == 1) {
            predicted = a;
        } else {
            const __m128i b = loadMadePixel(prior[x]);
            if constexpr (Filter == 2) {
                predicted = b;
            } else if constexpr (Filter == 3) {
                predicted = _mm_srli_epi16(_mm_add_epi16(a, b), 1);
            } else {
                const __m128i fromB = _mm_sub_epi16(b, c), fromA = _mm_sub_epi16(a, c);
                const __m128i pa = absolute(fromB), pb = absolute(fromA), pc = absolute(_mm_add_epi16(fromB, fromA));
                const __m128i least = _mm_min_epi16(pa, _mm_min_epi16(pb, pc));
                predicted = choose(_mm_cmpeq_epi16(pa, least), a, choose(_mm_cmpeq_epi16(pb, least), b, c));
            }
            c = b;
        }
        const __m128i value = _mm_and_si128(_mm_add_epi16(loadPixel(in + x * Bpp), _mm_and_si128(predicted, lanes)),
                                            _mm_set1_epi16(0xff));
        a = _mm_and_si128(value, lanes);
        const __m128i argb = _mm_or_si128(swapRedBlue(a), opaque);
        pixels[x] = quint32(_mm_cvtsi128_si32(_mm_packus_epi16(argb, argb)));
    }
    n = {a, c};
}
#else
struct Neighbours {};

inline int channel(quint32 pixel, int index)
{
    constexpr int shifts[] = {16, 8, 0, 24};
    return int(pixel >> shifts[index]) & 0xff;
}

template <int Bpp, int Filter>
void unfilterPixels(const uchar* in, const quint32* prior, quint32* pixels, size_t from, size_t to, Neighbours&)
{
    for (size_t x = from; x < to; ++x) {
        int value[4] = {0, 0, 0, 0xff};
        for (int i = 0; i < Bpp; ++i) {
            const int a = x > 0 ? channel(pixels[x - 1], i) : 0, b = channel(prior[x], i),
                      c = x > 0 ? channel(prior[x - 1], i) : 0;
            value[i] = uchar(in[x * Bpp + i] + pngPredicted(Filter, a, b, c));
        }
        pixels[x] = quint32(value[3]) << 24 | quint32(value[0]) << 16 | quint32(value[1]) << 8 | quint32(value[2]);
    }
}
#endif

// A row unfiltered into its pixels; prior is the row above as made (zeros for
// the first). With progress given, it waits for the row above to be made as
// far as each step needs, and says how far it has gone itself. False when a
// wait for the row above was a long one.
template <int Bpp, int Filter>
bool unfilterRow(const uchar* in, const quint32* prior, quint32* pixels, size_t width, const RowProgress* above,
                 RowProgress* own)
{
    bool quick = true;
    Neighbours neighbours;
    for (size_t from = 0; from < width; from += progressStep) {
        const size_t to = std::min(width, from + progressStep);
        // None and Sub read nothing above.
        if (above && Filter >= 2)
            quick = awaitPixels(*above, quint32(to)) && quick;
        unfilterPixels<Bpp, Filter>(in, prior, pixels, from, to, neighbours);
        if (own)
            own->pixels.store(quint32(to), std::memory_order_release);
    }
    return quick;
}

template <int Bpp>
bool unfilter(uchar filter, const uchar* in, const quint32* prior, quint32* pixels, size_t width,
              const RowProgress* above, RowProgress* own)
{
    switch (filter) {
    case 0: return unfilterRow<Bpp, 0>(in, prior, pixels, width, above, own);
    case 1: return unfilterRow<Bpp, 1>(in, prior, pixels, width, above, own);
    case 2: return unfilterRow<Bpp, 2>(in, prior, pixels, width, above, own);
    case 3: return unfilterRow<Bpp, 3>(in, prior, pixels, width, above, own);
    default: return unfilterRow<Bpp, 4>(in, prior, pixels, width, above, own);
    }
}

// From this many pixels, the rows are made on several threads at once, each a
// little behind the row above it. Past four threads the gain is small, and a
// thread held up by the system, which holds up every row after its own,
// grows likely.
constexpr qint64 rowsInParallelFrom = qint64(1) << 18;
constexpr int rowThreads = 4;
// A thread held up now and then costs only its own wait; held up again and
// again, the machine is busy, and one thread does better than many.
constexpr int longWaitsBeforeOneThread = 3;

template <int Bpp>
bool unfilterAndExpand(const uchar* raw, const Header& header, QImage& image)
{
    const size_t rowLength = size_t(header.width) * Bpp + 1;
    for (quint32 y = 0; y < header.height; ++y) {
        if (raw[size_t(y) * rowLength] > 4)
            return false;
    }
    // Taken once: scanLine() may detach, which no thread but this one may do.
    uchar* const bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    const std::vector<quint32> zeros(header.width, 0);
    const auto pixelsOf = [&](quint32 y) { return reinterpret_cast<quint32*>(bits + qsizetype(y) * bytesPerLine); };
    const auto row = [&](quint32 y, const RowProgress* above, RowProgress* own) {
        const uchar* in = raw + size_t(y) * rowLength;
        return unfilter<Bpp>(in[0], in + 1, y == 0 ? zeros.data() : pixelsOf(y - 1), pixelsOf(y), header.width, above,
                             own);
    };
    if (qint64(header.width) * header.height < rowsInParallelFrom) {
        for (quint32 y = 0; y < header.height; ++y)
            row(y, nullptr, nullptr);
        return true;
    }
    const std::unique_ptr<RowProgress[]> progress(new RowProgress[header.height]);
    std::atomic<int> longWaits{0};
    parallelRowsInOrder(int(header.height), rowThreads, [&](int y) {
        if (!row(quint32(y), y == 0 ? nullptr : &progress[size_t(y) - 1], &progress[size_t(y)]))
            return longWaits.fetch_add(1, std::memory_order_relaxed) + 1 < longWaitsBeforeOneThread;
        return true;
    });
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
