// The tray icon's image: the drawn glyph in both variants, and artwork found
// in a resource folder.
#include "shell/entry/StatusItemImage.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StatusItemImageTestFile {

namespace {

// Glyph coordinates are measured from the bottom left; images count from the top.
QPoint pixelAt(double x, double yFromBottom) { return QPoint(int(x), int(36 - yFromBottom)); }

} // namespace

TEST(StatusItemImage, DrawnGlyphHasARingAndASparkleCutIntoItInBothVariants)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark panel" : "light panel");
        const QImage glyph = drawStatusItemGlyph(dark);
        ASSERT_EQ(glyph.size(), QSize(36, 36));
        EXPECT_EQ(glyph.deviceIndependentSize(), QSizeF(18, 18));
        const auto alpha = [&](QPoint p) { return qAlpha(glyph.pixel(p)); };

        // Ink: the sparkle's centre at the upper right, and the ring on its far side.
        const QColor sparkle = glyph.pixelColor(pixelAt(25.92, 25.92));
        EXPECT_EQ(sparkle.alpha(), 255);
        EXPECT_EQ(sparkle.lightness() > 200, dark);
        EXPECT_EQ(alpha(pixelAt(7.0, 16.92)), 255);  // ring, left
        EXPECT_EQ(alpha(pixelAt(16.56, 7.0)), 255);  // ring, bottom
        EXPECT_EQ(glyph.pixelColor(pixelAt(7.0, 16.92)).rgb(), sparkle.rgb());
        // Empty: the ring's hole, a corner and the sparkle's far tip beyond the ring.
        EXPECT_EQ(alpha(pixelAt(16.56, 16.92)), 0);
        EXPECT_EQ(alpha(QPoint(0, 0)), 0);

        // From the sparkle's centre towards the ring's centre: sparkle ink, then
        // the transparent cut, then ring ink again.
        int seenSparkle = 0, lowest = 255, ringAfterCut = 0;
        bool inCut = false;
        for (double t = 0.0; t <= 1.0; t += 0.02) {
            const QPoint p = pixelAt(25.92 + (16.56 - 25.92) * t, 25.92 + (16.92 - 25.92) * t);
            const int a = alpha(p);
            if (!inCut && a == 255) {
                seenSparkle = 1;
            } else if (seenSparkle && a < 255 && !ringAfterCut) {
                inCut = true;
                lowest = std::min(lowest, a);
            } else if (inCut && a == 255) {
                ringAfterCut = 1;
            }
        }
        EXPECT_TRUE(seenSparkle && inCut && ringAfterCut);
        EXPECT_LT(lowest, 128) << "no cut between the sparkle and the ring";
    }
}

TEST(StatusItemImage, ArtworkInTheResourceFolderIsUsedInkedForThePanel)
{
    const auto writeArtwork = [](const QString& path, int pixels) {
        QImage image(pixels, pixels, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.fillRect(QRect(0, 0, pixels / 2, pixels), QColor(0, 0, 0, 200));
        painter.end();
        ASSERT_TRUE(image.save(path));
    };
    struct Case {
        const char* what;
        bool twoX;
        bool oneX;
        bool brokenTwoX;
        QList<int> widths; // of the images used, in order; 36 is the drawn glyph when alone
    };
    const QList<Case> cases{
        {"both", true, true, false, {36, 18}},
        {"only the 1x", false, true, false, {18}},
        {"a broken @2x beside the 1x", false, true, true, {18}},
        {"none", false, false, false, {36}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        if (c.twoX)
            writeArtwork(folder.filePath(QStringLiteral("MenuBarIconTemplate@2x.png")), 36);
        if (c.brokenTwoX) {
            QFile broken(folder.filePath(QStringLiteral("MenuBarIconTemplate@2x.png")));
            ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
            broken.write("\x89PNG not really");
        }
        if (c.oneX)
            writeArtwork(folder.filePath(QStringLiteral("MenuBarIconTemplate.png")), 18);

        for (const bool dark : {false, true}) {
            const QList<QImage> images = statusItemImageRepresentations(dark, folder.path());
            QList<int> widths;
            for (const QImage& image : images) {
                widths << image.width();
                EXPECT_EQ(image.deviceIndependentSize(), QSizeF(18, 18));
            }
            EXPECT_EQ(widths, c.widths);
            if (c.oneX || c.twoX) {
                // The artwork's coverage, in the panel's ink.
                const QColor left = images.first().pixelColor(2, 2);
                EXPECT_EQ(left.alpha(), 200);
                EXPECT_EQ(left.lightness() > 200, dark);
                EXPECT_EQ(images.first().pixelColor(images.first().width() - 2, 2).alpha(), 0);
            }
            EXPECT_FALSE(makeStatusItemTemplateImage(dark, folder.path()).isNull());
        }
    }
}

} // namespace StatusItemImageTestFile
