// Caption and key-cap images: their size rules, placement, caching, colours and
// the refusal of absurd sizes; review pictures go to <build dir>/review/video/.
#include "video/engine/CompositeCache.h"
#include "video/engine/OverlayImages.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace OverlayImagesTestFile {

namespace {

using Theme = KeycapOverlayStyle::Theme;

// Each call makes a fresh id, so a test that wants the same cue twice has to keep the object, as
// the caching test does with hello.
CaptionCue cue(const QString& text)
{
    return CaptionCue{QUuid::createUuid(), 1, 3, text};
}

// Rows and columns holding a pixel brighter than threshold.
QRect brightArea(const QImage& image, int threshold = 160)
{
    // Starts as a null rectangle, which takes on the first pixel united with it and then grows to
    // the bounding box: pixels (2, 3) and (5, 7) give left 2, top 3, 4 wide, 5 high. It stays
    // empty when nothing is brighter.
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > threshold)
                area |= QRect(x, y, 1, 1);
    return area;
}

// Channels are fractions of one, so 0.02 allows about 5 steps of 255. Alpha is not compared, and a
// miss does not stop the test, so where has to name the spot.
void expectColor(const QImage& image, QPoint at, const QColor& expected, const char* where)
{
    const QColor pixel = image.pixelColor(at);
    EXPECT_NEAR(pixel.redF(), expected.redF(), 0.02) << where;
    EXPECT_NEAR(pixel.greenF(), expected.greenF(), 0.02) << where;
    EXPECT_NEAR(pixel.blueF(), expected.blueF(), 0.02) << where;
}

QString reviewFolder()
{
    const QString folder =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../review/video")).absolutePath();
    QDir().mkpath(folder);
    return folder;
}

// The placed image drawn on a grey canvas of the given size (bottom-left extents).
QImage onCanvas(const PlacedImage& placed, QSize canvas)
{
    QImage out(canvas, QImage::Format_ARGB32_Premultiplied);
    out.fill(QColor(96, 112, 140));
    QPainter painter(&out);
    // The extent counts y upwards from the canvas bottom, the painter downwards from the top.
    // QRectF::bottom() is y + height, here the upper edge: an image 50 high at y 46.8 on a 720
    // canvas is drawn from 720 - 96.8 = 623.2 down.
    painter.drawImage(QPointF(placed.extent.x(), canvas.height() - placed.extent.bottom()), placed.image);
    return out;
}

TEST(CaptionImage, SizeRulesFollowTheCanvasHeight)
{
    // Side padding is 18 here and 18 × 0.75 = 13.5 on the 360-pixel canvas below, where plain
    // scaling by height would give 9. The origin, 46.8, is 6.5 percent of 720.
    const std::optional<CaptionLayout> hd = captionLayout(QStringLiteral("H"), 1280, 720, 28);
    ASSERT_TRUE(hd);
    EXPECT_DOUBLE_EQ(hd->fontPixelSize, 21);
    EXPECT_DOUBLE_EQ(hd->paddingX, 18);
    EXPECT_DOUBLE_EQ(hd->paddingY, 9);
    EXPECT_DOUBLE_EQ(hd->origin.y(), 46.8);
    EXPECT_DOUBLE_EQ(hd->origin.x(), (1280 - hd->boxSize.width()) / 2.0);
    EXPECT_EQ(hd->boxSize.width(), int(std::ceil(36 + hd->textSize.width())));

    const std::optional<CaptionLayout> small = captionLayout(QStringLiteral("H"), 640, 360, 28);
    ASSERT_TRUE(small);
    EXPECT_DOUBLE_EQ(small->fontPixelSize, 15.75) << "the unit stays at 0.75, not 0.5";
    EXPECT_DOUBLE_EQ(small->paddingX, 13.5);

    // The text is drawn at 21 canvas pixels: a capital H stands about 0.73 em.
    const std::optional<PlacedImage> image = renderCaptionImage(QStringLiteral("H"), 1280, 720, 28, 0.72);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->extent, QRectF(hd->origin, QSizeF(hd->boxSize)));
    const QRect glyph = brightArea(image->image);
    // 0.73 × 21 is 15.33, so 14 to 16 rows pass. The brightness threshold leaves out the dark box,
    // so only the letter is measured.
    EXPECT_NEAR(glyph.height(), 0.73 * 21, 1.5);
    EXPECT_GE(glyph.left(), 18) << "the side padding is clear";
    EXPECT_LE(glyph.right(), image->image.width() - 18);
    // Column 3 lies inside the 18-pixel padding, where no letter covers the box. 0.72 × 255 is
    // 183.6, so alpha 183 or 184 passes.
    EXPECT_NEAR(qAlpha(image->image.pixel(3, image->image.height() / 2)), 0.72 * 255, 1) << "the box";

    // Each row spoils one argument. NaN needs its own row because it compares false with every
    // number, so a plain test for zero or less would let it through.
    for (const auto& [width, height, fontSize] : {std::tuple{0.0, 720.0, 28.0}, std::tuple{1280.0, double(NAN), 28.0},
                                                  std::tuple{1280.0, 720.0, 0.0}})
        EXPECT_FALSE(captionLayout(QStringLiteral("H"), width, height, fontSize)) << width << " " << fontSize;
}

