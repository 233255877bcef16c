// The canvas's arithmetic: fitting the preview, mapping between the view and
// the normalised source with a crop, and what a drag previews.
#include "screenshot/studio/StudioCanvasGeometry.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioCanvasGeometryTestFile {

namespace {

using namespace StudioCanvasGeometry;
using Kind = ScreenshotAnnotation::ToolKind;

// A 1000 × 800 render whose image lies at (100, 100) in 800 × 600: padding around it.
ScreenshotRenderer::RenderOutput paddedOutput()
{
    ScreenshotRenderer::RenderOutput output;
    output.canvasSize = QSize(1000, 800);
    output.imageRectTopLeft = QRectF(100, 100, 800, 600);
    return output;
}

void expectNear(QPointF actual, QPointF expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

TEST(StudioCanvasGeometry, TheRenderIsFittedEnlargedAndCentredOnTheOtherAxis)
{
    struct Case {
        QSizeF canvas;
        QSize render;
        QRectF fitted;
    };
    const Case cases[] = {
        {{800, 500}, {200, 100}, {0, 50, 800, 400}},     // small and wide: touches left and right
        {{800, 500}, {100, 200}, {275, 0, 250, 500}},    // small and tall: touches top and bottom
        {{800, 500}, {4000, 2500}, {0, 0, 800, 500}},    // same aspect, larger
        {{800, 500}, {0, 0}, {150, 0, 500, 500}},        // a side of 0 counts as 1
    };
    for (const Case& c : cases) {
        const QRectF fitted = fittedRect(c.canvas, c.render);
        EXPECT_EQ(fitted, c.fitted) << c.render.width() << "×" << c.render.height();
    }
}

TEST(StudioCanvasGeometry, ViewPointsMapIntoTheCropAndStopAtTheImageEdge)
{
    const auto output = paddedOutput();
    const std::optional<QRectF> crop = QRectF(0.25, 0.25, 0.5, 0.5);
    // Half size in a 600 × 400 canvas: 500 × 400 at (50, 0); the image at (100, 50) in 400 × 300.
    const QRectF fitted = fittedRect({600, 400}, output.canvasSize);
    ASSERT_EQ(fitted, QRectF(50, 0, 500, 400));
    struct Case {
        const char* what;
        QPointF point;
        QPointF normalized;
    };
    const Case cases[] = {
        {"image centre", {300, 200}, {0.5, 0.5}},
        {"image top-left", {100, 50}, {0.25, 0.25}},
        {"over the backdrop right of the image", {520, 200}, {0.75, 0.5}},
        {"outside the canvas to the right", {900, 200}, {0.75, 0.5}},
        {"outside the canvas above and left", {-40, -40}, {0.25, 0.25}},
    };
    for (const Case& c : cases) {
        const auto mapped = normalizedPoint(c.point, fitted, output, crop);
        ASSERT_TRUE(mapped) << c.what;
        expectNear(*mapped, c.normalized);
    }
    // A collapsed preview maps nothing.
    EXPECT_FALSE(normalizedPoint({10, 10}, QRectF(0, 0, 1, 300), output, crop));
}

TEST(StudioCanvasGeometry, NormalizedToViewAndBackGivesEveryPointInsideTheCrop)
{
    const auto output = paddedOutput();
    const QRectF fitted = fittedRect({733, 517}, output.canvasSize);
    const std::optional<QRectF> crops[] = {
        std::nullopt,
        QRectF(0.25, 0.25, 0.5, 0.5),
        QRectF(0.1, 0.6, 0.041, 0.3),
        QRectF(0.9, 0, 0.1, 1),
        QRectF(0.3, 0.45, 0.7, 0.05),
    };
    for (const auto& crop : crops) {
        const QRectF c = crop.value_or(QRectF(0, 0, 1, 1));
        for (double u = 0; u <= 1.0001; u += 0.125) {
            for (double v = 0; v <= 1.0001; v += 0.25) {
                const QPointF point(c.x() + u * c.width(), c.y() + v * c.height());
                const QPointF view = viewPoint(point, fitted.size(), output, crop);
                const auto back = normalizedPoint(fitted.topLeft() + view, fitted, output, crop);
                ASSERT_TRUE(back);
                expectNear(*back, point, 1e-12);
            }
        }
    }
}

TEST(StudioCanvasGeometry, TheCropLabelCountsSourcePixelsAndStaysAboveTheImageBottom)
{
    struct Case {
        QPointF start;
        QPointF current;
        QString text;
    };
    const Case cases[] = {
        {{0.2, 0.3}, {0.7, 0.55}, QStringLiteral("500 × 200 px")},
        {{0.7, 0.55}, {0.2, 0.3}, QStringLiteral("500 × 200 px")},  // dragged up and left
        {{0.4, 0.1}, {0.4002, 0.6}, QStringLiteral("1 × 400 px")},  // rounds to 0: shown as 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(cropSizeLabel(c.start, c.current, QSize(1000, 800)), c.text);

    EXPECT_EQ(cropLabelCentre(QRectF(10, 40, 100, 60), 400), QPointF(60, 114));
    EXPECT_EQ(cropLabelCentre(QRectF(10, 300, 100, 95), 400), QPointF(60, 386));

    // Through the whole preview: a crop drag down to the image's bottom edge.
    ScreenshotRenderer::RenderOutput output;
    output.canvasSize = QSize(1000, 800);
    output.imageRectTopLeft = QRectF(0, 0, 1000, 800);
    const DragPreview preview = dragPreview({Kind::crop, 4, false}, {0.2, 0.75}, {0.7, 1.0}, QSizeF(500, 400), output,
                                            std::nullopt, QSize(1000, 800));
    ASSERT_EQ(preview.kind, DragPreview::Kind::area);
    EXPECT_EQ(preview.area.label, QStringLiteral("500 × 200 px"));
    EXPECT_EQ(preview.area.labelCentre, QPointF(225, 386));
    // Spotlight, or a crop without the source in memory, has no label.
    EXPECT_FALSE(dragPreview({Kind::spotlight, 4, false}, {0.2, 0.2}, {0.7, 0.7}, QSizeF(500, 400), output,
                             std::nullopt, QSize(1000, 800)).area.label);
    EXPECT_FALSE(dragPreview({Kind::crop, 4, false}, {0.2, 0.2}, {0.7, 0.7}, QSizeF(500, 400), output, std::nullopt,
                             std::nullopt).area.label);
}

TEST(StudioCanvasGeometry, EachToolPreviewsItsOwnShape)
{
    ScreenshotRenderer::RenderOutput output;
    output.canvasSize = QSize(100, 100);
    output.imageRectTopLeft = QRectF(0, 0, 100, 100);
    struct Case {
        Kind tool;
        DragPreview::Kind preview;
    };
    const Case cases[] = {
        {Kind::select, DragPreview::Kind::none},       {Kind::step, DragPreview::Kind::none},
        {Kind::text, DragPreview::Kind::none},         {Kind::arrow, DragPreview::Kind::arrow},
        {Kind::rectangle, DragPreview::Kind::rectangle}, {Kind::highlight, DragPreview::Kind::highlight},
        {Kind::redact, DragPreview::Kind::redact},     {Kind::spotlight, DragPreview::Kind::area},
        {Kind::crop, DragPreview::Kind::area},
    };
    for (const Case& c : cases) {
        const DragPreview preview =
            dragPreview({c.tool, 2, false}, {0.6, 0.5}, {0.2, 0.1}, QSizeF(200, 100), output, std::nullopt, QSize(100, 100));
        EXPECT_EQ(preview.kind, c.preview) << toString(c.tool).toStdString();
        EXPECT_EQ(preview.rect, QRectF(40, 10, 80, 40)) << toString(c.tool).toStdString();
        // The preview line is 0.65 of the tool's width, at least 2 points.
        EXPECT_EQ(preview.lineWidth, 2);
    }
    EXPECT_EQ(dragPreview({Kind::rectangle, 10, false}, {0.1, 0.1}, {0.2, 0.2}, QSizeF(200, 100), output,
                          std::nullopt, std::nullopt).lineWidth, 6.5);
}

TEST(StudioCanvasGeometry, ArrowsNeedMoreThanFourPointsAndEndInTheirHead)
{
    EXPECT_FALSE(arrowPreview({10, 10}, {10, 14}, 2, false));
    EXPECT_FALSE(arrowPreview({10, 10}, {12.4, 13.2}, 2, true)); // 4 points diagonally
    ASSERT_TRUE(arrowPreview({10, 10}, {10, 14.5}, 2, false));

    // Straight, width 6: head 18 long; the shaft stops 0.72 of it short of the tip.
    const auto straight = arrowPreview({0, 0}, {100, 0}, 6, false);
    ASSERT_TRUE(straight);
    EXPECT_FALSE(straight->control);
    expectNear(straight->shaftEnd, {100 - 18 * 0.72, 0});
    ASSERT_EQ(straight->head.size(), 3);
    expectNear(straight->head[0], {100, 0});
    EXPECT_NEAR(QLineF(straight->head[0], straight->head[1]).length(), 18, 1e-9);
    EXPECT_NEAR(straight->head[1].y(), -straight->head[2].y(), 1e-9); // symmetric about the shaft

    // Curved: the control point bends the shaft; the head points from it to the tip.
    const auto curved = arrowPreview({0, 0}, {100, 0}, 2, true);
    ASSERT_TRUE(curved && curved->control);
    expectNear(*curved->control, {50, -22});
    const QPointF headMid = (curved->head[1] + curved->head[2]) / 2;
    const QPointF direction = curved->head[0] - headMid;
    EXPECT_NEAR(std::atan2(direction.y(), direction.x()), std::atan2(22.0, 50.0), 1e-9);
}

TEST(StudioCanvasGeometry, TheAreaHoleIsRoundedOnlyWhenLargeEnough)
{
    struct Case {
        QRectF selection;
        bool hole;
        double radius;
    };
    const Case cases[] = {
        {{0, 0, 100, 50}, true, 6},
        {{0, 0, 8, 50}, true, 3.99},
        {{0, 0, 1, 1}, true, 0.49},
        {{0, 0, 0.2, 30}, false, 0},
        {{0, 0, 30, 0.5}, false, 0.24},
    };
    for (const Case& c : cases) {
        const AreaShape area = areaPreview(c.selection, 400, false, {}, {}, std::nullopt);
        EXPECT_EQ(area.hasHole, c.hole) << c.selection.width() << "×" << c.selection.height();
        EXPECT_NEAR(area.holeRadius, c.radius, 1e-9);
    }
    // At most 0.1 the corners are square.
    EXPECT_EQ(areaPreview({0, 0, 1.05, 0.2}, 400, false, {}, {}, std::nullopt).holeRadius, 0);
}

} // namespace

} // namespace StudioCanvasGeometryTestFile
