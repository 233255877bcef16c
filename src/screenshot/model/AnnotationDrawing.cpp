/*
 * Draws arrows, frames, highlights, numbered steps and text callouts onto a canvas, and computes
 * the dashed outline around a selected one. Annotation points are mapped through the crop into the
 * image's rectangle, and sizes are multiplied by one drawing unit so that marks keep their
 * proportion to the picture. drawAnnotation picks the routine by kind; the outline uses the same
 * unit, badge and callout measurements, so it fits what was drawn. Step numbers come from outside,
 * normally from stepNumbers run over the whole list.
 */
#include "screenshot/model/AnnotationDrawing.h"

#include "screenshot/model/CanvasLayout.h"
#include "screenshot/model/TextCallout.h"
#include "screenshot/model/UprightDrawing.h"

#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ScreenshotRenderer {

namespace {

using Kind = ScreenshotAnnotation::ToolKind;

// Drawing-context defaults: butt caps, mitred joins with a limit of 10.
QPen strokePen(const QColor& color, double width)
{
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

// Grows with the stroke once that is thick enough: at unit 1 a stroke of 3 gives max(26, 18) = 26,
// and a stroke of 5 gives 30. Shared with selectionOutlineRect, so a change here moves both.
double badgeDiameter(double unit, double strokeWidth) { return std::max(26 * unit, 6 * strokeWidth); }

void drawArrow(const ScreenshotAnnotation& a, QPainter& painter, const QRectF& crop, const QRectF& image, double unit)
{
    const double k = a.lineWidth * unit;
    const auto arrow = arrowGeometry(canvasPoint(a.start, crop, image), canvasPoint(a.end, crop, image), unit, k,
                                     a.isCurvedArrow);
    if (!arrow)
        return;
    const QColor color = a.color.toColor();
    QPen pen = strokePen(color, k);
    // Rounds the visible tail end; the other end lies under the head, which is filled afterwards.
    pen.setCapStyle(Qt::RoundCap);
    QPainterPath shaft(arrow->tail);
    if (arrow->control)
        shaft.quadTo(*arrow->control, arrow->shaftEnd);
    else
        shaft.lineTo(arrow->shaftEnd);
    painter.strokePath(shaft, pen);
    QPainterPath head(arrow->tip);
    head.lineTo(arrow->headLeft);
    head.lineTo(arrow->headRight);
    head.closeSubpath();
    head.setFillRule(Qt::WindingFill);
    painter.fillPath(head, color);
}

void drawStep(const ScreenshotAnnotation& a, std::optional<int> number, QPainter& painter, const QRectF& crop,
              const QRectF& image, double unit)
{
    const QPointF centre = canvasPoint(a.start, crop, image);
    const double d = badgeDiameter(unit, a.lineWidth * unit);
    // The step's start point is the centre of the badge, not its corner.
    const QRectF badge(centre.x() - d / 2, centre.y() - d / 2, d, d);
    QPainterPath circle;
    circle.addEllipse(badge);
    // A fixed small shadow, in pixels, not scaled with the image.
    drawShadow(painter, circle, QPointF(0, -2), 6, QColor::fromRgbF(0, 0, 0, 0.35f));
    painter.fillPath(circle, a.color.toColor());
    // The ring is centred on the circle's edge, so half of its 2.2 units lies outside the badge
    // diameter.
    painter.strokePath(circle, strokePen(Qt::white, 2.2 * unit));
    // A step passed without a number shows 1.
    drawCenteredText(QString::number(number.value_or(1)), contrastingTextColor(a.color), painter, badge, 0.52 * d);
}

void drawText(const ScreenshotAnnotation& a, QPainter& painter, const QRectF& crop, const QRectF& image, double unit)
{
    const QPointF anchor = canvasPoint(a.start, crop, image);
    // Laid out even without a background, since font, colour and ascent come from it too.
    // selectionOutlineRect asks for the same layout.
    const TextCalloutLayout layout = textCalloutLayout(a, anchor, unit, a.lineWidth * unit);
    if (a.hasTextBackground) {
        const QPainterPath box = roundedRectPath(layout.backgroundBox, 6 * unit);
        drawShadow(painter, box, QPointF(0, -2 * unit), 5 * unit, QColor::fromRgbF(0, 0, 0, 0.28f));
        painter.fillPath(box, a.color.toColor());
    }
    // The baseline's y is the anchor's less half of ascent minus descent: 20 and 6 put it 7 lower
    // in value.
    drawTextLine(painter, layout.text, layout.font, layout.color,
                 QPointF(anchor.x(), anchor.y() - (layout.ascent - layout.descent) / 2));
}

} // namespace

double drawingUnit(const QRectF& imageRect, double scale)
{
    // A unit is 1/720 of the image's shorter side, but never below the given scale: 2880 × 1440 at
    // scale 1 gives 2, and 800 × 600 at scale 2 also gives 2, because 600 / 720 is smaller.
    return std::max(std::min(imageRect.width(), imageRect.height()) / 720, scale);
}

std::optional<ArrowGeometry> arrowGeometry(QPointF tail, QPointF tip, double unit, double strokeWidth, bool curved)
{
    const QPointF delta = tip - tail;
    const double length = std::hypot(delta.x(), delta.y());
    // Too short to show a direction. This also keeps the division by length below away from zero.
    if (length <= 4)
        return std::nullopt;
    ArrowGeometry arrow;
    arrow.tail = tail;
    arrow.tip = tip;
    // At unit 1 a stroke of 3 gives a 14-long head, since 3.2 × 3 is only 9.6; a stroke of 5 gives
    // 16.
    arrow.headLength = std::max(14 * unit, 3.2 * strokeWidth);
    // The shaft stops short of the tip so that its thick end does not show past the point. A
    // 100-long arrow with a 14-long head ends its shaft 10.08 before the tip, at 89.92.
    arrow.shaftEnd = tip - 0.72 * arrow.headLength * delta / length;
    double angle = std::atan2(delta.y(), delta.x());
    if (curved) {
        // The control point sits off the middle by 22% of the length, at a right angle. From (0,
        // 0) to (100, 0) it is (50, 22), and the curve itself bulges by half of that, 11.
        arrow.control = (tail + tip) / 2 + 0.22 * QPointF(-delta.y(), delta.x());
        // The head follows the line from control point to tip, not the straight line between the
        // ends: about -23.7° in that example instead of 0°.
        angle = std::atan2(tip.y() - arrow.control->y(), tip.x() - arrow.control->x());
    }
    // About 27.7° to either side, so the head opens by some 55°. Both corners lie one head length
    // from the tip.
    const double spread = std::numbers::pi / 6.5;
    arrow.headLeft = tip - arrow.headLength * QPointF(std::cos(angle - spread), std::sin(angle - spread));
    arrow.headRight = tip - arrow.headLength * QPointF(std::cos(angle + spread), std::sin(angle + spread));
    return arrow;
}

QList<std::optional<int>> stepNumbers(const QList<ScreenshotAnnotation>& annotations)
{
    QList<std::optional<int>> numbers;
    int counter = 0;
    // One entry per annotation, so an index fits both lists: step, arrow, step gives 1, nothing,
    // 2. Removing a step renumbers those after it.
    for (const ScreenshotAnnotation& annotation : annotations)
        numbers.append(annotation.kind == Kind::step ? std::optional(++counter) : std::nullopt);
    return numbers;
}

void drawAnnotation(const ScreenshotAnnotation& annotation, std::optional<int> stepNumber, QPainter& painter,
                    const QRectF& crop, const QRectF& imageRect, double scale)
{
    const double unit = drawingUnit(imageRect, scale);
    // Paired with the restore at the end; the cases leave by break, not return, so pen, font and
    // other painter settings do not leak into the next annotation.
    painter.save();
    switch (annotation.kind) {
    case Kind::arrow:
        drawArrow(annotation, painter, crop, imageRect, unit);
        break;
    case Kind::rectangle:
        if (const auto n = cropRelativeRect(QRectF(annotation.start, annotation.end), crop))
            painter.strokePath(roundedRectPath(canvasRect(*n, imageRect), 6 * unit),
                               strokePen(annotation.color.toColor(), annotation.lineWidth * unit));
        break;
    case Kind::highlight:
        if (const auto n = cropRelativeRect(QRectF(annotation.start, annotation.end), crop)) {
            const RGBAColor& c = annotation.color;
            // The opacity is fixed at 0.36, whatever alpha the annotation's colour carries.
            painter.fillRect(canvasRect(*n, imageRect), RGBAColor(c.r, c.g, c.b, 0.36).toColor());
        }
        break;
    case Kind::step:
        drawStep(annotation, stepNumber, painter, crop, imageRect, unit);
        break;
    case Kind::text:
        drawText(annotation, painter, crop, imageRect, unit);
        break;
    // These kinds paint nothing in this function.
    case Kind::select:
    case Kind::spotlight:
    case Kind::redact:
    case Kind::crop:
        break;
    }
    painter.restore();
}

std::optional<QRectF> selectionOutlineRect(const ScreenshotAnnotation& annotation, const QRectF& crop,
                                           const QRectF& imageRect, double scale)
{
    const double unit = drawingUnit(imageRect, scale);
    const double k = annotation.lineWidth * unit;
    QRectF outline;
    if (annotation.kind == Kind::step) {
        const QPointF centre = canvasPoint(annotation.start, crop, imageRect);
        // A margin of 4 units on each side of the badge: unit 2 and a stroke of 6 give a diameter
        // of 52 and a side of 68.
        const double side = 8 * unit + badgeDiameter(unit, k);
        outline = QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
    } else if (annotation.kind == Kind::text) {
        const QRectF box = textCalloutLayout(annotation, canvasPoint(annotation.start, crop, imageRect), unit, k)
                               .backgroundBox;
        outline = box.adjusted(-4 * unit, -4 * unit, 4 * unit, 4 * unit);
    } else {
        // Arrows and the remaining kinds are outlined by the rectangle between start and end, so
        // the bulge of a curved arrow is not taken into account.
        const auto n = cropRelativeRect(QRectF(annotation.start, annotation.end), crop);
        if (!n)
            return std::nullopt;
        outline = canvasRect(*n, imageRect).adjusted(-5 * unit, -5 * unit, 5 * unit, 5 * unit);
    }
    if (outline.isEmpty())
        return std::nullopt;
    return outline;
}

void drawSelectionOutline(const ScreenshotAnnotation& annotation, QPainter& painter, const QRectF& crop,
                          const QRectF& imageRect, double scale)
{
    const auto outline = selectionOutlineRect(annotation, crop, imageRect, scale);
    if (!outline)
        return;
    const double unit = drawingUnit(imageRect, scale);
    // strokePen's flat caps matter here: square or round ones would lengthen each dash and eat
    // into the gaps.
    QPen pen = strokePen(QColor::fromRgbF(0.18f, 0.52f, 0.98f), 2 * unit);
    // Qt counts dash lengths in pen widths: 5 u on, 4 u off at a 2 u pen.
    pen.setDashPattern({2.5, 2.0});
    pen.setDashOffset(0);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(*outline);
    painter.restore();
}

} // namespace ScreenshotRenderer
