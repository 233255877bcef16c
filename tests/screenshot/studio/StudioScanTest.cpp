// The automatic scan of the Studio image, with the analyzer's calls counted.
#include "StudioFixture.h"

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioScanTestFile {

namespace {

using StudioScan = StudioFixture;

const QString key = ScreenshotStudioStore::autoSmartScanKey;
constexpr int delay = ScreenshotStudioStore::smartAnalysisDelayMs;

// Black words on white at `at`, large enough for the recognizer.
QImage textImage(QSize size, QPoint at, const QString& text = QStringLiteral("Invoice total 4521"))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(36);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(at, text);
    return image;
}

TEST_F(StudioScan, ANewImageIsScannedOnceAfterTheDelayUnlessSwitchedOff)
{
    ScreenshotStudioStore& studio = makeStore();
    EXPECT_TRUE(studio.autoSmartScanEnabled());
    EXPECT_FALSE(settings.contains(key));

    studio.loadImage(textImage({600, 200}, {30, 100}), QStringLiteral("600×200"));
    advance(delay - 1);
    EXPECT_TRUE(analyzer.smart().isEmpty());
    advance(1);
    EXPECT_EQ(analyzer.smart(), QList<QSize>{QSize(600, 200)});
    ASSERT_TRUE(waitUntil([&] { return !studio.results().lastAnalyzedCropKey().isEmpty(); }, 120000));
    EXPECT_EQ(studio.results().lastAnalyzedCropKey(),
              studio.sourceImageID().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("|full"));
    ASSERT_FALSE(studio.results().recognizedLines().empty());
    EXPECT_TRUE(studio.results().extractedText().contains(QStringLiteral("4521")));
    advance(10 * delay);
    settle();
    EXPECT_EQ(analyzer.smart().size(), 1);
    EXPECT_FALSE(settings.contains(key));

    // Stored false: nothing is analysed, the lists stay empty.
    settings.setBool(key, false);
    ScreenshotStudioStore& off = makeStore();
    EXPECT_FALSE(off.autoSmartScanEnabled());
    off.loadImage(textImage({600, 200}, {30, 100}), QStringLiteral("600×200"));
    advance(10 * delay);
    settle();
    EXPECT_EQ(analyzer.smart().size(), 1);
    EXPECT_TRUE(off.results().recognizedLines().empty());
    EXPECT_TRUE(off.results().lastAnalyzedCropKey().isEmpty());
}

TEST_F(StudioScan, OnlyTheLatestImageIsScanned)
{
    ScreenshotStudioStore& studio = makeStore();
    studio.loadImage(textImage({300, 100}, {10, 60}), QStringLiteral("first"));
    advance(delay / 2);
    studio.loadImage(textImage({640, 160}, {20, 90}), QStringLiteral("second"));
    advance(delay);
    EXPECT_EQ(analyzer.smart(), QList<QSize>{QSize(640, 160)});

    // A result that arrives after its image was replaced is dropped.
    studio.loadImage(textImage({500, 120}, {10, 80}), QStringLiteral("third"));
    settle();
    EXPECT_TRUE(studio.results().recognizedLines().empty());
    EXPECT_TRUE(studio.results().lastAnalyzedCropKey().isEmpty());
}

TEST_F(StudioScan, SwitchingOnScansOnlyARegionNotYetScanned)
{
    ScreenshotStudioStore& studio = makeStore();
    // The words lie inside the crop set below (250…750 × 200…600).
    studio.loadImage(textImage({1000, 800}, {300, 420}), QStringLiteral("1000×800"));
    advance(delay);
    ASSERT_TRUE(waitUntil([&] { return !studio.results().lastAnalyzedCropKey().isEmpty(); }, 120000));

    studio.setAutoSmartScanEnabled(false);
    EXPECT_FALSE(settings.boolValue(key, true));
    studio.setAutoSmartScanEnabled(true);
    EXPECT_TRUE(settings.boolValue(key, false));
    advance(10 * delay);
    settle();
    EXPECT_EQ(analyzer.smart().size(), 1);

    // A crop alone starts nothing; the next switch-on scans the cut and maps it back.
    ScreenshotDocument cropped = studio.history().document();
    cropped.cropRect = QRectF(0.25, 0.25, 0.5, 0.5);
    studio.history().pushUndoSnapshot();
    studio.history().setDocument(cropped);
    advance(10 * delay);
    EXPECT_EQ(analyzer.smart().size(), 1);
    studio.setAutoSmartScanEnabled(false);
    studio.setAutoSmartScanEnabled(true);
    advance(delay);
    EXPECT_EQ(analyzer.smart(), (QList<QSize>{QSize(1000, 800), QSize(500, 400)}));
    ASSERT_TRUE(waitUntil(
        [&] { return studio.results().lastAnalyzedCropKey().endsWith(QStringLiteral("|250,250,500,500")); }, 120000));
    ASSERT_FALSE(studio.results().recognizedLines().empty());
    for (const RecognizedTextLine& line : studio.results().recognizedLines()) {
        EXPECT_TRUE(QRectF(0.25, 0.25, 0.5, 0.5).contains(line.normRect)) << line.text.toStdString();
        // Painted with its baseline at y 420 of 800: the line sits around 0.5.
        EXPECT_NEAR(line.normRect.center().y(), 405.0 / 800, 0.03);
    }
}

} // namespace

} // namespace StudioScanTestFile
