#pragma once

#include "screenshot/model/ScreenshotDocument.h"

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSize>

#include <array>
#include <optional>

// The renderer's geometry. Canvas rectangles have their origin at the bottom-left
// corner (y up); normalised document coordinates have theirs at the top-left.
namespace ScreenshotRenderer {

// Canvases beyond these are refused: no style value a person picks comes near them.
inline constexpr int maxCanvasSide = 32767;
inline constexpr qint64 maxCanvasPixels = 200'000'000;

// The document's crop made safe: the whole image for none or a side of 0.02 or less.
QRectF normalizedCrop(const std::optional<QRectF>& cropRect);
// The source pixels a crop keeps (top-left origin, not yet clipped to the image).
QRect croppedSourceRect(QSize sourceSize, const QRectF& crop);
// The source cut to the crop; the whole source when nothing can be cut.
QImage croppedSource(const QImage& source, const QRectF& crop);

struct CanvasLayout {
    double scale = 1;          // s, at least 0.05
    double titleBarHeight = 0; // T
    QSize imageSize;           // w × h, the cropped source in pixels
    QSize canvasSize;          // W × H

    // F: the image and its title bar, centred on the canvas.
    QRectF frameRect() const;
    // I: the part of F below the title bar.
    QRectF imageRect() const;
    // I with a top-left origin, as RenderOutput reports it.
    QRectF imageRectTopLeft() const;
};

// None when the cropped source is 1 pixel or less either way, or the canvas would be absurdly large.
std::optional<CanvasLayout> canvasLayout(const ScreenshotStyle& style, QSize croppedSize, double scale);
// The cropped size outputSize works from: the size itself for the whole image, else at least 2 × 2.
QSize croppedSize(QSize sourceSize, const QRectF& crop);

// Window chrome on top of F: the bar, three dots (red, yellow, green) and the separator strip.
struct WindowChromeGeometry {
    QRectF bar;
    std::array<QRectF, 3> dots;
    QRectF separator;
    double dotDiameter = 0;
};
WindowChromeGeometry windowChromeGeometry(const CanvasLayout& layout);

// A normalised rectangle relative to the crop, clipped to the unit square; none when nothing is left.
std::optional<QRectF> cropRelativeRect(const QRectF& rect, const QRectF& crop);
// A normalised source point on the canvas.
QPointF canvasPoint(QPointF point, const QRectF& crop, const QRectF& imageRect);
// A crop-relative rectangle on the canvas.
QRectF canvasRect(const QRectF& cropRelative, const QRectF& imageRect);

// Empty for a side not above 0.1; the radius is limited to just under half the
// shorter side, and a radius not above 0.1 gives a plain rectangle.
QPainterPath roundedRectPath(const QRectF& rect, double radius);
void addRoundedRect(QPainterPath& path, const QRectF& rect, double radius);

} // namespace ScreenshotRenderer
