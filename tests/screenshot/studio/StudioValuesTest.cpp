// The numbers the Studio store computes: preview sizes, analysis keys and cuts.
#include "screenshot/studio/AnalysisRegion.h"
#include "screenshot/studio/PreviewReduction.h"

#include <QPainter>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioValuesTestFile {

namespace {

TEST(PreviewReduction, SizesOfOrdinaryAndLongImages)
{
    struct Case {
        QSize source;
        std::optional<QSize> reduced; // none: the source itself is the preview source
    };
    const Case cases[] = {
        {{1600, 900}, std::nullopt},
        {{3200, 1800}, QSize(1600, 900)},
        {{1200, 30000}, QSize(480, 12000)},   // long side held to 12,000
        {{1600, 12000}, QSize(1461, 10954)},  // area held to 16 million pixels
        {{1605, 1600}, QSize(1600, 1595)},    // factor 0.9969
        {{1601, 1600}, std::nullopt},         // factor 0.99938 is not below 0.999
        {{2000, 1000}, QSize(1600, 800)},
        {{30000, 1200}, QSize(12000, 480)},
        {{0, 500}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviewReduction::reducedSize(c.source, 1600), c.reduced)
            << c.source.width() << "x" << c.source.height();
}

TEST(PreviewReduction, TheCopyIsSmoothAndTheSmallSourceIsItself)
{
    QImage small(1600, 900, QImage::Format_RGB32);
    small.fill(Qt::white);
    EXPECT_EQ(makePreviewSourceImage(small, 1600).cacheKey(), small.cacheKey());

    // One-pixel black and white stripes average to grey when every pixel is read.
    QImage stripes(3200, 1800, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(stripes.scanLine(y)), stripes.width(),
                    y % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QImage reduced = makePreviewSourceImage(stripes, 1600);
    ASSERT_EQ(reduced.size(), QSize(1600, 900));
    EXPECT_EQ(reduced.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_NEAR(qGray(reduced.pixel(800, 450)), 128, 10);
}

TEST(AnalysisRegion, KeysRoundToThousandthsAndSmallCropsCountAsWhole)
{
    const QUuid id = QUuid::fromString(QStringLiteral("{0f8e7a52-1c3b-4d5e-9f60-7a8b9c0d1e2f}"));
    const QString upper = QStringLiteral("0F8E7A52-1C3B-4D5E-9F60-7A8B9C0D1E2F");
    struct Case {
        std::optional<QRectF> crop;
        QString suffix;
    };
    const Case cases[] = {
        {QRectF(0.1234, 0, 0.5, 0.25), QStringLiteral("|123,0,500,250")},
        {QRectF(0.0625, 0.1875, 0.5, 0.25), QStringLiteral("|63,188,500,250")}, // halves away from zero
        {QRectF(0.2, 0.2, 0.008, 0.5), QStringLiteral("|full")},
        {QRectF(0.2, 0.2, 0.5, 0.01), QStringLiteral("|full")},
        {std::nullopt, QStringLiteral("|full")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(analysisCropKey(id, c.crop), upper + c.suffix);
}

TEST(AnalysisRegion, TheCropIsCutToWholePixelsAndResultsMapBack)
{
    // A different grey for every 10 × 10 block shows exactly which pixels were cut.
    QImage source(1000, 800, QImage::Format_RGB32);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1000; ++x)
            source.setPixel(x, y, qRgb(x / 10, y / 10, 0));

    const AnalysisRegion cut = cropForAnalysis(source, QRectF(0.25, 0.25, 0.5, 0.5));
    EXPECT_EQ(cut.rect, QRectF(0.25, 0.25, 0.5, 0.5));
    ASSERT_EQ(cut.image.size(), QSize(500, 400));
    EXPECT_EQ(cut.image.pixel(0, 0), qRgb(25, 20, 0));
    EXPECT_EQ(cut.image.pixel(499, 399), qRgb(74, 59, 0));

    const QRectF line = mapFromAnalysisRegion(QRectF(0.1, 0.5, 0.2, 0.1), cut.rect);
    EXPECT_DOUBLE_EQ(line.x(), 0.3);
    EXPECT_DOUBLE_EQ(line.y(), 0.5);
    EXPECT_DOUBLE_EQ(line.width(), 0.1);
    EXPECT_DOUBLE_EQ(line.height(), 0.05);

    // Fractions widen outward to whole pixels.
    const AnalysisRegion widened = cropForAnalysis(source, QRectF(0.1005, 0.1, 0.2, 0.2));
    EXPECT_EQ(widened.image.size(), QSize(201, 160));
    EXPECT_DOUBLE_EQ(widened.rect.x(), 0.1);

    // A crop running past the edge is cut at the edge and reported so.
    const AnalysisRegion edge = cropForAnalysis(source, QRectF(0.9, 0.5, 0.5, 0.5));
    EXPECT_EQ(edge.image.size(), QSize(100, 400));
    EXPECT_EQ(edge.rect, QRectF(0.9, 0.5, 0.1, 0.5));
}

TEST(AnalysisRegion, TooSmallToCutMeansTheWholeImage)
{
    QImage source(100, 100, QImage::Format_RGB32);
    source.fill(Qt::gray);
    const std::optional<QRectF> crops[] = {QRectF(0.3, 0.3, 0.02, 0.5), QRectF(0.3, 0.3, 0.008, 0.5), std::nullopt};
    for (const auto& crop : crops) {
        const AnalysisRegion region = cropForAnalysis(source, crop);
        EXPECT_EQ(region.rect, QRectF(0, 0, 1, 1));
        EXPECT_EQ(region.image.cacheKey(), source.cacheKey());
    }
    // The 2-pixel crop still has a key of its own.
    EXPECT_TRUE(analysisCropKey(QUuid::createUuid(), crops[0]).endsWith(QStringLiteral("|300,300,20,500")));
}

} // namespace

} // namespace StudioValuesTestFile
