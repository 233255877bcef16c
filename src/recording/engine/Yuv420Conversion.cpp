#include "recording/engine/Yuv420Conversion.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Coefficients in 1/2^15, with the range scaling (219/255 for luma, 224/255
// for chroma) folded in; each chroma row sums to zero so grey stays at 128.
constexpr int kShift = 15;
constexpr double kKr = 0.2126;
constexpr double kKb = 0.0722;
constexpr double kKg = 1 - kKr - kKb;
constexpr int fixed(double v) { return int(v * (1 << kShift) + (v < 0 ? -0.5 : 0.5)); }
constexpr int kYR = fixed(kKr * 219 / 255);
constexpr int kYG = fixed(kKg * 219 / 255);
constexpr int kYB = fixed(kKb * 219 / 255);
constexpr int kUR = fixed(-kKr / (2 * (1 - kKb)) * 224 / 255);
constexpr int kUB = fixed(0.5 * 224 / 255);
constexpr int kUG = -kUR - kUB;
constexpr int kVR = fixed(0.5 * 224 / 255);
constexpr int kVB = fixed(-kKb / (2 * (1 - kKr)) * 224 / 255);
constexpr int kVG = -kVR - kVB;
constexpr int kLumaBias = (16 << kShift) + (1 << (kShift - 1));
// Chroma works on sums of four pixels, so two more bits come off.
constexpr int kChromaShift = kShift + 2;
constexpr int kChromaBias = (128 << kChromaShift) + (1 << (kChromaShift - 1));

uint8_t luma(QRgb p) { return uint8_t((kYB * qBlue(p) + kYG * qGreen(p) + kYR * qRed(p) + kLumaBias) >> kShift); }

// Columns [from, to) of one pair of rows, `from` and `to` even.
void convertPlain(const QRgb* row0, const QRgb* row1, uint8_t* luma0, uint8_t* luma1, uint8_t* u, uint8_t* v,
                  int from, int to)
{
    for (int x = from; x < to; x += 2) {
        const QRgb block[] = {row0[x], row0[x + 1], row1[x], row1[x + 1]};
        luma0[x] = luma(block[0]);
        luma0[x + 1] = luma(block[1]);
        luma1[x] = luma(block[2]);
        luma1[x + 1] = luma(block[3]);
        int blue = 0, green = 0, red = 0;
        for (QRgb p : block) {
            blue += qBlue(p);
            green += qGreen(p);
            red += qRed(p);
        }
        u[x / 2] = uint8_t((kUB * blue + kUG * green + kUR * red + kChromaBias) >> kChromaShift);
        v[x / 2] = uint8_t((kVB * blue + kVG * green + kVR * red + kChromaBias) >> kChromaShift);
    }
}

#if defined(__SSE2__)
// Two 16-bit coefficients in every 32-bit lane, for _mm_madd_epi16.
__m128i coefficientPair(int low, int high)
{
    return _mm_set1_epi32(int((uint32_t(uint16_t(high)) << 16) | uint16_t(low)));
}

// Eight pixels at a time. Masking a pixel (0xXXRRGGBB) with 0x00FF00FF leaves
// blue and red as 16-bit halves, and shifting it by 8 first leaves green and
// the unused byte, so one multiply-add per pair gives the weighted sums with
// the same rounding as the plain code.
int convertWide(const QRgb* row0, const QRgb* row1, uint8_t* luma0, uint8_t* luma1, uint8_t* u, uint8_t* v,
                int width)
{
    const __m128i low = _mm_set1_epi32(0x00FF00FF);
    const __m128i yBR = coefficientPair(kYB, kYR), yG = coefficientPair(kYG, 0);
    const __m128i uBR = coefficientPair(kUB, kUR), uG = coefficientPair(kUG, 0);
    const __m128i vBR = coefficientPair(kVB, kVR), vG = coefficientPair(kVG, 0);
    const __m128i lumaBias = _mm_set1_epi32(kLumaBias);
    const __m128i chromaBias = _mm_set1_epi32(kChromaBias);
    auto blueRed = [&](__m128i p) { return _mm_and_si128(p, low); };
    auto greenAlpha = [&](__m128i p) { return _mm_and_si128(_mm_srli_epi32(p, 8), low); };
    auto lumaOf = [&](__m128i p) {
        const __m128i sum = _mm_add_epi32(_mm_madd_epi16(blueRed(p), yBR), _mm_madd_epi16(greenAlpha(p), yG));
        return _mm_srai_epi32(_mm_add_epi32(sum, lumaBias), kShift);
    };
    // Lanes 0 and 2 of a and b, then lanes 1 and 3: the left and right pixel of each pair.
    auto even = [](__m128i a, __m128i b) {
        return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
    };
    auto odd = [](__m128i a, __m128i b) {
        return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
    };

    const int wide = width & ~7;
    for (int x = 0; x < wide; x += 8) {
        const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + x));
        const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + x + 4));
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + x));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + x + 4));
        const __m128i top = _mm_packs_epi32(lumaOf(a0), lumaOf(a1));
        const __m128i bottom = _mm_packs_epi32(lumaOf(b0), lumaOf(b1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(luma0 + x), _mm_packus_epi16(top, top));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(luma1 + x), _mm_packus_epi16(bottom, bottom));

        // Sums of each 2 × 2 block, at most 4 × 255, so 16 bits hold them.
        const __m128i br0 = _mm_add_epi16(blueRed(a0), blueRed(b0));
        const __m128i br1 = _mm_add_epi16(blueRed(a1), blueRed(b1));
        const __m128i ga0 = _mm_add_epi16(greenAlpha(a0), greenAlpha(b0));
        const __m128i ga1 = _mm_add_epi16(greenAlpha(a1), greenAlpha(b1));
        const __m128i br = _mm_add_epi16(even(br0, br1), odd(br0, br1));
        const __m128i ga = _mm_add_epi16(even(ga0, ga1), odd(ga0, ga1));
        const __m128i us = _mm_srai_epi32(
            _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(br, uBR), _mm_madd_epi16(ga, uG)), chromaBias), kChromaShift);
        const __m128i vs = _mm_srai_epi32(
            _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(br, vBR), _mm_madd_epi16(ga, vG)), chromaBias), kChromaShift);
        const __m128i packed = _mm_packs_epi32(us, vs);
        const __m128i bytes = _mm_packus_epi16(packed, packed);
        const int uBytes = _mm_cvtsi128_si32(bytes);
        const int vBytes = _mm_cvtsi128_si32(_mm_srli_si128(bytes, 4));
        std::memcpy(u + x / 2, &uBytes, 4);
        std::memcpy(v + x / 2, &vBytes, 4);
    }
    return wide;
}
#endif

} // namespace

void rgb32ToYuv420(const QImage& image, uint8_t* const planes[3], const int strides[3])
{
    const int width = image.width() & ~1;
    const int height = image.height() & ~1;
    for (int y = 0; y < height; y += 2) {
        const auto* row0 = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto* row1 = reinterpret_cast<const QRgb*>(image.constScanLine(y + 1));
        uint8_t* luma0 = planes[0] + qsizetype(y) * strides[0];
        uint8_t* luma1 = luma0 + strides[0];
        uint8_t* u = planes[1] + qsizetype(y / 2) * strides[1];
        uint8_t* v = planes[2] + qsizetype(y / 2) * strides[2];
        int done = 0;
#if defined(__SSE2__)
        done = convertWide(row0, row1, luma0, luma1, u, v, width);
#endif
        convertPlain(row0, row1, luma0, luma1, u, v, done, width);
    }
}
