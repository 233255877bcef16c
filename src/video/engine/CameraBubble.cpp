/*
 * Draws a camera frame into a canvas as a bubble. The frame is turned upright, cropped to its
 * centred square and scaled onto the target rectangle; in the styles other than normal a person
 * matte takes the same path, so it lines up with the bubble pixel for pixel. The matte then either
 * blurs what is behind the person or lets the canvas show there. Geometry is kept with y up and is
 * flipped to image rows just before pixels are touched. Where a step gives no image, the code
 * falls back to a plainer result or to the canvas as passed in.
 */
#include "video/engine/CameraBubble.h"

#include "imaging/GaussianBlur.h"
#include "video/engine/CameraPersonSegmenter.h"
#include "video/engine/PixelMixing.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr auto premultiplied = QImage::Format_ARGB32_Premultiplied;

// The rectangle r of a bottom-left space of the given height, in top-left rows.
QRectF topLeftRect(const QRectF& r, double height)
{
    // With height 100, a rectangle at y 10 that is 30 high starts at row 60. The flip is its own
    // inverse, so the same call also turns rows back into y-up coordinates.
    return QRectF(r.x(), height - r.y() - r.height(), r.width(), r.height());
}

QImage clearImage(QSize size)
{
    // A new QImage holds undefined pixels, so the fill is needed before anything is drawn with
    // blending.
    QImage image(size, premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Input where the mask (its red channel: mattes are grey) is full, background
// where it is empty; all three cover the same pixels.
QImage blendWithMask(const QImage& input, const QImage& background, const QImage& mask)
{
    // The loop is bounded by input alone: background and mask must be at least as large, and all
    // three must hold 32-bit pixels, or the row pointers read out of bounds.
    QImage out(input.size(), premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(input.constScanLine(y));
        const auto* back = reinterpret_cast<const QRgb*>(background.constScanLine(y));
        const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int a = qRed(m[x]);
            line[x] = mixedPixel(in[x], back[x], a);
        }
    }
    return out;
}

// The placed image's pixels in top-left rows of the canvas.
QRect canvasPixels(const PlacedImage& placed, int canvasHeight)
{
    // Rounds outward to whole pixels. Extents made by placeCameraImage are already whole, so there
    // it changes nothing.
    return topLeftRect(placed.extent, canvasHeight).toAlignedRect();
}

QImage drawnOver(const QImage& canvas, const PlacedImage& placed)
{
    // The copy shares its pixels until the painter starts and detaches it, so the caller's canvas
    // stays as it was.
    QImage out = canvas;
    QPainter painter(&out);
    painter.drawImage(canvasPixels(placed, canvas.height()).topLeft(), placed.image);
    return out;
}

// CIBlendWithAlphaMask: the bubble where the canvas-sized mask's alpha is full,
// the canvas where it is empty; outside the bubble the bubble is clear.
QImage blendWithAlphaMask(const QImage& canvas, const PlacedImage& bubble, const QImage& alphaMask)
{
    const QImage mask = alphaMask.convertToFormat(premultiplied);
    QImage out = canvas;
    const QRect inCanvas = canvasPixels(bubble, canvas.height());
    // Rows and columns the mask does not reach keep the canvas.
    const int rows = std::min(out.height(), mask.height());
    const int columns = std::min(out.width(), mask.width());
    for (int y = 0; y < rows; ++y) {
        const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Negative above the bubble. The range checks let a bubble hang over the canvas edge
        // without reading outside its image.
        const int by = y - inCanvas.y();
        const bool rowInBubble = by >= 0 && by < bubble.image.height();
        const auto* b = rowInBubble ? reinterpret_cast<const QRgb*>(bubble.image.constScanLine(by)) : nullptr;
        for (int x = 0; x < columns; ++x) {
            const int a = qAlpha(m[x]);
            if (a == 0)
                continue;
            const int bx = x - inCanvas.x();
            // 0 is a fully clear pixel, so where the mask extends past the bubble the canvas fades
            // out instead of showing through.
            const QRgb top = b && bx >= 0 && bx < bubble.image.width() ? b[bx] : 0;
            line[x] = mixedPixel(top, line[x], a);
        }
    }
    return out;
}

} // namespace

