/*
 * Turns canvas sizes, pointer positions and drags into rectangles, points and preview shapes,
 * without painting or keeping state. fittedRect() places the render in the canvas,
 * normalizedPoint() takes a pointer position into source space, and viewPoint() brings it back to
 * the fitted image. dragPreview() maps both ends of a drag with viewPoint() and picks the shape
 * for the tool, using the arrow, area and crop label helpers.
 */
#include "screenshot/studio/StudioCanvasGeometry.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace StudioCanvasGeometry {

namespace {

using Kind = ScreenshotAnnotation::ToolKind;

constexpr double minimumArrowLength = 4;
// 2π/13: the half-angle of the head.
constexpr double headHalfAngle = 0.483321946706122;
constexpr double labelGap = 14;

} // namespace

// The smaller of the two ratios lets the whole render fit. A 1600 × 800 render in an 800 × 600
// canvas has ratios 0.5 and 0.75, so it becomes 800 × 400 at (0, 100).
QRectF fittedRect(QSizeF canvas, QSize renderCanvas)
{
    const double cw = std::max(renderCanvas.width(), 1);
    const double ch = std::max(renderCanvas.height(), 1);
    const double scale = std::min(canvas.width() / cw, canvas.height() / ch);
    const QSizeF size(cw * scale, ch * scale);
    return {QPointF((canvas.width() - size.width()) / 2, (canvas.height() - size.height()) / 2), size};
}

std::optional<QPointF> normalizedPoint(QPointF canvasPoint, const QRectF& fitted,
                                       const ScreenshotRenderer::RenderOutput& output,
                                       const std::optional<QRectF>& cropRect)
{
    // The renderer expects a point relative to the fitted image, so the canvas offset is taken off
    // first.
    return output.normalizedImagePoint(canvasPoint - fitted.topLeft(), fitted.size(), cropRect);
}

QPointF viewPoint(QPointF normalized, QSizeF fittedSize, const ScreenshotRenderer::RenderOutput& output,
                  const std::optional<QRectF>& cropRect)
{
    // Without a crop the visible part is the whole source. A crop must have a width and height
    // above zero, as both are divisors below.
    const QRectF c = cropRect.value_or(QRectF(0, 0, 1, 1));
    const double cw = std::max(output.canvasSize.width(), 1);
    const double ch = std::max(output.canvasSize.height(), 1);
    const QRectF& image = output.imageRectTopLeft;
    // The point's share of the crop is placed in the image rect and then scaled to the fitted
    // size. With a crop from x 0.25 of width 0.5, x 0.5 lies halfway across it; an image at 100 of
    // width 800 in a 1000 wide canvas gives 0.1 + 0.8 × 0.5 = 0.5, or 250 of 500. Nothing is
    // clamped, so a point outside the crop lands outside the image rect.
    return {fittedSize.width() * (image.left() / cw + image.width() / cw * (normalized.x() - c.x()) / c.width()),
            fittedSize.height() * (image.top() / ch + image.height() / ch * (normalized.y() - c.y()) / c.height())};
}

std::optional<ArrowShape> arrowPreview(QPointF tail, QPointF tip, double lineWidth, bool curved)
{
    const QPointF d = tip - tail;
    const double length = std::hypot(d.x(), d.y());
    // This also keeps the division by length below away from zero.
    if (length <= minimumArrowLength)
        return std::nullopt;
    const double head = std::max(3 * lineWidth, 12.0);
    ArrowShape arrow;
    arrow.tail = tail;
    // The shaft ends 0.72 of the head's length before the tip, 8.64 for a head of 12. The
    // triangle's base lies about 0.89 back, so the shaft ends inside the head and its blunt end
    // does not show at the tip.
    arrow.shaftEnd = tip - d / length * head * 0.72;
    QPointF from = tail;
    if (curved) {
        arrow.control = curvedArrowControlPoint(tail, tip);
        from = *arrow.control;
    }
    // A curved arrow's head is turned along the line from the control point to the tip, the
    // direction in which the curve arrives there.
    const double angle = std::atan2(tip.y() - from.y(), tip.x() - from.x());
    // Both rear corners lie one head length from the tip. For a head of 12 pointing right at (100,
    // 50) they are near (89.4, 55.6) and (89.4, 44.4).
    arrow.head << tip
               << tip - head * QPointF(std::cos(angle - headHalfAngle), std::sin(angle - headHalfAngle))
               << tip - head * QPointF(std::cos(angle + headHalfAngle), std::sin(angle + headHalfAngle));
    return arrow;
}

