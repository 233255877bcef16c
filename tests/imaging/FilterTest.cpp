/*
 * Holds the blur and the pixellation against values worked out another way: a direct sum in
 * doubles, the blur of a whole picture, or a mean that can be done by hand. Noise from fixed seeds
 * feeds the blur comparisons, so a failure repeats on the next run. Input and output rectangles
 * are both given in the source picture's coordinates, while the result starts at the output's top
 * left corner, which is why the comparisons add that corner back.
 */
#include "imaging/GaussianBlur.h"
#include "imaging/Pixellate.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace FilterTestFile {

namespace {

QImage noise(QSize size, QImage::Format format, quint32 seed)
{
    // Callers pass formats of 8 or 32 bits only, since any depth other than 8 is filled as four
    // bytes per pixel.
    QImage image(size, format);
    QRandomGenerator random(seed);
    const int channels = image.depth() == 8 ? 1 : 4;
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            if (channels == 1) {
                line[x] = uchar(random.bounded(256));
                continue;
            }
            // Premultiplied: no colour above its alpha, which is byte 3 in both layouts here.
            const int alpha = random.bounded(256);
            // bounded() leaves out its upper limit, so alpha + 1 lets a colour equal its alpha and
            // still works when alpha is 0.
            for (int c = 0; c < 3; ++c)
                line[x * 4 + c] = uchar(random.bounded(alpha + 1));
            line[x * 4 + 3] = uchar(alpha);
        }
    }
    return image;
}

// The blur written the slow, obvious way: a full 2-D Gaussian sum in doubles.
double referenceBlur(const QImage& image, double sigma, const QRect& input, int x, int y, int channel, int channels)
{
    // The radius comes from the code under test so that both sums cover the same window; only the
    // arithmetic is independent.
    const int radius = GaussianBlur::kernelRadius(sigma);
    double total = 0;
    double weightSum = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const double w = std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));
            // A sample outside the input takes the nearest edge pixel. QRect's right() and
            // bottom() are the last column and row inside: for an input of {10, 20, 30, 100} they
            // are 39 and 119.
            const int sx = std::clamp(x + dx, input.left(), input.right());
            const int sy = std::clamp(y + dy, input.top(), input.bottom());
            total += w * image.constScanLine(sy)[sx * channels + channel];
            weightSum += w;
        }
    }
    // Dividing by the weights actually used makes the cut-off kernel sum to one, so a flat area
    // keeps its value.
    return total / weightSum;
}

} // namespace

TEST(GaussianBlur, KernelIsNormalisedAndReachesThreeSigma)
{
    for (const double sigma : {0.6, 4.0, 22.0}) {
        // Entry 0 is the centre and counts once; every other entry stands for both sides and
        // counts twice. For sigma 0.6, 3 × 0.6 is 1.8, so the radius is 2 and the half kernel has
        // three entries.
        const auto half = GaussianBlur::halfKernel(sigma);
        EXPECT_EQ(int(half.size()) - 1, int(std::ceil(3 * sigma)));
        const double total = half[0] + 2 * std::accumulate(half.begin() + 1, half.end(), 0.0);
        EXPECT_NEAR(total, 1.0, 1e-5);
    }
}

struct BlurCase {
    const char* name;
    QImage::Format format;
    double sigma;
    // Pixels outside the input are never read, even where the picture has them; the input's own
    // edge is repeated instead. With the input starting at x = 10, an output starting at 14 and a
    // radius of 12, the samples for x = 2 to 9 all come from column 10.
    QRect input;
    QRect output;
};

TEST(GaussianBlur, MatchesAFullTwoDimensionalSumWithClampedEdges)
{
    // Sizes tall enough that several threads share the rows.
    const QSize size(48, 160);
    const BlurCase cases[] = {
        {"whole RGBA", QImage::Format_RGBA8888_Premultiplied, 3.0, {0, 0, 48, 160}, {0, 0, 48, 160}},
        {"whole ARGB", QImage::Format_ARGB32_Premultiplied, 1.2, {0, 0, 48, 160}, {0, 0, 48, 160}},
        {"one channel", QImage::Format_Alpha8, 5.0, {0, 0, 48, 160}, {0, 0, 48, 160}},
        {"output inside a cut input", QImage::Format_RGBA8888_Premultiplied, 4.0, {10, 20, 30, 100}, {14, 30, 20, 70}},
        {"output reaching past the input", QImage::Format_RGBA8888_Premultiplied, 2.5, {10, 20, 20, 40}, {0, 10, 48, 80}},
    };
    for (const BlurCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = noise(size, c.format, 7);
        const QImage blurred = gaussianBlurred(image, c.sigma, c.input, c.output);
        ASSERT_EQ(blurred.size(), c.output.size());
        ASSERT_EQ(blurred.format(), c.format);
        const int channels = image.depth() == 8 ? 1 : 4;
        double worst = 0;
        // Each reference value reads (2r + 1)² pixels, 961 at a radius of 15, so only every third
        // row and second column is compared.
        for (int y = 0; y < c.output.height(); y += 3) {
            for (int x = 0; x < c.output.width(); x += 2) {
                for (int ch = 0; ch < channels; ++ch) {
                    const double expected = referenceBlur(image, c.sigma, c.input, c.output.x() + x, c.output.y() + y,
                                                          ch, channels);
                    worst = std::max(worst, std::abs(expected - blurred.constScanLine(y)[x * channels + ch]));
                }
            }
        }
        // The reference is not rounded and the blur is stored in bytes, so one level of difference
        // is allowed.
        EXPECT_LE(worst, 1.0);
    }
}

