/*
 * Checks the geometry behind a rendered screenshot: canvas size, image place, crop, window bar,
 * marks, selection outlines and redaction measures. A full render runs only in the first test,
 * where its sizes must agree with outputSize; the others call the layout helpers with plain
 * numbers. Normalised points count y from the top, while layout rectangles have y pointing up, so
 * several expectations contain a flip. The tests share no state, but within a test a style or
 * document is often changed in steps, so later expectations rest on earlier assignments.
 */
#include "screenshot/model/AnnotationDrawing.h"
#include "screenshot/model/RedactionDrawing.h"
#include "screenshot/model/ScreenshotRenderer.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RendererLayoutTestFile {

using namespace ScreenshotRenderer;

namespace {

QImage opaque(QSize size, QColor color = QColor(40, 120, 200))
{
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(color);
    return image;
}

ScreenshotStyle framed(ScreenshotStyle::WindowFrame frame)
{
    ScreenshotStyle style;
    style.windowFrame = frame;
    return style;
}

} // namespace

// A new document has a padding of 56, so 1000 + 2 × 56 = 1112 both ways. outputSize works without
// any pixels and has to give the same size as the drawn result.
TEST(ScreenshotLayout, WorkedExamplesGiveTheirCanvasAndImagePlace)
{
    ScreenshotDocument document;
    auto out = render(document, opaque({1000, 1000}));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->canvasSize, QSize(1112, 1112));
    EXPECT_EQ(out->image.size(), QSize(1112, 1112));
    EXPECT_EQ(out->imageRectTopLeft, QRectF(56, 56, 1000, 1000));
    EXPECT_EQ(outputSize(document, {1000, 1000}), QSize(1112, 1112));

    // The padded square is widened to the ratio: 1112 × 16 / 9 = 1976.9, rounded to 1977. The
    // height stays and the image is centred, so its left edge lies at (1977 − 1000) / 2 = 488.5, a
    // half pixel that is kept.
    document.style.aspect = ScreenshotStyle::AspectRatioPreset::r16x9;
    out = render(document, opaque({1000, 1000}));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->canvasSize, QSize(1977, 1112));
    EXPECT_DOUBLE_EQ(out->imageRectTopLeft.x(), 488.5);
    EXPECT_DOUBLE_EQ(out->imageRectTopLeft.y(), 56);
    EXPECT_EQ(outputSize(document, {1000, 1000}), QSize(1977, 1112));

    // A source of 1 pixel in one direction gives nothing at all.
    EXPECT_FALSE(render(ScreenshotDocument(), opaque({1, 500})).has_value());
    EXPECT_FALSE(outputSize(ScreenshotDocument(), {1, 500}).has_value());
}

TEST(ScreenshotLayout, AspectPresetsWidenOrHeightenTheCanvas)
{
    // The side that grows depends on the padded shape. 3000 × 1000 pads to 3112 × 1112, already
    // wider than 16:9, so the height grows to 3112 × 9 / 16 = 1750.5, rounded up to 1751. 1000 ×
    // 1000 is narrower than 4:3, so there the width grows to 1483.
    const struct {
        ScreenshotStyle::AspectRatioPreset aspect;
        QSize source;
        QSize canvas;
    } cases[] = {
        {ScreenshotStyle::AspectRatioPreset::r4x3, {1000, 1000}, {1483, 1112}},
        {ScreenshotStyle::AspectRatioPreset::r1x1, {1600, 900}, {1712, 1712}},
        {ScreenshotStyle::AspectRatioPreset::r9x16, {1000, 1000}, {1112, 1977}},
        {ScreenshotStyle::AspectRatioPreset::r16x9, {3000, 1000}, {3112, 1751}},
    };
    for (const auto& c : cases) {
        ScreenshotDocument document;
        document.style.aspect = c.aspect;
        EXPECT_EQ(outputSize(document, c.source), c.canvas) << toString(c.aspect).toStdString();
    }
}

