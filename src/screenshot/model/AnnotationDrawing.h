#pragma once

#include "screenshot/model/ScreenshotAnnotation.h"

#include <QList>
#include <QPainter>

#include <optional>

namespace ScreenshotRenderer {

// One reference point in canvas pixels: max(shorter image side / 720, s).
double drawingUnit(const QRectF& imageRect, double scale);

// An arrow on the canvas: the shaft runs from tail to shaftEnd (through control
// when curved), the head is the triangle tip, headLeft, headRight.
struct ArrowGeometry {
    QPointF tail;
    QPointF shaftEnd;
    std::optional<QPointF> control;
    QPointF tip;
    QPointF headLeft;
    QPointF headRight;
    double headLength = 0;
};
// None when the ends are 4 pixels apart or less.
std::optional<ArrowGeometry> arrowGeometry(QPointF tail, QPointF tip, double unit, double strokeWidth, bool curved);

// The number each annotation is drawn with: 1, 2, 3 … for steps in list order, none for the rest.
QList<std::optional<int>> stepNumbers(const QList<ScreenshotAnnotation>& annotations);

// Draws one arrow, rectangle, highlight, step or text; other kinds draw nothing.
void drawAnnotation(const ScreenshotAnnotation& annotation, std::optional<int> stepNumber, QPainter& painter,
                    const QRectF& crop, const QRectF& imageRect, double scale);
// The rectangle the selection outline strokes; none when there is nothing to outline.
std::optional<QRectF> selectionOutlineRect(const ScreenshotAnnotation& annotation, const QRectF& crop,
                                           const QRectF& imageRect, double scale);
void drawSelectionOutline(const ScreenshotAnnotation& annotation, QPainter& painter, const QRectF& crop,
                          const QRectF& imageRect, double scale);

} // namespace ScreenshotRenderer
