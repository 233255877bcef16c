#pragma once

#include "screenshot/model/ScreenshotAnnotation.h"
#include "screenshot/model/ScreenshotRenderer.h"

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

// The canvas's arithmetic in logical pixels: fitting the rendered preview into
// the canvas, mapping between the view and normalised source points, and the
// shapes a drag previews. The device pixel ratio is the painter's business.
namespace StudioCanvasGeometry {

// The preview aspect-fitted and centred in the canvas, enlarged when small.
// A render side of 0 counts as 1.
QRectF fittedRect(QSizeF canvas, QSize renderCanvas);

// The normalised source point under a canvas point, pulled onto the image's
// nearest edge; none while the fitted or image rect is collapsed.
std::optional<QPointF> normalizedPoint(QPointF canvasPoint, const QRectF& fitted,
                                       const ScreenshotRenderer::RenderOutput& output,
                                       const std::optional<QRectF>& cropRect);
// Where a normalised source point is drawn, relative to the fitted image's top-left.
QPointF viewPoint(QPointF normalized, QSizeF fittedSize, const ScreenshotRenderer::RenderOutput& output,
                  const std::optional<QRectF>& cropRect);

struct ArrowShape {
    QPointF tail;
    QPointF shaftEnd;              // short of the tip, under the head
    std::optional<QPointF> control; // set for a curved shaft
    QPolygonF head;                // the filled triangle, tip first
};
// The arrow from tail to tip; none for a drag of 4 points or less.
std::optional<ArrowShape> arrowPreview(QPointF tail, QPointF tip, double lineWidth, bool curved);

// "500 × 200 px": the drag's extent in source pixels, each side at least 1.
QString cropSizeLabel(QPointF startNorm, QPointF currentNorm, QSize sourcePixels);
// 14 points below the selection, but never closer than 14 to the image's bottom.
QPointF cropLabelCentre(const QRectF& selection, double fittedHeight);

struct AreaShape {
    bool hasHole = false;    // the selection is at least 1 × 1
    double holeRadius = 0;   // 0: square corners
    std::optional<QString> label; // crop only, with a source in memory
    QPointF labelCentre;
};
AreaShape areaPreview(const QRectF& selection, double fittedHeight, bool isCrop, QPointF startNorm,
                      QPointF currentNorm, std::optional<QSize> sourcePixels);

struct DragPreview {
    enum class Kind { none, arrow, rectangle, highlight, redact, area };
    Kind kind = Kind::none;
    QRectF rect;       // spanned by the two view points
    double lineWidth = 0;
    std::optional<ArrowShape> arrow;
    AreaShape area;
};

struct DragTool {
    ScreenshotAnnotation::ToolKind kind = ScreenshotAnnotation::ToolKind::arrow;
    double lineWidth = 4.5;
    bool curvedArrow = false;
};
// What the active tool shows while a drag runs from startNorm to currentNorm.
DragPreview dragPreview(const DragTool& tool, QPointF startNorm, QPointF currentNorm, QSizeF fittedSize,
                        const ScreenshotRenderer::RenderOutput& output, const std::optional<QRectF>& cropRect,
                        std::optional<QSize> sourcePixels);

} // namespace StudioCanvasGeometry