TEST(ScreenshotLayout, WindowFramesAddATitleBarWithDots)
{
    const auto light = canvasLayout(framed(ScreenshotStyle::WindowFrame::light), {1000, 800}, 1);
    ASSERT_TRUE(light.has_value());
    EXPECT_EQ(light->titleBarHeight, 36);
    const WindowChromeGeometry chrome = windowChromeGeometry(*light);
    EXPECT_EQ(chrome.dotDiameter, 13);
    EXPECT_EQ(chrome.bar.height(), 36);
    // The bar is the top strip of the frame, right above the image (y points up).
    EXPECT_DOUBLE_EQ(chrome.bar.y(), light->imageRect().y() + light->imageRect().height());
    EXPECT_DOUBLE_EQ(chrome.bar.y() + chrome.bar.height(), light->frameRect().y() + light->frameRect().height());
    // The dots are placed in multiples of their diameter: the first starts 1.15 × 13 = 14.95 from
    // the frame's left edge, and the third starts 1.65 × 13 = 21.45 after the second.
    EXPECT_DOUBLE_EQ(chrome.dots[0].left(), light->frameRect().left() + 1.15 * 13);
    EXPECT_DOUBLE_EQ(chrome.dots[2].left() - chrome.dots[1].left(), 1.65 * 13);
    EXPECT_DOUBLE_EQ(chrome.dots[0].center().y(), chrome.bar.center().y());
    // 800 + 36 for the bar + 2 × 56 of padding = 948; the bar leaves the width alone.
    EXPECT_EQ(light->canvasSize, QSize(1112, 948));

    EXPECT_EQ(canvasLayout(framed(ScreenshotStyle::WindowFrame::dark), {100, 60}, 1)->titleBarHeight, 28);
    EXPECT_EQ(canvasLayout(framed(ScreenshotStyle::WindowFrame::none), {100, 60}, 1)->titleBarHeight, 0);
    // A reduced preview shrinks the bar with its scale until the image-size rule takes over.
    EXPECT_DOUBLE_EQ(canvasLayout(framed(ScreenshotStyle::WindowFrame::dark), {250, 200}, 0.25)->titleBarHeight, 9);
}

TEST(ScreenshotLayout, PlainFillWithoutPaddingFitsTheImage)
{
    ScreenshotStyle style;
    style.fill = ScreenshotStyle::Fill::plain();
    style.padding = 0;
    EXPECT_EQ(canvasLayout(style, {300, 200}, 1)->canvasSize, QSize(300, 200));
    style.windowFrame = ScreenshotStyle::WindowFrame::light;
    EXPECT_EQ(canvasLayout(style, {300, 200}, 1)->canvasSize, QSize(300, 228));
    style.padding = -5;
    style.fill = ScreenshotStyle::Fill::solid({1, 1, 1, 1});
    // The light frame set above is still on, so the height is 200 + 28 − 2 × 5 = 218 and the width
    // 300 − 2 × 5 = 290: a negative padding makes the canvas smaller than the framed image.
    EXPECT_EQ(canvasLayout(style, {300, 200}, 1)->canvasSize, QSize(290, 218)) << "only a plain fill ignores it";
    // Absurd values fail instead of asking for an enormous bitmap.
    style.padding = 1e9;
    EXPECT_FALSE(canvasLayout(style, {300, 200}, 1).has_value());
}

