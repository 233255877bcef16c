// The symbol table: every symbol has a bundled drawing that takes the colour it is painted in.
#include "ui/icons/StudioIcons.h"

#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioIconsTestFile {

namespace {

struct Coverage {
    int opaque = 0;
    bool onlyTint = true;
};

Coverage coverage(const QImage& image, const QColor& tint)
{
    Coverage c;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor px = image.pixelColor(x, y);
            if (px.alpha() < 200)
                continue;
            ++c.opaque;
            if (std::abs(px.red() - tint.red()) > 2 || std::abs(px.green() - tint.green()) > 2
                || std::abs(px.blue() - tint.blue()) > 2)
                c.onlyTint = false;
        }
    return c;
}

} // namespace

TEST(StudioIcons, EverySymbolHasABundledDrawingInTheAskedColour)
{
    const QColor tint(220, 62, 86);
    QSet<QString> seen;
    ASSERT_GE(StudioIcons::table().size(), 20);
    for (const StudioIcons::Entry& e : StudioIcons::table()) {
        EXPECT_FALSE(seen.contains(e.symbol)) << e.symbol.toStdString();
        seen.insert(e.symbol);
        EXPECT_TRUE(e.themeName.endsWith(QLatin1String("-symbolic"))) << e.symbol.toStdString();
        const QImage image = StudioIcons::image(e.symbol, 48, tint, false);
        ASSERT_FALSE(image.isNull()) << e.symbol.toStdString();
        const Coverage c = coverage(image, tint);
        // A recognisable mark: neither a speck nor a filled square.
        EXPECT_GT(c.opaque, 48 * 48 / 20) << e.symbol.toStdString();
        EXPECT_LT(c.opaque, 48 * 48 * 9 / 10) << e.symbol.toStdString();
        EXPECT_TRUE(c.onlyTint) << e.symbol.toStdString();
    }
}

TEST(StudioIcons, CutOutsStayTransparentAndUnknownSymbolsDrawNothing)
{
    // The cross of a filled circle with a cross is a hole, its rim is ink.
    const QImage circle = StudioIcons::image(QStringLiteral("xmark.circle.fill"), 48, Qt::black, false);
    EXPECT_EQ(circle.pixelColor(24, 24).alpha(), 0);
    EXPECT_GT(circle.pixelColor(24, 4).alpha(), 200);
    const QImage warning = StudioIcons::image(QStringLiteral("exclamationmark.triangle.fill"), 48, Qt::black, false);
    EXPECT_EQ(warning.pixelColor(24, 22).alpha(), 0);
    EXPECT_GT(warning.pixelColor(10, 38).alpha(), 200);

    EXPECT_TRUE(StudioIcons::image(QStringLiteral("no.such.symbol"), 48, Qt::black).isNull());
    EXPECT_FALSE(StudioIcons::entry(QStringLiteral("no.such.symbol")).has_value());
    EXPECT_TRUE(StudioIcons::image(QStringLiteral("xmark"), 0, Qt::black).isNull());
}

// The purge lets the drawn images go; the next ask draws the same pixels again.
TEST(StudioIcons, ReleasedImagesAreDrawnAgainTheSame)
{
    const QColor tint(40, 120, 220, 200);
    const QImage first = StudioIcons::image(QStringLiteral("xmark.circle.fill"), 40, tint, false);
    ASSERT_FALSE(first.isNull());
    ASSERT_GE(StudioIcons::cachedImageCount(), 1);

    StudioIcons::releaseCachedImages();
    EXPECT_EQ(StudioIcons::cachedImageCount(), 0);

    const QImage again = StudioIcons::image(QStringLiteral("xmark.circle.fill"), 40, tint, false);
    EXPECT_EQ(StudioIcons::cachedImageCount(), 1);
    ASSERT_EQ(again.size(), first.size());
    EXPECT_EQ(again.pixelColor(20, 20).alpha(), 0) << "the cut-out stays clear";
    EXPECT_EQ(again, first) << "colour and alpha alike";
}

} // namespace StudioIconsTestFile
