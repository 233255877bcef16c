// The edited video's canvas: its size and the recording's place for the worked
// layouts and the scaling edges, the camera square, the corner masks and the
// cached background and pointer.
#include "video/engine/CanvasLayout.h"
#include "video/engine/CompositeCache.h"
#include "video/engine/SceneArtwork.h"

#include <gtest/gtest.h>

#include <limits>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace CanvasLayoutTestFile {

namespace {

using Aspect = ScreenshotStyle::AspectRatioPreset;

// Runs the canvas arithmetic on worked numbers: canvasLayout turns a style, a source size and
// optional caps into a canvas and the recording's rectangle, and other tests feed such a rectangle
// on to the corner radius, the mask and the background. Rectangles count from the bottom-left,
// images from the top, so rows are flipped between them. Backgrounds and pointer sprites live in
// StaticCompositeCache::shared(), which outlasts a test; the tests that count entries therefore
// empty it first.
VideoBackgroundStyle padded(double padding, Aspect aspect)
{
    VideoBackgroundStyle style;
    style.padding = padding;
    style.aspect = aspect;
    return style;
}

// The padding of 40 is set all the same, so every test with this style also shows that a plain
// fill ignores it.
VideoBackgroundStyle plainFill()
{
    VideoBackgroundStyle style = padded(40, Aspect::automatic);
    style.fill = ScreenshotStyle::Fill::plain();
    return style;
}

void expectRect(const QRectF& actual, const QRectF& expected, double tolerance, const std::string& where)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << where;
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << where;
    EXPECT_NEAR(actual.width(), expected.width(), tolerance) << where;
    EXPECT_NEAR(actual.height(), expected.height(), tolerance) << where;
}

TEST(VideoCanvasLayout, WorkedLayouts)
{
    // A cap left empty does not mean unlimited: the 9:16 and 4K rows come out at a height of 2160.
    struct Case {
        const char* name;
        VideoBackgroundStyle style;
        QSizeF source;
        std::optional<double> maxHeight, maxWidth;
        QSize canvas;
        QRectF video;
    };
    // The 16:9 row: 1080 + 2 × 40 = 1160 high, 1160 × 16 / 9 = 2062 wide, leaving 71 on each side.
    // The 9:16 row: 2000 wide asks for 3555.6 high, so the 2160 cap scales everything by 0.6075;
    // 1215 becomes 1214, the padding 24.3, and the recording fits the 1214 − 48.6 = 1165.4 left.
    // With both caps the tighter one wins: 720 / 1536 is less than 480 / 996.
    const Case cases[] = {
        {"plain", plainFill(), {1920, 1080}, {}, {}, {1920, 1080}, {0, 0, 1920, 1080}},
        {"16:9", padded(40, Aspect::r16x9), {1920, 1080}, {}, {}, {2062, 1160}, {71, 40, 1920, 1080}},
        {"16:9 capped", padded(40, Aspect::r16x9), {1920, 1080}, 720, {}, {1280, 720},
         {44.14, 24.83, 1191.72, 670.34}},
        {"9:16, 1215 wide made even", padded(40, Aspect::r9x16), {1920, 1080}, {}, {}, {1214, 2160},
         {24.3, 752.23, 1165.4, 655.54}},
        {"4K", padded(20, Aspect::automatic), {3840, 2160}, {}, {}, {3808, 2160}, {19.64, 20.05, 3768.73, 2119.91}},
        {"both caps", padded(48, Aspect::automatic), {1440, 900}, 480, 720, {720, 466}, {23.2, 22.5, 673.6, 421.0}},
        {"square", padded(0, Aspect::r1x1), {2880, 1800}, 1080, {}, {1080, 1080}, {0, 202.5, 1080, 675}},
    };
    for (const Case& c : cases) {
        const CanvasLayout layout = canvasLayout(c.style, c.source, c.maxHeight, c.maxWidth);
        EXPECT_EQ(layout.canvasSize, c.canvas) << c.name;
        expectRect(layout.videoRect, c.video, 0.01, c.name);
    }
}

