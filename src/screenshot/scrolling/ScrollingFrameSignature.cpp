/*
 * Reduces an image to a narrow grid of grey levels at full height, with a mean and a standard
 * deviation for each row. The side margins are cropped, the pixels brought to a 32-bit layout, and
 * each output column averages its own span of source columns. Rows do not depend on each other, so
 * they are filled in blocks, each writing only its own rows of vectors sized beforehand. Grey
 * levels are rounded to whole numbers, which the row sums count on.
 */
#include "screenshot/scrolling/ScrollingFrameSignature.h"

#include "imaging/ParallelRows.h"
#include "screenshot/scrolling/RowArithmetic.h"

#include <algorithm>
#include <cmath>

namespace {

// 32-bit pixels the squeeze reads directly; premultiplied, so a translucent
// pixel counts as drawn over black, as in a zero-initialised grey bitmap.
QImage readablePixels(const QImage& image)
{
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

std::optional<ScrollingFrameSignature> makeSignature(const QImage& image, int width)
{
    const int w = image.width();
    const int h = image.height();
    if (image.isNull() || w < 24 || h < 24)
        return std::nullopt;

    // The scroll bar and the window edge would otherwise dominate narrow rows.
    int left = 0;
    int croppedWidth = w;
    if (w >= 120) {
        // A frame 1000 wide loses 20 columns on the left and 60 on the right, leaving 920.
        left = std::max(int(std::lround(w * 0.02)), 1);
        const int right = std::max(int(std::lround(w * 0.06)), 6);
        croppedWidth = std::max(w - left - right, 32);
        if (left + croppedWidth > w) {
            left = 0;
            croppedWidth = w;
        }
    }

    const QImage pixels = readablePixels(image);
    if (pixels.isNull())
        return std::nullopt;

    ScrollingFrameSignature signature;
    // Never more columns than source pixels, so each span below holds at least one pixel and the
    // division by n is never by zero.
    const int sw = std::min(std::max(width, 16), croppedWidth);
    signature.width = sw;
    signature.height = h;
    signature.rows.assign(std::size_t(sw) * std::size_t(h), 0.0f);
    signature.rowMeans.assign(std::size_t(h), 0.0f);
    signature.rowStdDevs.assign(std::size_t(h), 0.0f);

    // Each grey column is the rounded mean luminance of its span of source columns.
    std::vector<int> bounds(std::size_t(sw) + 1);
    // With 920 source columns from 20 on and 128 output columns, the bounds run 20, 27, 34 and on
    // to 940. Spans are 7 or 8 wide and leave no gaps.
    for (int j = 0; j <= sw; ++j)
        bounds[std::size_t(j)] = left + int(qint64(j) * croppedWidth / sw);

    parallelRows(h, 64, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
            float* out = signature.rows.data() + std::size_t(y) * std::size_t(sw);
            for (int j = 0; j < sw; ++j) {
                const int from = bounds[std::size_t(j)];
                const int to = bounds[std::size_t(j) + 1];
                quint32 sum = 0;
                for (int x = from; x < to; ++x) {
                    const QRgb p = line[x];
                    // The weights add up to 256, which the divisor takes out again; adding n / 2
                    // rounds to nearest. A single pure red pixel gives (19635 + 128) / 256 = 77.
                    sum += 77u * quint32(qRed(p)) + 150u * quint32(qGreen(p)) + 29u * quint32(qBlue(p));
                }
                const quint32 n = quint32(to - from) * 256u;
                out[j] = float((sum + n / 2) / n);
            }
            const float mean = RowArithmetic::sum(out, sw) / float(sw);
            const float meanOfSquares = RowArithmetic::sumOfSquares(out, sw) / float(sw);
            signature.rowMeans[std::size_t(y)] = mean;
            // Rounding can push the variance of a flat row just below zero, and the square root
            // would then be NaN.
            signature.rowStdDevs[std::size_t(y)] = std::sqrt(std::max(meanOfSquares - mean * mean, 0.0f));
        }
    });
    return signature;
}