TEST(ScreenshotLayout, CropsAreMadeSafeAndCut)
{
    EXPECT_EQ(normalizedCrop(std::nullopt), QRectF(0, 0, 1, 1));
    EXPECT_EQ(normalizedCrop(QRectF(0.2, 0.2, 0.02, 0.5)), QRectF(0, 0, 1, 1)) << "0.02 or less is ignored";
    EXPECT_EQ(normalizedCrop(QRectF(0.2, 0.2, 0.5, -0.01)), QRectF(0, 0, 1, 1));
    // A negative width is turned round first: from 0.75 back by 0.5 is the span 0.25 to 0.75.
    const QRectF kept = normalizedCrop(QRectF(0.75, 0.5, -0.5, 0.25));
    EXPECT_EQ(kept, QRectF(0.25, 0.5, 0.5, 0.25));
    // What lies outside the unit square is cut off, so 0.99 to 1 leaves a height of 0.01. The
    // origin is held at 0.98 at most, so y moves without the height growing.
    const QRectF clamped = normalizedCrop(QRectF(-0.5, 0.99, 2, 0.5));
    EXPECT_DOUBLE_EQ(clamped.x(), 0);
    EXPECT_DOUBLE_EQ(clamped.y(), 0.98);
    EXPECT_DOUBLE_EQ(clamped.width(), 1);
    EXPECT_NEAR(clamped.height(), 0.01, 1e-12);

    ScreenshotDocument document;
    document.style.fill = ScreenshotStyle::Fill::plain();
    document.style.padding = 0;
    document.cropRect = QRectF(0.25, 0.5, 0.5, 0.25);
    EXPECT_EQ(outputSize(document, {1000, 400}), QSize(500, 100));
    document.cropRect = QRectF(0.2, 0.2, 0.015, 0.5);
    EXPECT_EQ(outputSize(document, {1000, 400}), QSize(1000, 400));
    // A tiny source's crop is still at least 2 × 2.
    document.cropRect = QRectF(0.5, 0.5, 0.03, 0.03);
    // 0.03 × 10 is under a third of a pixel, raised to 2 each way. croppedSource must cut the same
    // size as outputSize foretells, or the image would not fit its place.
    EXPECT_EQ(outputSize(document, {10, 10}), QSize(2, 2));
    const QImage cut = croppedSource(opaque({10, 10}), normalizedCrop(document.cropRect));
    EXPECT_EQ(cut.size(), QSize(2, 2));
}

TEST(ScreenshotLayout, PreviewPointsMapBackToTheSource)
{
    // The image can stay null, since the mapping needs only its rectangle and the canvas size:
    // (556 − 56) / 1000 = 0.5.
    RenderOutput out{QImage(), QRectF(56, 56, 1000, 1000), QSize(1112, 1112)};
    const auto inside = out.normalizedImagePoint({556, 556}, {1112, 1112}, std::nullopt);
    ASSERT_TRUE(inside.has_value());
    EXPECT_DOUBLE_EQ(inside->x(), 0.5);
    // Half-size view, cropped document: left of the image lands on the crop's x.
    const QRectF crop(0.25, 0.5, 0.5, 0.25);
    // The view is half the canvas, so (5, 278) becomes (10, 556). x is left of 56 and is held at
    // the image's edge; y is (556 − 56) / 1000 = 0.5 of the crop, which is 0.625 of the source.
    const auto left = out.normalizedImagePoint({5, 278}, {556, 556}, crop);
    ASSERT_TRUE(left.has_value());
    EXPECT_DOUBLE_EQ(left->x(), 0.25);
    EXPECT_DOUBLE_EQ(left->y(), 0.5 + 0.5 * 0.25);
    EXPECT_FALSE(out.normalizedImagePoint({0, 0}, {1, 500}, std::nullopt).has_value());
}

TEST(ScreenshotLayout, MarksScaleWithTheImageAndTheRenderScale)
{
    // lineWidth 4: 4 px on 720 × 1440, 16 px on 2880 × 2880, 4 px on its quarter-scale preview.
    EXPECT_DOUBLE_EQ(4 * drawingUnit(QRectF(0, 0, 720, 1440), 1), 4);
    // The unit is the shorter side over 720: 2880 / 720 = 4, and 4 × 4 = 16. At full scale it does
    // not drop under 1, so the 100 pixel image below gets 1 and not 0.14.
    EXPECT_DOUBLE_EQ(4 * drawingUnit(QRectF(0, 0, 2880, 2880), 1), 16);
    EXPECT_DOUBLE_EQ(4 * drawingUnit(QRectF(0, 0, 720, 720), 0.25), 4);
    EXPECT_DOUBLE_EQ(drawingUnit(QRectF(0, 0, 100, 100), 1), 1);

    EXPECT_FALSE(arrowGeometry({10, 10}, {13, 10}, 1, 4, false).has_value());
    // The head is not shortened to fit. With the tip at 15 and a head of 14 it reaches back past
    // the tail at 10, and the shaft ends at 15 − 10.08 = 4.92, behind the tail too.
    const auto shortArrow = arrowGeometry({10, 10}, {15, 10}, 1, 4, false);
    ASSERT_TRUE(shortArrow.has_value());
    EXPECT_DOUBLE_EQ(shortArrow->headLength, 14);
    EXPECT_LT(shortArrow->headLeft.x(), shortArrow->tail.x()) << "the full head starts behind the tail";
    EXPECT_DOUBLE_EQ(shortArrow->shaftEnd.x(), 15 - 0.72 * 14);

    // The curve bulges to the same side as the hit test's: up in normalised terms is +y on the canvas.
    const auto curved = arrowGeometry({0, 0}, {100, 0}, 1, 4, true);
    ASSERT_TRUE(curved->control.has_value());
    EXPECT_DOUBLE_EQ(curved->control->y(), 22);
    EXPECT_DOUBLE_EQ(arrowGeometry({0, 0}, {100, 0}, 1, 10, false)->headLength, 32);

    using Kind = ScreenshotAnnotation::ToolKind;
    QList<ScreenshotAnnotation> list(4);
    list[0].kind = Kind::step;
    list[1].kind = Kind::arrow;
    list[2].kind = Kind::step;
    list[3].kind = Kind::redact;
    // Numbers are counted from the list order, so removing the first step turns the former 2 into
    // 1. Other kinds keep an empty entry, which lets a mark and its number share one index.
    EXPECT_EQ(stepNumbers(list), (QList<std::optional<int>>{1, std::nullopt, 2, std::nullopt}));
    list.removeFirst();
    EXPECT_EQ(stepNumbers(list), (QList<std::optional<int>>{std::nullopt, 1, std::nullopt}));
}