PlacedImage placeCameraImage(const PlacedImage& image, const QRectF& square, double side, bool mirrored,
                             double scale, const QRectF& targetRect)
{
    const QRect pixels = targetRect.toAlignedRect();
    // The negated comparisons also turn away NaN, which a plain <= 0 would let pass.
    if (image.isNull() || pixels.isEmpty() || !(side > 0) || !(scale > 0))
        return {};
    PlacedImage out{clearImage(pixels.size()), QRectF(pixels)};

    // The square in the image's own rows; copied first so smoothing never reads
    // pixels outside it.
    const QRectF squareRows = topLeftRect(square.translated(-image.extent.topLeft()), image.extent.height());
    const QRect copied = squareRows.toAlignedRect().intersected(image.image.rect());
    // A square wholly beside the image gives a clear picture, not a null one, so the caller
    // carries on with an empty bubble.
    if (copied.isEmpty())
        return out;
    const QImage source = image.image.copy(copied);
    // Keeps the fraction of a pixel that toAlignedRect rounded away, now measured from the corner
    // of the copy.
    const QRectF sourceRect = squareRows.translated(-copied.topLeft());

    // targetRect in the result's own rows.
    const QRectF target = topLeftRect(targetRect.translated(-pixels.topLeft()), pixels.height());
    const QRectF drawn(target.topLeft(), QSizeF(side * scale, side * scale));
    QPainter painter(&out.image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(target);
    if (mirrored) {
        // The origin moves to the right edge before the axis is flipped, so local 0 lands on the
        // right and local width on the left. With drawn.x() 0.5 and width 200, they map to 200.5
        // and 0.5.
        painter.translate(drawn.x() + drawn.width(), 0);
        painter.scale(-1, 1);
        painter.drawImage(QRectF(0, drawn.y(), drawn.width(), drawn.height()), source, sourceRect);
    } else {
        painter.drawImage(drawn, source, sourceRect);
    }
    return out;
}

QImage compositeCameraBubble(const QImage& cameraFrame, const QImage& canvas, const RenderScene& scene,
                             double sourceTime)
{
    const QRectF target = scene.cameraTargetRect;
    if (target.width() <= 1 || target.height() <= 1 || cameraFrame.isNull() || canvas.isNull())
        return canvas;
    const QImage base = canvas.convertToFormat(premultiplied);
    const QRectF frameRect(QPointF(0, 0), QSizeF(cameraFrame.size()));
    const PlacedImage camera =
        orientedImage({cameraFrame.convertToFormat(premultiplied), frameRect}, scene.cameraPreferredTransform);
    const QRectF x = camera.extent;
    const double side = std::min(x.width(), x.height());
    const QRectF square(x.center().x() - side / 2, x.center().y() - side / 2, side, side);
    // The square fills the target's width: a side of 1080 on a target 324 wide gives 0.3. The
    // floor of 1 keeps the division defined.
    const double scale = target.width() / std::max(side, 1.0);
    const bool mirrored = scene.project.cameraStyle.isMirrored;
    PlacedImage bubble = placeCameraImage(camera, square, side, mirrored, scale, target);
    if (bubble.isNull())
        return canvas;

    const auto mode = scene.project.cameraStyle.backgroundMode;
    if (mode != CameraOverlayStyle::BackgroundMode::normal) {
        // Segmented from the frame as delivered, not from the turned or converted copy: the matte
        // cache knows a frame by its buffer address, and a fresh copy would have another one.
        const std::optional<QImage> matte =
            CameraPersonSegmenter::matte(cameraFrame, scene.segmentationSession.get(), sourceTime);
        // Without a matte both styles fall through to the ordinary bubble below.
        if (matte) {
            const PlacedImage orientedMatte = orientedImage(
                {matte->convertToFormat(premultiplied), QRectF(QPointF(0, 0), QSizeF(matte->size()))},
                scene.cameraPreferredTransform);
            // The same square, side, mirroring and scale as for the bubble. This gives both images
            // one size, which blendWithMask relies on; the clear surround counts as background.
            const PlacedImage placedMatte = placeCameraImage(orientedMatte, square, side, mirrored, scale, target);
            const QImage personMask = gaussianBlurred(placedMatte.image, 0.65);
            if (mode == CameraOverlayStyle::BackgroundMode::cutout) {
                // The canvas under the bubble, in the bubble's size. QImage::copy fills parts
                // outside the canvas with clear pixels.
                const QImage piece = base.copy(canvasPixels(bubble, base.height()));
                if (personMask.isNull() || piece.size() != bubble.image.size())
                    return canvas;
                // The person stands free on the canvas: no bubble shape.
                return drawnOver(base, {blendWithMask(bubble.image, piece, personMask), bubble.extent});
            }
            // The blur grows with the bubble: 324 pixels wide gives 19.44, and below about 133 the
            // floor of 8 applies.
            const QImage background = gaussianBlurred(bubble.image, std::max(target.width() * 0.06, 8.0));
            if (!personMask.isNull() && !background.isNull())
                bubble.image = blendWithMask(bubble.image, background, personMask);
        }
    }
    // The mask gives the bubble its shape; without one the full square is drawn.
    if (scene.cameraMaskCI && !scene.cameraMaskCI->isNull())
        return blendWithAlphaMask(base, bubble, *scene.cameraMaskCI);
    return drawnOver(base, bubble);
}
