// The application icon and the tray artwork made from it.
#include "shell/entry/StatusItemArtwork.h"
#include "shell/entry/StatusItemImage.h"
#include "ui/controls/AppIconImage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ApplicationIconTestFile {

namespace {

QString iconPath() { return QStringLiteral(BRIMORA_SOURCE_DIR "/packaging/brimora.svg"); }

} // namespace

// The tray's artwork is the icon's mark, and the mark is the tray's drawn glyph:
// coverage alike pixel by pixel, but for the antialiased edges.
TEST(ApplicationIcon, TrayArtworkFromTheIconIsTheDrawnGlyph)
{
    const QImage artwork = renderStatusItemArtwork(iconPath(), 36).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(artwork.size(), QSize(36, 36));
    const QImage glyph = drawStatusItemGlyph(false).convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    long total = 0;
    int inked = 0;
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < 36; ++x) {
            const QRgb ours = artwork.pixel(x, y);
            const int difference = std::abs(qAlpha(ours) - qAlpha(glyph.pixel(x, y)));
            worst = std::max(worst, difference);
            total += difference;
            if (qAlpha(ours) > 0) {
                ++inked;
                EXPECT_EQ(qRed(ours) | qGreen(ours) | qBlue(ours), 0) << "black ink at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(inked, 300);
    EXPECT_LT(double(total) / (36 * 36), 3.0) << "the mark is not where the glyph is";
    EXPECT_LT(worst, 128);

    // The small size is the same mark, not an empty square.
    const QImage small = renderStatusItemArtwork(iconPath(), 18);
    ASSERT_EQ(small.size(), QSize(18, 18));
    EXPECT_EQ(qAlpha(small.pixel(3, 9)), 255);  // ring, left
    EXPECT_EQ(qAlpha(small.pixel(8, 9)), 0);    // its hole
}

TEST(ApplicationIcon, DrawsTheTileAndTheMarkAtEverySize)
{
    const QIcon icon = applicationIcon(iconPath());
    ASSERT_FALSE(icon.isNull());
    for (const int side : {16, 48, 256}) {
        SCOPED_TRACE(side);
        const QImage image = icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(side, side));
        const auto at = [&](double x, double y) { return image.pixelColor(int(x * side), int(y * side)); };
        EXPECT_EQ(at(0.01, 0.01).alpha(), 0) << "the corner outside the tile";
        const QColor tile = at(0.5, 0.85);
        EXPECT_EQ(tile.alpha(), 255);
        EXPECT_GT(tile.blue(), tile.red() + 80) << "a blue tile";
        const QColor ring = at(0.2824, 0.5219); // the middle of the ring's left side
        EXPECT_EQ(ring.alpha(), 255);
        EXPECT_GT(ring.lightness(), 240) << "a white mark";
    }
}

TEST(ApplicationIcon, AMissingOrForeignFileGivesNothing)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.svg"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\"><rect width=\"8\" height=\"8\"/></svg>");
    file.close();
    EXPECT_TRUE(renderStatusItemArtwork(plain, 36).isNull());
    EXPECT_FALSE(applicationIcon(plain).isNull());
    EXPECT_TRUE(renderStatusItemArtwork(dir.filePath(QStringLiteral("missing.svg")), 36).isNull());
    EXPECT_TRUE(applicationIcon(dir.filePath(QStringLiteral("missing.svg"))).isNull());
}

} // namespace ApplicationIconTestFile