QString cropSizeLabel(QPointF startNorm, QPointF currentNorm, QSize sourcePixels)
{
    // The absolute value makes the drag's direction irrelevant: from 0.25 to 0.75 or back, 1000
    // pixels give 500. The 1 is a qint64 because std::max needs both arguments of the type
    // qRound64 returns.
    const auto side = [](double fraction, int pixels) {
        return std::max(qRound64(std::abs(fraction) * pixels), qint64(1));
    };
    return QStringLiteral("%1 × %2 px")
        .arg(side(currentNorm.x() - startNorm.x(), sourcePixels.width()))
        .arg(side(currentNorm.y() - startNorm.y(), sourcePixels.height()));
}

QPointF cropLabelCentre(const QRectF& selection, double fittedHeight)
{
    // In an image 400 high, a selection ending at 300 puts the label at 314, and one ending at 395
    // puts it at 386, inside the selection.
    return {selection.center().x(), std::min(selection.bottom() + labelGap, fittedHeight - labelGap)};
}

AreaShape areaPreview(const QRectF& selection, double fittedHeight, bool isCrop, QPointF startNorm,
                      QPointF currentNorm, std::optional<QSize> sourcePixels)
{
    AreaShape area;
    area.hasHole = selection.width() >= 1 && selection.height() >= 1;
    // The radius stays just under half the shorter side and is at most 6: 40 × 30 gives 6 and 8 ×
    // 20 gives 3.99. A result of 0.1 or less becomes square corners.
    const double radius =
        std::min(std::max(std::min(selection.width(), selection.height()) / 2 - 0.01, 0.0), 6.0);
    area.holeRadius = radius > 0.1 ? radius : 0;
    if (isCrop && sourcePixels) {
        area.label = cropSizeLabel(startNorm, currentNorm, *sourcePixels);
        area.labelCentre = cropLabelCentre(selection, fittedHeight);
    }
    return area;
}

DragPreview dragPreview(const DragTool& tool, QPointF startNorm, QPointF currentNorm, QSizeF fittedSize,
                        const ScreenshotRenderer::RenderOutput& output, const std::optional<QRectF>& cropRect,
                        std::optional<QSize> sourcePixels)
{
    DragPreview preview;
    const QPointF start = viewPoint(startNorm, fittedSize, output, cropRect);
    const QPointF current = viewPoint(currentNorm, fittedSize, output, cropRect);
    // Normalising keeps the width and height positive when the drag runs up or to the left.
    preview.rect = QRectF(start, current).normalized();
    // A tool width of 4.5 previews at 2.925, while a width of 2 would give 1.3 and is raised to 2.
    preview.lineWidth = std::max(tool.lineWidth * 0.65, 2.0);
    switch (tool.kind) {
    case Kind::select:
    case Kind::step:
    case Kind::text:
        break;
    case Kind::arrow:
        preview.arrow = arrowPreview(start, current, preview.lineWidth, tool.curvedArrow);
        // A drag too short for an arrow leaves the kind at none, so no stub is previewed.
        if (preview.arrow)
            preview.kind = DragPreview::Kind::arrow;
        break;
    case Kind::rectangle:
        preview.kind = DragPreview::Kind::rectangle;
        break;
    case Kind::highlight:
        preview.kind = DragPreview::Kind::highlight;
        break;
    case Kind::redact:
        preview.kind = DragPreview::Kind::redact;
        break;
    case Kind::spotlight:
    case Kind::crop:
        preview.kind = DragPreview::Kind::area;
        // Spotlight and crop share the area shape; only crop passes true here and can get the size
        // label.
        preview.area = areaPreview(preview.rect, fittedSize.height(), tool.kind == Kind::crop, startNorm,
                                   currentNorm, sourcePixels);
        break;
    }
    return preview;
}

} // namespace StudioCanvasGeometry