TEST(ScreenshotLayout, SelectionOutlinesSurroundTheMark)
{
    const QRectF image(0, 0, 720, 720); // u = 1
    const QRectF crop(0.5, 0.5, 0.5, 0.5);
    ScreenshotAnnotation box;
    box.kind = ScreenshotAnnotation::ToolKind::rectangle;
    box.start = {0.1, 0.1};
    box.end = {0.3, 0.3};
    EXPECT_FALSE(selectionOutlineRect(box, crop, image, 1).has_value()) << "wholly outside the crop";
    const auto whole = selectionOutlineRect(box, QRectF(0, 0, 1, 1), image, 1);
    ASSERT_TRUE(whole.has_value());
    // The box spans 72 to 216 pixels both ways. With y flipped its lower edge is at 720 − 216 =
    // 504, and the outline adds 5 on each side of the 144 pixel mark.
    EXPECT_EQ(*whole, QRectF(72 - 5, 720 - 216 - 5, 144 + 10, 144 + 10));

    ScreenshotAnnotation step = box;
    step.kind = ScreenshotAnnotation::ToolKind::step;
    const auto badge = selectionOutlineRect(step, crop, image, 1);
    ASSERT_TRUE(badge.has_value()) << "a step outside the crop still gets one";
    EXPECT_DOUBLE_EQ(badge->width(), 8 + 26);
}

TEST(ScreenshotLayout, RedactionFiltersFollowTheScale)
{
    // A floor takes over at small scales: 22 × 0.1 = 2.2 is raised to 4, and a margin of 4.8 to
    // 12.
    EXPECT_DOUBLE_EQ(redactionBlurSigma(1), 22);
    EXPECT_DOUBLE_EQ(redactionBlurSigma(0.1), 4);
    EXPECT_EQ(redactionBlurMargin(1), 48);
    EXPECT_EQ(redactionBlurMargin(0.1), 12);
    EXPECT_EQ(redactionPixellateMargin(0.1), 10);
    // The cell is the shorter side over 36, about 54.6 here; 100 / 36 = 2.8 is raised to 6.
    EXPECT_DOUBLE_EQ(pixellateCellSize(1, {3024, 1964}), 1964 / 36.0);
    EXPECT_DOUBLE_EQ(pixellateCellSize(1, {100, 100}), 6);
    EXPECT_EQ(pixellateGridOrigin({500, 400}), QPointF(150, 250));
    // Edges are rounded outwards so that no partly covered pixel is left out: 9.9 goes down to 9
    // and 59.4 up to 60, which makes 51 pixels.
    EXPECT_EQ(redactionSourcePixels(QRectF(0.1, 0.1, 0.5, 0.5), {99, 99}), QRect(9, 9, 51, 51));
    EXPECT_TRUE(redactionSourcePixels(QRectF(0.5, 0.5, 0, 0), {100, 100}).isEmpty());
}

} // namespace RendererLayoutTestFile