TEST(CaptionImage, LongTextWrapsAndTallTextKeepsTheMargin)
{
    const QString sentence = QStringLiteral("Open the settings and turn on the option that keeps every window in place ");
    const std::optional<CaptionLayout> wrapped = captionLayout(sentence.repeated(2), 640, 360, 28);
    ASSERT_TRUE(wrapped);
    EXPECT_GE(wrapped->fittingLines, 2);
    EXPECT_LE(wrapped->textSize.width(), std::ceil(0.82 * 640));

    // Far more lines than max(0.45 H, 320) holds on a 180-pixel canvas: the box
    // outgrows the canvas and sits at the margin of 12 above the bottom.
    const QString tall = QStringLiteral("line\n").repeated(60).trimmed();
    // Trimming took off the last line break, so the text has exactly 60 lines and fittingLines
    // below 60 means some were left out. The height limit is max(81, 320) = 320, taller than the
    // canvas itself.
    const std::optional<CaptionLayout> layout = captionLayout(tall, 320, 180, 28);
    ASSERT_TRUE(layout);
    EXPECT_LT(layout->fittingLines, 60);
    EXPECT_LE(layout->textSize.height(), 320);
    EXPECT_GT(layout->boxSize.height(), 180);
    // With y at 12 and a box over 180 high, the surplus runs off the top of the canvas and the
    // lower edge stays in view.
    EXPECT_DOUBLE_EQ(layout->origin.y(), 12);
}

TEST(CaptionImage, DrawnOncePerCueStyleAndCanvas)
{
    StaticCompositeCache& cache = StaticCompositeCache::shared();
    // The cache is shared by the whole process, so entries from earlier tests would spoil the
    // counts below. Emptying it again at the end keeps this test's images out of later ones.
    cache.removeAll();
    VideoCaptionStyle style;
    EXPECT_FALSE(captionOverlayImage(cue(QStringLiteral("  \n \n  ")), style, 1280, 720));
    EXPECT_EQ(cache.counts().captions, 0) << "blank text caches nothing";
    style.burnIn = false;
    EXPECT_FALSE(captionOverlayImage(cue(QStringLiteral("Hello")), style, 1280, 720));
    style.burnIn = true;

    CaptionCue hello = cue(QStringLiteral("  Hello there \n"));
    const std::optional<PlacedImage> first = captionOverlayImage(hello, style, 1280, 720);
    ASSERT_TRUE(first);
    const std::optional<PlacedImage> again = captionOverlayImage(hello, style, 1280.2, 719.8);
    ASSERT_TRUE(again);
    // Copies of a QImage share their cacheKey, while an image painted anew gets another even when
    // its pixels are equal. Equal keys therefore show reuse, which comparing pixels could not.
    EXPECT_EQ(again->image.cacheKey(), first->image.cacheKey()) << "the same whole-pixel canvas";
    EXPECT_EQ(cache.counts().captions, 1);

    hello.text = QStringLiteral("Hello there!");
    captionOverlayImage(hello, style, 1280, 720);
    style.backgroundOpacity = 0.3;
    const std::optional<PlacedImage> lighter = captionOverlayImage(hello, style, 1280, 720);
    ASSERT_TRUE(lighter);
    EXPECT_EQ(cache.counts().captions, 3) << "a changed text and a changed style are drawn anew";
    // 0.3 × 255 is 76.5, so alpha 76 or 77 shows that the new opacity reached the drawing and not
    // only the key.
    EXPECT_NEAR(qAlpha(lighter->image.pixel(3, lighter->image.height() / 2)), 0.3 * 255, 1);
    cache.removeAll();
}