TEST(VideoCanvasLayout, ScalesOnlyDownAndOnlyPastTheCap)
{
    // Padding 40 on each side: 2080 + 80 is exactly the 2160 cap.
    const CanvasLayout atCap = canvasLayout(padded(40, Aspect::automatic), {1920, 2080});
    EXPECT_EQ(atCap.canvasSize, QSize(2000, 2160));
    EXPECT_EQ(atCap.videoRect.size(), QSizeF(1920, 2080));

    const CanvasLayout past = canvasLayout(padded(40, Aspect::automatic), {1921, 2081});
    EXPECT_EQ(past.canvasSize.height(), 2160);
    EXPECT_LT(past.videoRect.height(), 2081) << "2161 is scaled";

    // Both pairs of caps lie above 640 × 360; room to spare must not enlarge the recording.
    for (const auto& [maxHeight, maxWidth] : {std::pair{720.0, 1280.0}, std::pair{4000.0, 8000.0}}) {
        const CanvasLayout small = canvasLayout(plainFill(), {640, 360}, maxHeight, maxWidth);
        EXPECT_EQ(small.canvasSize, QSize(640, 360)) << "cap " << maxHeight;
        EXPECT_EQ(small.videoRect, QRectF(0, 0, 640, 360));
    }
    // A source side under 2 counts as 2; an odd side loses its lowest bit.
    EXPECT_EQ(canvasLayout(plainFill(), {0, 0}).canvasSize, QSize(2, 2));
    EXPECT_EQ(canvasLayout(plainFill(), {1081, 721}).canvasSize, QSize(1080, 720));
}

TEST(VideoCanvasLayout, PlainFillIgnoresPaddingAndCorners)
{
    StaticCompositeCache::shared().removeAll();
    VideoBackgroundStyle style = plainFill();
    style.cornerRadius = 30;
    const CanvasLayout layout = canvasLayout(style, {1280, 720});
    EXPECT_EQ(layout.canvasSize, QSize(1280, 720));
    EXPECT_EQ(screenCornerRadius(style, layout.videoRect, {1280, 720}), 0);
    EXPECT_FALSE(roundedMaskImage(QSizeF(layout.canvasSize), layout.videoRect, 0));

    const QImage background = staticBackgroundImage(style, QSizeF(layout.canvasSize), layout.videoRect, 0);
    ASSERT_EQ(background.size(), QSize(1280, 720));
    for (const QPoint at : {QPoint(0, 0), QPoint(640, 360), QPoint(1279, 719)})
        EXPECT_EQ(background.pixel(at), qRgb(0, 0, 0));
    EXPECT_EQ(StaticCompositeCache::shared().counts().backgrounds, 0) << "black needs no cache";

    // The style's radius is in source pixels, scaled with the recording and by 1.4.
    const VideoBackgroundStyle framed = padded(40, Aspect::r16x9);
    const CanvasLayout capped = canvasLayout(framed, {1920, 1080}, 720);
    // Radius 16 is the style's default, as padded leaves it unset: 16 × 0.6207 × 1.4 is about
    // 13.9.
    EXPECT_NEAR(screenCornerRadius(framed, capped.videoRect, {1920, 1080}), 16 * 1191.72 / 1920 * 1.4, 0.01);
}

TEST(VideoCanvasLayout, RoundedMaskIsWhiteInsideItsCornersRowsTopFirst)
{
    const QSizeF canvas(200, 100);
    const QRectF rect(20, 10, 100, 50); // bottom-left origin: rows 40 … 89 of the image
    // The limit is inclusive: 1 still gives no mask, while 1.01, tried further down, does.
    for (const double radius : {-4.0, 0.0, 1.0})
        EXPECT_FALSE(roundedMaskImage(canvas, rect, radius)) << "radius " << radius;
    EXPECT_FALSE(roundedMaskImage(canvas, QRectF(20, 10, 1, 50), 10)) << "a side of 1";

    const std::optional<QImage> mask = roundedMaskImage(canvas, rect, 20);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->size(), QSize(200, 100));
    EXPECT_EQ(mask->format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(mask->pixel(70, 65), qRgba(255, 255, 255, 255)) << "centre";
    EXPECT_EQ(qAlpha(mask->pixel(70, 20)), 0) << "above the rectangle";
    // With radius 20 this corner's circle is centred on (40, 70); the pixel is about 26 away and
    // so outside, while column 40 is where the straight edge begins.
    EXPECT_EQ(qAlpha(mask->pixel(21, 88)), 0) << "the bottom-left corner is cut";
    EXPECT_EQ(qAlpha(mask->pixel(40, 88)), 255) << "past the corner's curve";
    EXPECT_TRUE(roundedMaskImage(canvas, rect, 1.01)) << "just above 1";

    // A radius beyond half the shorter side gives the stadium, not an error.
    const std::optional<QImage> stadium = roundedMaskImage(canvas, rect, 500);
    ASSERT_TRUE(stadium);
    EXPECT_EQ(qAlpha(stadium->pixel(21, 65)), 255) << "the left end's middle";
    // The radius is held to 25, half of 50. From the end's centre (45, 65) this pixel is about 26
    // away, outside; a 20-pixel corner centred on (40, 60) would have it 19 away, inside.
    EXPECT_EQ(qAlpha(stadium->pixel(26, 46)), 0) << "beside the round end, inside a 20-pixel corner";
}

