// The artwork frames are composed from (canvas, shadow, arrow, key-cap labels,
// pointer path) and the scene's image operations, probed pixel by pixel.
#include "video/engine/CompositeCache.h"
#include "video/engine/RenderScene.h"
#include "video/engine/SceneArtwork.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace SceneArtworkTestFile {

namespace {

// Expected channels are fractions from 0 to 1, and the tolerance of 0.012 allows about 3 of 255
// levels for rounding and gradient steps. Alpha gets no tolerance, so a probed pixel must be fully
// opaque.
void expectColor(const QImage& image, int x, int y, double r, double g, double b, const char* where)
{
    const QColor pixel = image.pixelColor(x, y);
    EXPECT_NEAR(pixel.redF(), r, 0.012) << where;
    EXPECT_NEAR(pixel.greenF(), g, 0.012) << where;
    EXPECT_NEAR(pixel.blueF(), b, 0.012) << where;
    EXPECT_EQ(pixel.alpha(), 255) << where;
}

// Everything but the style, the recording's rectangle and the size is fixed, so two canvases of
// one size differ only by what a test changed between the calls.
QImage canvasWith(const VideoBackgroundStyle& style, const QRectF& videoRect, int width = 1280, int height = 720)
{
    return renderBackgroundCanvas(width, height, style, QRectF(0, 0, width, height), videoRect, QSizeF(width, height),
                                  16);
}

// Summed darkening of rows [fromRow, toRow) of a band, shadow against none.
double darkening(const QImage& without, const QImage& with, int fromRow, int toRow, int left, int right)
{
    // Positive when the second image is darker; a pixel it makes lighter subtracts from the sum.
    // Columns are half-open like the rows, and the band must lie inside both images.
    double total = 0;
    for (int y = fromRow; y < toRow; ++y)
        for (int x = left; x < right; ++x)
            total += qGray(without.pixel(x, y)) - qGray(with.pixel(x, y));
    return total;
}

TEST(SceneArtwork, FillsTheCanvas)
{
    VideoBackgroundStyle style;
    style.shadow = 0;
    style.fill = ScreenshotStyle::Fill::gradient(ScreenshotStyle::GradientPreset::midnight);
    const QImage midnight = canvasWith(style, {}, 1920, 1080);
    ASSERT_EQ(midnight.size(), QSize(1920, 1080));
    // Opposite corners pin both the end colours and the direction of the gradient.
    expectColor(midnight, 0, 0, 0.09, 0.11, 0.16, "top left");
    expectColor(midnight, 1919, 1079, 0.20, 0.24, 0.34, "bottom right");

    QTemporaryDir dir;
    // Nothing creates gone.png, so the wallpaper cannot load and the canvas must fall back to an
    // opaque blue instead of staying empty.
    style.fill = ScreenshotStyle::Fill::wallpaper(QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.png"))));
    expectColor(canvasWith(style, {}), 640, 360, 0.15, 0.45, 0.96, "missing wallpaper");
    style.fill = ScreenshotStyle::Fill::solid({1, 0, 0, 1});
    expectColor(canvasWith(style, {}), 3, 700, 1, 0, 0, "solid");
}

TEST(SceneArtwork, ShadowFallsBelowTheRecording)
{
    VideoBackgroundStyle style;
    style.fill = ScreenshotStyle::Fill::solid({1, 1, 1, 1});
    style.shadow = 0;
    // Bottom-left origin: the recording spans rows 620 − 100 … 720 − 100 of the image.
    const QRectF video(140, 100, 1000, 520);
    const QImage plain = canvasWith(style, video);
    style.shadow = 1;
    const QImage shadowed = canvasWith(style, video);
    // Counted from the bottom the recording ends at 100 + 520 = 620, so in image rows its top is
    // 720 − 620 = 100 and its bottom 720 − 100 = 620. The two bands are the 20 rows just outside
    // those edges, and columns 300 to 900 stay well away from its corners at 140 and 1140.
    const double below = darkening(plain, shadowed, 620, 640, 300, 900);
    const double above = darkening(plain, shadowed, 80, 100, 300, 900);
    EXPECT_GT(above, 0);
    EXPECT_GT(below, above * 1.5);
    // The recording's own area is filled black, to be covered by the recording.
    EXPECT_EQ(qGray(shadowed.pixel(640, 360)), 0);

    // A strength of 0.01 and a recording only 4 wide must each give exactly the image drawn with
    // no shadow. The 0.0 case draws the same input twice, which shows that drawing is repeatable.
    for (const auto& [shadow, rect] : {std::pair{0.0, video}, std::pair{0.01, video}, std::pair{1.0, QRectF(140, 100, 4, 520)}}) {
        style.shadow = shadow;
        const QImage drawn = canvasWith(style, rect);
        style.shadow = 0;
        EXPECT_EQ(drawn, canvasWith(style, rect)) << "no shadow for " << shadow << " and width " << rect.width();
    }
}

TEST(SceneArtwork, ArrowIsDrawnAtTheHeightAsked)
{
    // Hotspots count up from the bottom of the bitmap: for height 22 the tip is at 29 of 34, which
    // is 5 rows below the top. The bitmap is larger than the arrow's height because it also holds
    // the margin around it.
    const struct {
        int height, width, bitmapHeight;
        QPointF hotspot;
    } cases[] = {{22, 27, 34, {5, 29}}, {10, 16, 16, {3, 14}}, {19, 23, 29, {4, 25}}};
    for (const auto& c : cases) {
        const std::optional<CursorSprite> sprite = drawDefaultPointerArrow(c.height);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->image.size(), QSize(c.width, c.bitmapHeight)) << c.height;
        EXPECT_EQ(sprite->hotspotInImage, c.hotspot) << c.height;
    }
    // Opaque and dark inside, an opaque white rim, transparent far from the outline.
    // At height 57 a unit is 3 pixels; the left edge runs straight down from the tip.
    const CursorSprite arrow = *drawDefaultPointerArrow(57);
    // Image rows count down from the top, so the hotspot's height has to be flipped before it can
    // address pixels.
    const int tipRow = arrow.image.height() - int(arrow.hotspotInImage.y());
    const int tipColumn = int(arrow.hotspotInImage.x());
    // At 3 pixels a unit this is 2 units right of the tip and 8 units below it.
    const QRgb inside = arrow.image.pixel(tipColumn + 6, tipRow + 24);
    EXPECT_EQ(qAlpha(inside), 255) << "two units inside the left edge";
    EXPECT_LT(qGray(inside), 40);
    const QRgb rim = arrow.image.pixel(tipColumn - 2, tipRow + 24);
    EXPECT_EQ(qAlpha(rim), 255) << "on the outline's stroke, just outside the fill";
    EXPECT_GT(qGray(rim), 240);
    EXPECT_EQ(qAlpha(arrow.image.pixel(arrow.image.width() - 1, 0)), 0);
}

TEST(SceneArtwork, KeycapLabelLeavesRoomAroundItsText)
{
    const QFont font(QStringLiteral("DejaVu Sans"), 14);
    const KeycapLabelLine narrow = makeKeycapLabelLine(QStringLiteral("⌘"), font, Qt::white, 1);
    EXPECT_GT(narrow.textWidth, 0);
    // At scale 1 the text gets 18 of padding, rounded up to a whole number, and a key is never
    // narrower than 30: text 10.4 wide gives 30, text 12.5 wide gives 31.
    EXPECT_EQ(narrow.keyWidth, std::max(30.0, std::ceil(18 + narrow.textWidth)));
    const KeycapLabelLine wide = makeKeycapLabelLine(QStringLiteral("Backspace"), font, Qt::white, 2);
    // Padding doubles with the scale, 2 × 18 = 36. The check below keeps the width above the
    // doubled minimum of 60, so here the text alone decides it.
    EXPECT_EQ(wide.keyWidth, std::ceil(36 + wide.textWidth));
    EXPECT_GT(wide.keyWidth, 60);
}

TEST(SceneArtwork, PointerPathComesFromTheCacheOnlyForTheDrawnCursor)
{
    // The cache is shared by the whole process, so it is emptied first to make the counts below
    // exact, and again at the end to leave nothing for other tests.
    StaticCompositeCache::shared().removeAll();
    RecordingMetadata metadata;
    for (int i = 0; i < 50; ++i)
        metadata.moves.append({i * 0.1, 0.2 + i * 0.01, 0.5});
    VideoEditProject project(5);
    EXPECT_FALSE(cursorTrajectory(project, metadata, 5)) << "drawn cursor off";
    project.pointerStyle.showCustomCursor = true;
    EXPECT_FALSE(cursorTrajectory(project, std::nullopt, 5));
    EXPECT_FALSE(cursorTrajectory(project, RecordingMetadata{}, 5)) << "no moves";

    // The duration is keyed in tenths of a second: 5.01 and 4.96 both round to 50, while 5.2
    // further down gives 52 and a second entry. A count of 1 after these calls also shows that the
    // refused calls above stored nothing.
    const auto first = cursorTrajectory(project, metadata, 5.01);
    ASSERT_TRUE(first);
    const auto second = cursorTrajectory(project, metadata, 4.96);
    EXPECT_EQ(second, first);
    EXPECT_EQ(StaticCompositeCache::shared().counts().trajectories, 1) << "both round to 50 tenths";
    cursorTrajectory(project, metadata, 5.2);
    EXPECT_EQ(StaticCompositeCache::shared().counts().trajectories, 2);
    StaticCompositeCache::shared().removeAll();
}

TEST(RenderScene, OrientedImageTurnsAndMovesToTheOrigin)
{
    // A single red corner pixel in a blue, non-square image tells a turn from a mirroring and from
    // a turn the other way.
    QImage pixels(40, 20, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::blue);
    pixels.setPixel(39, 0, qRgb(255, 0, 0)); // top right
    const PlacedImage image{pixels, QRectF(5, 7, 40, 20)};

    // Scales within 0.0005 of 1 count as no change, so the pixels must come back exactly, without
    // resampling. The shift of 30, 40 and the image's own origin of 5, 7 are both dropped.
    const PlacedImage nearIdentity = orientedImage(image, QTransform(1.0005, 0, 0, 0.9995, 30, 40));
    EXPECT_EQ(nearIdentity.extent, QRectF(0, 0, 40, 20));
    EXPECT_EQ(nearIdentity.image, pixels);

    // Column x, row y goes to 720 − y, x, so the red pixel at 39, 0 lands in the rightmost column
    // at row 39. Moving the result to the origin removes the 720.
    const PlacedImage turned = orientedImage(image, QTransform(0, 1, -1, 0, 720, 0));
    EXPECT_EQ(turned.extent, QRectF(0, 0, 20, 40));
    EXPECT_EQ(turned.image.size(), QSize(20, 40));
    EXPECT_EQ(turned.image.pixel(19, 39), qRgb(255, 0, 0)) << "a quarter turn clockwise as seen";
}

TEST(RenderScene, OpacityIsClampedAndScalesEveryChannel)
{
    QImage pixels(3, 3, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(qRgba(200, 100, 50, 255));
    const PlacedImage image{pixels, QRectF(0, 0, 3, 3)};
    EXPECT_EQ(applyOpacity(image, 1.7).image, applyOpacity(image, 1).image);
    EXPECT_EQ(applyOpacity(image, 1).image, pixels);
    // The pixels are premultiplied, so zero opacity must clear the colours along with alpha.
    EXPECT_EQ(applyOpacity(image, -0.2).image.pixel(1, 1), 0u);
    // Half of 255 is 127.5, which is cut to 127; colours are scaled with alpha because a
    // premultiplied colour may not exceed it.
    EXPECT_EQ(applyOpacity(image, 0.5).image.pixel(1, 1), qRgba(100, 50, 25, 127));
}

TEST(RenderScene, InstructionRequiresTheScreenTrackThenTheCamera)
{
    auto scene = std::make_shared<RenderScene>();
    scene->screenTrackID = 1;
    // With no camera track set, the list holds the screen track alone, with no placeholder for the
    // camera.
    EXPECT_EQ(RenderInstruction({0, 6000}, scene).requiredSourceTrackIDs, QList<qint32>{1});
    scene->cameraTrackID = 2;
    const RenderInstruction withCamera({0, 6000}, scene);
    // The order matters as well as the contents: the screen track comes first.
    EXPECT_EQ(withCamera.requiredSourceTrackIDs, (QList<qint32>{1, 2}));
    EXPECT_EQ(withCamera.timeRange.duration, 6000);
}

} // namespace

} // namespace SceneArtworkTestFile