TEST(KeycapImage, StripSizeThemesAndCache)
{
    StaticCompositeCache& cache = StaticCompositeCache::shared();
    cache.removeAll();
    const std::optional<PlacedImage> one = renderKeycapStrip({QStringLiteral("K")}, Theme::dark, 720, 1, 1280);
    ASSERT_TRUE(one);
    EXPECT_GE(one->image.width(), 50) << "a 30-pixel key and 10 either side";
    EXPECT_EQ(one->image.height(), 54) << "ceil(30 + 3.5 + 20)";
    EXPECT_EQ(one->extent, QRectF(0, 0, one->image.width(), 54));

    // Base, face and its gradient per theme; rows run down, the base shows in the
    // 3.5 pixels under the face (rows 40 … 43 of 54).
    const QStringList keys{QStringLiteral("Ctrl"), QStringLiteral("Shift"), QStringLiteral("K")};
    for (const Theme theme : {Theme::dark, Theme::light}) {
        const std::optional<PlacedImage> strip = renderKeycapStrip(keys, theme, 720, 1, 1280);
        ASSERT_TRUE(strip);
        const bool dark = theme == Theme::dark;
        const QColor base = dark ? QColor::fromRgbF(0.07f, 0.08f, 0.11f) : QColor::fromRgbF(0.72f, 0.74f, 0.79f);
        expectColor(strip->image, {30, 42}, base, "base under the face");
        // The face fills rows 10 to 39, so rows 12 and 38 are not quite its ends. These are the
        // colours the gradient has there, and they move if a theme's colours or the key height
        // change.
        const QColor faceLow = dark ? QColor::fromRgbF(0.145f, 0.156f, 0.197f) : QColor::fromRgbF(0.904f, 0.913f, 0.943f);
        const QColor faceHigh = dark ? QColor::fromRgbF(0.215f, 0.234f, 0.283f) : QColor::fromRgbF(0.984f, 0.985f, 0.996f);
        expectColor(strip->image, {30, 38}, faceLow, "face near its bottom edge");
        expectColor(strip->image, {30, 12}, faceHigh, "face near its top edge");
        // Labels: light on the dark keys, dark on the light ones.
        const QImage face = strip->image.copy(0, 10, strip->image.width(), 25);
        // The copy covers rows 10 to 34, which leaves out the base. On light keys alpha is tested
        // as well, because a fully transparent black pixel has grey 0 and would count as dark ink.
        int labelPixels = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                labelPixels += dark ? qGray(face.pixel(x, y)) > 200 : (qAlpha(face.pixel(x, y)) > 200 && qGray(face.pixel(x, y)) < 60);
        EXPECT_GT(labelPixels, 60) << (dark ? "dark" : "light");
        strip->image.save(reviewFolder() + (dark ? QStringLiteral("/keycaps-dark.png")
                                                 : QStringLiteral("/keycaps-light.png")));
    }

    KeycapOverlayStyle style;
    EXPECT_FALSE(keycapOverlayImage({}, style, 1280, 720));
    style.isEnabled = false;
    EXPECT_FALSE(keycapOverlayImage(keys, style, 1280, 720));
    style.isEnabled = true;
    const std::optional<PlacedImage> cached = keycapOverlayImage(keys, style, 1280, 720);
    ASSERT_TRUE(cached);
    EXPECT_EQ(keycapOverlayImage(keys, style, 1280, 720)->image.cacheKey(), cached->image.cacheKey());
    style.position = KeycapOverlayStyle::Position::topCenter;
    keycapOverlayImage(keys, style, 1280, 720);
    // One entry for the first style and one for the strip moved to the top. The strips drawn
    // directly with renderKeycapStrip, the empty key list and the disabled style have added none.
    EXPECT_EQ(cache.counts().keycaps, 2) << "the whole style is in the key";
    cache.removeAll();
}