TEST(VideoCanvasLayout, CameraSquareSitsInItsCorner)
{
    CameraOverlayStyle style;
    style.scale = 0.2;
    struct Case {
        CameraCorner corner;
        QSizeF canvas;
        QRectF expected;
    };
    // Side 0.2 × 1080 = 216 and margin 0.03 × 1080 = 32.4, so a right-hand square starts at 1920 −
    // 216 − 32.4 = 1671.6; the top corners have the larger y, counted from the bottom. At 360 high
    // the margin would be 10.8, and 18 is its floor.
    const Case cases[] = {
        {CameraCorner::bottomRight, {1920, 1080}, {1671.6, 32.4, 216, 216}},
        {CameraCorner::topLeft, {1920, 1080}, {32.4, 831.6, 216, 216}},
        {CameraCorner::topRight, {1920, 1080}, {1671.6, 831.6, 216, 216}},
        {CameraCorner::bottomLeft, {640, 360}, {18, 18, 72, 72}},
    };
    for (const Case& c : cases) {
        style.corner = c.corner;
        expectRect(cameraTargetRect(c.canvas, style), c.expected, 1e-9, toString(c.corner).toStdString());
    }
}

TEST(VideoCanvasLayout, PointerSpriteFollowsTheRecordingHeight)
{
    StaticCompositeCache::shared().removeAll();
    const auto arrowSize = [](int drawn) { return drawDefaultPointerArrow(drawn)->image.size(); };
    const std::optional<CursorSprite> fullHD = cursorSprite(1080, 1);
    ASSERT_TRUE(fullHD);
    EXPECT_EQ(fullHD->image.size(), arrowSize(28));
    const std::optional<CursorSprite> hd = cursorSprite(720, 1);
    ASSERT_TRUE(hd);
    EXPECT_EQ(hd->image.size(), arrowSize(22)) << "18.72 rounds to 19, under the floor";
    EXPECT_NE(arrowSize(22), arrowSize(19));
    EXPECT_EQ(StaticCompositeCache::shared().counts().sprites, 2);
    // 28.08 × 1.01 = 28.36 rounds to 28 again, so the sprite already kept is found and no third
    // one is added.
    cursorSprite(1080, 1.01);
    EXPECT_EQ(StaticCompositeCache::shared().counts().sprites, 2) << "28.36 is the 28 sprite";

    // A hand-edited scale is refused before any bitmap: 4 × the recording is the limit.
    for (const double scale : {1e6, 200.0, std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(cursorSprite(1080, scale)) << scale;
    // The pointer is 0.026 of the height times the scale: 100 × 0.026 × 150 = 390. At 1080 and a
    // scale of 200 it would be 5616, over the limit of 4320.
    EXPECT_TRUE(cursorSprite(100, 150)) << "390 pixels, under 400";
    EXPECT_TRUE(cursorSprite(4, 1)) << "the 22-pixel floor is never refused";
    StaticCompositeCache::shared().removeAll();
}

TEST(VideoCanvasLayout, BackgroundIsSharedToTheHalfPixel)
{
    StaticCompositeCache::shared().removeAll();
    const VideoBackgroundStyle style = padded(40, Aspect::r16x9);
    const CanvasLayout layout = canvasLayout(style, {1920, 1080}, 720);
    const QSizeF canvas(layout.canvasSize);
    const QImage first = staticBackgroundImage(style, canvas, layout.videoRect, 12.3);
    EXPECT_EQ(first.size(), layout.canvasSize);
    // 12.3 and 12.4 both round to 12.5, and moving the rectangle by 0.05 crosses no rounding
    // boundary; equal cache keys mean the same image data, not an equal redraw.
    const QImage again = staticBackgroundImage(style, canvas, layout.videoRect.translated(0.05, 0.05), 12.4);
    EXPECT_EQ(again.cacheKey(), first.cacheKey()) << "the same half pixels";
    EXPECT_EQ(StaticCompositeCache::shared().counts().backgrounds, 1);

    // 13 is a new half-pixel step, so this is drawn afresh and kept as the second entry.
    staticBackgroundImage(style, canvas, layout.videoRect, 13);
    VideoBackgroundStyle shadowless = style;
    shadowless.shadow = 0;
    staticBackgroundImage(shadowless, canvas, layout.videoRect, 12.3);
    EXPECT_EQ(StaticCompositeCache::shared().counts().backgrounds, 2) << "two kept, least recently used out";
    StaticCompositeCache::shared().removeAll();
}

} // namespace

} // namespace CanvasLayoutTestFile
