/*
 * Turns a document and its source image into a finished canvas, and maps points on a view of that
 * canvas back to the source. render crops the source, asks for a layout, then paints from back to
 * front: backdrop, shadow, window bar, image and marks, while the shadow is prepared on another
 * thread. outputSize runs the same crop and layout steps without painting. The RenderOutput keeps
 * the image rectangle and canvas size that normalizedImagePoint needs later.
 */
#include "screenshot/model/ScreenshotRenderer.h"

#include "imaging/ParallelRows.h"
#include "imaging/PixelFormats.h"
#include "screenshot/model/AnnotationDrawing.h"
#include "screenshot/model/BackdropDrawing.h"
#include "screenshot/model/RedactionDrawing.h"
#include "screenshot/model/ScreenshotRenderContext.h"
#include "screenshot/model/UprightDrawing.h"

#include <algorithm>
#include <cmath>

namespace ScreenshotRenderer {

namespace {

// 72 dpi, so a font's point size is its size in canvas pixels.
constexpr int canvasDotsPerMeter = 2835;

// Every frame other than light gets the dark colours, so the caller decides whether a bar is drawn
// at all.
void drawWindowChrome(QPainter& painter, const CanvasLayout& layout, ScreenshotStyle::WindowFrame frame)
{
    const WindowChromeGeometry chrome = windowChromeGeometry(layout);
    const bool light = frame == ScreenshotStyle::WindowFrame::light;
    painter.fillRect(chrome.bar, light ? QColor::fromRgbF(0.94f, 0.94f, 0.95f) : QColor::fromRgbF(0.16f, 0.17f, 0.19f));
    const std::array<QColor, 3> dotColors{QColor::fromRgbF(1, 0.38f, 0.35f), QColor::fromRgbF(1, 0.74f, 0.18f),
                                          QColor::fromRgbF(0.16f, 0.79f, 0.25f)};
    for (int i = 0; i < 3; ++i) {
        QPainterPath dot;
        dot.addEllipse(chrome.dots[i]);
        painter.fillPath(dot, dotColors[i]);
    }
    painter.fillRect(chrome.separator,
                     light ? QColor::fromRgbF(0, 0, 0, 0.1f) : QColor::fromRgbF(1, 1, 1, 0.08f));
}

void drawMarks(QPainter& painter, const ScreenshotDocument& document, const QImage& source, const QRectF& crop,
               const QRectF& image, double s, const std::optional<QUuid>& selectedAnnotationID)
{
    // The order sets what covers what: redactions lie directly on the image, the spotlight dimming
    // goes over them, and the annotations are drawn on top in list order, undimmed. The selection
    // outline comes last so that no mark hides it.
    drawRedactions(document.annotations, source, painter, crop, image, s);
    drawSpotlightDimming(document.annotations, painter, crop, image, s);
    const QList<std::optional<int>> numbers = stepNumbers(document.annotations);
    for (qsizetype i = 0; i < document.annotations.size(); ++i)
        drawAnnotation(document.annotations[i], numbers[i], painter, crop, image, s);
    if (!selectedAnnotationID)
        return;
    // An id that matches no annotation simply draws no outline.
    const auto selected = std::find_if(document.annotations.begin(), document.annotations.end(),
                                       [&](const ScreenshotAnnotation& a) { return a.id == *selectedAnnotationID; });
    if (selected != document.annotations.end())
        drawSelectionOutline(*selected, painter, crop, image, s);
}

// The device pixels that an opaque fill of the rounded frame covers whole:
// those inside its corners' reach, with a pixel to spare for the antialiased edge.
QRect filledWhole(const QRectF& deviceFrame, double radius)
{
    const double inset = std::max(radius, 0.0) + 1;
    const QRectF inner = deviceFrame.adjusted(inset, inset, -inset, -inset);
    const QPoint topLeft(int(std::ceil(inner.left())), int(std::ceil(inner.top())));
    // QRect's bottom-right pixel is inclusive, hence the -1. A frame from x = 100.5 to 299.5 with
    // radius 12 has an inset of 13, so the inner edges are 113.5 and 286.5 and the pixels run from
    // 114 to 285.
    const QPoint bottomRight(int(std::floor(inner.right())) - 1, int(std::floor(inner.bottom())) - 1);
    const QRect whole(topLeft, bottomRight);
    // In a frame smaller than its insets the corners cross over, and the result is empty.
    return whole.isValid() ? whole : QRect();
}

} // namespace

std::optional<RenderOutput> render(const ScreenshotDocument& document, const QImage& source,
                                   const std::optional<QUuid>& selectedAnnotationID, double scale)
{
    if (source.isNull())
        return std::nullopt;
    const QRectF crop = normalizedCrop(document.cropRect);
    const QImage cropped = filterableImage(croppedSource(source, crop));
    const auto layout = canvasLayout(document.style, cropped.size(), scale);
    if (!layout)
        return std::nullopt;
    const double s = layout->scale;

    // The drawing below works with the origin at the bottom-left corner, y up.
    const QTransform upward(1, 0, 0, -1, 0, layout->canvasSize.height());
    // The transform above sends y to height - y: on a canvas 600 high, y = 0 is the bottom edge
    // and y = 600 the top.
    const QRectF frame = layout->frameRect();
    const double radius = s * document.style.cornerRadius;
    const QPainterPath outline = roundedRectPath(frame, radius);
    // Blurred on another thread while this one makes the canvas and its backdrop.
    std::optional<RunAhead<PreparedShadow>> shadow;
    // The task captures the layout, outline, frame and radius by reference. They are declared
    // before shadow, so they are destroyed after it, on the early return too.
    if (document.style.shadow > 0.01)
        shadow.emplace([&] {
            // With shadow 0.5 and s = 2, the offset is 24 pixels down (negative, since y points
            // up), the size 2 × (16 + 4) = 40 and the opacity 0.325. The last argument gives the
            // pixels that the black fill below covers completely, where no shadow can show.
            return prepareShadow(upward, layout->canvasSize, outline, QPointF(0, -12 * s),
                                 s * (document.style.shadow * 32 + 4),
                                 QColor::fromRgbF(0, 0, 0, float(std::min(0.65 * document.style.shadow, 1.0))),
                                 filledWhole(upward.mapRect(frame), radius));
        });

    QImage canvas(layout->canvasSize, QImage::Format_RGBA8888_Premultiplied);
    // The image is null when its memory cannot be allocated, as may happen with a very large
    // canvas.
    if (canvas.isNull())
        return std::nullopt;
    // A new QImage holds uninitialised pixels, so it is cleared before anything is blended onto
    // it.
    canvas.fill(Qt::transparent);
    canvas.setDotsPerMeterX(canvasDotsPerMeter);
    canvas.setDotsPerMeterY(canvasDotsPerMeter);

    const std::shared_ptr<ScreenshotRenderContext> context = sharedContext();
    {
        // The painter ends with this block, before the canvas is copied into the result.
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        painter.setTransform(upward);
        const QRectF canvasRect(QPointF(0, 0), QSizeF(layout->canvasSize));
        drawBackdrop(document.style.fill, canvasRect, document.style.backgroundBlur * s, painter, *context);
        if (shadow) {
            drawPreparedShadow(painter, shadow->take());
            // Under the image; it shows only where the source itself is transparent.
            painter.fillPath(outline, Qt::black);
        }

        painter.save();
        // The clip keeps the window bar, image and marks inside the rounded corners, so a mark
        // reaching past the frame is cut off.
        painter.setClipPath(outline);
        if (layout->titleBarHeight > 0)
            drawWindowChrome(painter, *layout, document.style.windowFrame);
        const QRectF image = layout->imageRect();
        drawImageUpright(painter, image, cropped);
        drawMarks(painter, document, cropped, crop, image, s, selectedAnnotationID);
        painter.restore();
    }
    return RenderOutput{canvas, layout->imageRectTopLeft(), layout->canvasSize};
}

std::optional<QSize> outputSize(const ScreenshotDocument& document, QSize sourceSize)
{
    // Crop and layout have to follow the same steps as render, or the reported size would differ
    // from what render produces at scale 1.
    const QSize cropped = croppedSize(sourceSize, normalizedCrop(document.cropRect));
    const auto layout = canvasLayout(document.style, cropped, 1);
    if (!layout)
        return std::nullopt;
    return layout->canvasSize;
}

std::optional<QPointF> RenderOutput::normalizedImagePoint(QPointF point, QSizeF viewSize,
                                                          const std::optional<QRectF>& cropRect) const
{
    const QRectF& rect = imageRectTopLeft;
    // Written as negated comparisons so that NaN sizes are refused along with those of 1 or less.
    if (!(viewSize.width() > 1) || !(viewSize.height() > 1) || !(rect.width() > 1) || !(rect.height() > 1))
        return std::nullopt;
    // Goes from view to canvas to a fraction of the image. With a view 400 wide, a canvas 800 wide
    // and the image at 100 with width 600, x = 200 becomes 400 and then 0.5. Points outside the
    // image land on its nearest edge.
    const double u =
        std::clamp((point.x() / viewSize.width() * canvasSize.width() - rect.left()) / rect.width(), 0.0, 1.0);
    const double v =
        std::clamp((point.y() / viewSize.height() * canvasSize.height() - rect.top()) / rect.height(), 0.0, 1.0);
    // The crop must be the one used for this render. Continuing the example, a crop starting at
    // 0.2 with width 0.5 turns u = 0.5 into 0.45 of the full source.
    const QRectF c = normalizedCrop(cropRect);
    return QPointF(c.x() + u * c.width(), c.y() + v * c.height());
}

} // namespace ScreenshotRenderer