TEST(KeycapImage, AbsurdSizesAreRefusedBeforeDrawing)
{
    StaticCompositeCache& cache = StaticCompositeCache::shared();
    cache.removeAll();
    KeycapOverlayStyle style;
    const QStringList keys{QStringLiteral("Ctrl"), QStringLiteral("K")};
    for (const double scale : {1e6, 60.0, 0.0, -1.0, double(NAN), double(INFINITY)}) {
        style.scale = scale;
        EXPECT_FALSE(keycapOverlayImage(keys, style, 1280, 720)) << "scale " << scale;
    }
    EXPECT_EQ(cache.counts().keycaps, 0) << "a failed drawing is not cached";

    // Width can run away through the number of keys or through one long label, so both are tried
    // at an ordinary scale of 1.
    EXPECT_FALSE(renderKeycapStrip(QStringList(100000, QStringLiteral("A")), Theme::dark, 720, 1, 1280));
    EXPECT_FALSE(renderKeycapStrip({QStringLiteral("W").repeated(2000)}, Theme::dark, 720, 1, 1280))
        << "one label far wider than four canvases";

    // On a narrow 9:16 canvas a long shortcut is wider than the canvas but drawn.
    const QStringList longShortcut{QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("Shift"),
                                   QStringLiteral("Super"), QStringLiteral("Backspace"), QStringLiteral("Enter")};
    const std::optional<PlacedImage> wide = renderKeycapStrip(longShortcut, Theme::light, 640, 1.4, 360);
    ASSERT_TRUE(wide);
    EXPECT_GT(wide->image.width(), 360);
    cache.removeAll();
}

TEST(OverlayReview, WritesCaptionsForReview)
{
    const std::optional<PlacedImage> caption = renderCaptionImage(
        QStringLiteral("Press Ctrl+Shift+K to open the command list,\nthen type the tool's name"), 1280, 720, 28, 0.72);
    ASSERT_TRUE(caption);
    EXPECT_TRUE(onCanvas(*caption, {1280, 720}).save(reviewFolder() + QStringLiteral("/caption-two-lines.png")));
    // The keys start at 10, 47, 84 and 121. Dark faces stay far below grey 200, so a brighter
    // pixel in a slice comes from its label, and an empty result means the symbol was not drawn.
    const std::optional<PlacedImage> glyphs =
        renderKeycapStrip({QStringLiteral("⌘"), QStringLiteral("⌥"), QStringLiteral("⇧"), QStringLiteral("⌃")},
                          Theme::dark, 720, 1, 1280);
    ASSERT_TRUE(glyphs);
    // One-glyph keys are 30 wide, 7 apart, after the 10-pixel padding.
    for (int key = 0; key < 4; ++key)
        EXPECT_FALSE(brightArea(glyphs->image.copy(10 + key * 37, 0, 30, 54), 200).isEmpty()) << "key " << key;
    EXPECT_TRUE(glyphs->image.save(reviewFolder() + QStringLiteral("/keycaps-mac-glyphs.png")));
}

} // namespace

} // namespace OverlayImagesTestFile