TEST(GaussianBlur, EdgesDoNotDarkenAndOtherFormatsAreConverted)
{
    QImage flat(40, 30, QImage::Format_ARGB32);
    flat.fill(QColor(200, 100, 50));
    // With repeated edges a flat picture must stay flat up to its corners. Counting the outside as
    // zero would pull the corners towards black.
    const QImage blurred = gaussianBlurred(flat, 8.0);
    ASSERT_EQ(blurred.format(), QImage::Format_RGBA8888_Premultiplied);
    for (const QPoint p : {QPoint(0, 0), QPoint(39, 29), QPoint(20, 15)})
        EXPECT_EQ(blurred.pixelColor(p), QColor(200, 100, 50)) << p.x() << "," << p.y();
    // The input lies wholly outside the 40 × 30 picture, so there is no edge to repeat and the
    // result is null.
    EXPECT_TRUE(gaussianBlurred(flat, 2.0, QRect(100, 100, 5, 5), QRect(0, 0, 4, 4)).isNull());
}

TEST(GaussianBlur, AnUnneededPartComesOutZeroAndEverythingElseAsInAWholeBlur)
{
    const QImage image = noise({90, 70}, QImage::Format_RGBA8888_Premultiplied, 5);
    const QRect whole = image.rect();
    const QImage full = gaussianBlurred(image, 3.0, whole, whole);
    const struct {
        const char* name;
        QRect output;
        QRect unneeded;
        // Whether zeros are expected in the unneeded part. Sigma 3 reaches 9 pixels each way, a
        // kernel 19 wide, so a part 18 wide is blurred like the rest.
        bool skipped;
    } cases[] = {
        {"in the middle", whole, {30, 20, 30, 25}, true},
        {"touching an edge", whole, {0, 10, 40, 60}, true},
        {"past the output", {10, 5, 60, 50}, {40, 20, 80, 80}, true},
        {"no wider than the kernel", whole, {30, 20, 18, 25}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage blurred = gaussianBlurred(image, 3.0, whole, c.output, c.unneeded);
        ASSERT_EQ(blurred.size(), c.output.size());
        // Moves the unneeded part into the result's coordinates and cuts it to the result. {40,
        // 20, 80, 80} with the output at (10, 5) becomes {30, 15, 30, 35} in a 60 × 50 result.
        const QRect zero = c.unneeded.translated(-c.output.topLeft()).intersected(blurred.rect());
        int wrong = 0;
        for (int y = 0; y < blurred.height(); ++y)
            for (int x = 0; x < blurred.width() * 4; ++x) {
                // x counts bytes here, so x / 4 is the pixel's column.
                const uchar expected = c.skipped && zero.contains(x / 4, y)
                                           ? 0
                                           : full.constScanLine(c.output.y() + y)[c.output.x() * 4 + x];
                // Mismatches are counted and asserted once, or one fault would print thousands of
                // lines.
                wrong += blurred.constScanLine(y)[x] != expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Pixellate, CellsOnTheGridShowTheMeanOfTheirPixels)
{
    // Columns coloured by x, so each cell's mean is the mean of its x values.
    QImage ramp(40, 20, QImage::Format_RGBA8888_Premultiplied);
    // Red is five times the column and ends at 195, so no value is cut off at 255.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ramp.setPixelColor(x, y, QColor(x * 5, 0, 0));
    // Grid lines at x = 3, 13, 23, 33 (and y = 3, 13).
    const QImage out = pixellated(ramp, 10.0, QPointF(3, 3), ramp.rect(), ramp.rect());
    ASSERT_EQ(out.size(), ramp.size());
    // Cell [3, 12]: mean x 7.5 → red 37.5, rounded to 38.
    for (int x = 3; x <= 12; ++x)
        EXPECT_EQ(out.pixelColor(x, 5).red(), 38) << x;
    // The cell left of x = 3 reaches past the edge, which repeats column 0: x = -7 … 2.
    const int edgeMean = int(std::lround((7 * 0 + (0 + 5 + 10)) / 10.0));
    // Seven repeats of column 0 and the columns 0, 1 and 2 add up to 15. The mean of 1.5 rounds
    // away from zero to 2.
    EXPECT_EQ(out.pixelColor(0, 5).red(), edgeMean);
    EXPECT_EQ(out.pixelColor(2, 5).red(), edgeMean);
    EXPECT_NE(out.pixelColor(13, 5).red(), out.pixelColor(12, 5).red());
    // Rows do not change a column ramp's cells.
    EXPECT_EQ(out.pixelColor(7, 0), out.pixelColor(7, 19));

    // The grid is anchored in the picture, not in the output. Columns 5 to 12 of this part belong
    // to one cell and 13 and 14 to the next, just as in the full result.
    const QImage part = pixellated(ramp, 10.0, QPointF(3, 3), ramp.rect(), QRect(5, 5, 10, 4));
    ASSERT_EQ(part.size(), QSize(10, 4));
    EXPECT_EQ(part.pixelColor(0, 0), out.pixelColor(5, 5));
    EXPECT_EQ(part.pixelColor(9, 3), out.pixelColor(14, 8));
    EXPECT_TRUE(pixellated(ramp, 0.5, QPointF(), ramp.rect(), ramp.rect()).isNull());
}

} // namespace FilterTestFile
