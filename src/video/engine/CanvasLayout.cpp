/*
 * Works out where things sit on the video's canvas and supplies the still images that go with that
 * layout. canvasLayout comes first: its canvas size and video rectangle are what the corner
 * radius, the rounded mask and the background are measured against. Sizes are forced into a usable
 * range before they become integers, so NaN or huge values end in a small default, a capped size
 * or no image. Backgrounds and pointer sprites go through the shared composite cache.
 */
#include "video/engine/CanvasLayout.h"

#include "screenshot/model/CanvasLayout.h"
#include "video/engine/CompositeCache.h"
#include "video/engine/SceneArtwork.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double defaultHeightCap = 2160;
// Far beyond any canvas; keeps the integer conversions defined.
constexpr double largestSide = 1 << 28;

bool isPlain(const VideoBackgroundStyle& background)
{
    return background.fill.kind() == ScreenshotStyle::Fill::Kind::plain;
}

// At least 2 (NaN included).
double sourceSide(double side) { return side >= 2 ? side : 2; }

// Rounded half away from zero, the lowest bit cleared (1081 → 1080), at least 2.
int evenSide(double side)
{
    // std::min returns its first argument when that is NaN, so NaN reaches the test below and ends
    // as 2.
    const double rounded = std::round(std::min(side, largestSide));
    if (!(rounded >= 2))
        return 2;
    return int(rounded) & ~1;
}

// A canvas size in whole pixels; empty when not finite or under one pixel.
QSize pixelSize(QSizeF size)
{
    // 0.5 rounds up to 1, anything less gives 0, and a QSize with a zero side counts as empty.
    const auto side = [](double value) { return value >= 0.5 ? int(std::round(std::min(value, largestSide))) : 0; };
    return QSize(side(size.width()), side(size.height()));
}

} // namespace

CanvasLayout canvasLayout(const VideoBackgroundStyle& background, QSizeF sourceSize, std::optional<double> maxHeight,
                          std::optional<double> maxWidth)
{
    const double w = sourceSide(sourceSize.width());
    const double h = sourceSide(sourceSize.height());
    const double band = isPlain(background) ? 0 : 2 * background.padding;
    double paddedW = w + band;
    double paddedH = h + band;
    if (const std::optional<double> target = ScreenshotStyle::ratio(background.aspect)) {
        // Only the side that is too short grows, so nothing is cropped. 1920×1080 with padding 60
        // is 2040×1200; for a ratio of 1 the height becomes 2040.
        if (paddedW / paddedH < *target)
            paddedW = paddedH * *target;
        else
            paddedH = paddedW / *target;
    }

    const double heightCap = maxHeight.value_or(defaultHeightCap);
    // One factor serves both sides and the smaller cap wins. The 2040×2040 above with a height cap
    // of 1080 gives about 0.529.
    double k = paddedH > heightCap ? heightCap / paddedH : 1;
    if (maxWidth && paddedW > *maxWidth)
        k = std::min(k, *maxWidth / paddedW);
    k = std::min(k, 1.0);

    const QSize canvas(evenSide(paddedW * k), evenSide(paddedH * k));
    // Fitted again to the rounded canvas, since clearing the lowest bit may have taken a pixel
    // off. In the example the band shrinks to 63.5, the fit is 0.529 and the video is
    // 1016.5×571.8, centred at (31.8, 254.1).
    const double fit = std::min((canvas.width() - band * k) / w, (canvas.height() - band * k) / h);
    const QSizeF video(std::max(w * fit, 2.0), std::max(h * fit, 2.0));
    const QPointF origin((canvas.width() - video.width()) / 2, (canvas.height() - video.height()) / 2);
    return {canvas, QRectF(origin, video)};
}

double screenCornerRadius(const VideoBackgroundStyle& background, const QRectF& videoRect, QSizeF sourceSize)
{
    if (isPlain(background))
        return 0;
    // The style's radius is in source pixels, so it shrinks with the recording: 12 at a fit of 0.5
    // gives 12 × 0.5 × 1.4 = 8.4.
    const double fit = std::min(videoRect.width() / sourceSide(sourceSize.width()),
                                videoRect.height() / sourceSide(sourceSize.height()));
    return background.cornerRadius * fit * 1.4;
}

QRectF cameraTargetRect(QSizeF canvasSize, const CameraOverlayStyle& cameraStyle)
{
    const double width = canvasSize.width();
    const double height = canvasSize.height();
    // On 1920×1080 with scale 0.25 the side is 270 and the margin 32.4. The bottom right corner
    // gives (1617.6, 32.4), the top right (1617.6, 777.6), as y runs up. The margin's floor takes
    // over below a height of 600.
    const double side = std::round(std::min(width, height) * cameraStyle.scale);
    const double margin = std::max(height * 0.03, 18.0);
    const double x = isLeft(cameraStyle.corner) ? margin : width - side - margin;
    const double y = isTop(cameraStyle.corner) ? height - side - margin : margin;
    return QRectF(x, y, side, side);
}

std::optional<QImage> roundedMaskImage(QSizeF canvasSize, const QRectF& rect, double cornerRadius)
{
    // Written as negations so that NaN is turned away too.
    if (!(cornerRadius > 1) || !(rect.width() > 1) || !(rect.height() > 1))
        return std::nullopt;
    const QSize size = pixelSize(canvasSize);
    if (size.isEmpty())
        return std::nullopt;
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    // QImage is null when its memory could not be allocated.
    if (mask.isNull())
        return std::nullopt;
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rectangle is given with y up; the image's rows run down.
    const QRectF rows(rect.x(), mask.height() - rect.y() - rect.height(), rect.width(), rect.height());
    const double radius = double(float(cornerRadius));
    painter.fillPath(ScreenshotRenderer::roundedRectPath(rows, radius), Qt::white);
    painter.end();
    return mask;
}

QImage staticBackgroundImage(const VideoBackgroundStyle& background, QSizeF canvasSize, const QRectF& videoRect,
                             double cornerRadius)
{
    // Cuts the fraction off, where pixelSize rounds; NaN and small sides become 2.
    const auto whole = [](double side) { return side >= 2 ? int(std::min(side, largestSide)) : 2; };
    const int canvasW = whole(canvasSize.width());
    const int canvasH = whole(canvasSize.height());
    if (isPlain(background)) {
        QImage black(canvasW, canvasH, QImage::Format_ARGB32_Premultiplied);
        black.fill(Qt::black);
        return black;
    }
    // Rectangles and radii that round to the same half pixel share one entry, drawn with the
    // values of whoever asked first. The radius is clamped, and replaced by 0 when not finite,
    // because lround is undefined for values that do not fit.
    const StaticBackgroundKey key{canvasW, canvasH, QuantizedRect::of(videoRect),
                                  std::isfinite(cornerRadius) ? int(std::lround(std::clamp(cornerRadius * 2, -largestSide, largestSide))) : 0,
                                  background};
    const std::optional<QImage> canvas = StaticCompositeCache::shared().background(key, [&]() -> std::optional<QImage> {
        return renderBackgroundCanvas(canvasW, canvasH, background, QRectF(QPointF(0, 0), canvasSize), videoRect,
                                      canvasSize, cornerRadius);
    });
    // A null image when the renderer produced nothing.
    return canvas.value_or(QImage());
}

std::optional<CursorSprite> cursorSprite(double sourceHeight, double cursorScale)
{
    constexpr double leastHeight = 22;
    // A recording 1080 high at scale 1 asks for 28, at scale 2 for 56.
    const double asked = std::round(sourceHeight * 0.026 * cursorScale);
    // A NaN request fails the comparison and takes the floor.
    const double height = asked > leastHeight ? asked : leastHeight;
    // A hand-edited scale must not reach the bitmap allocation.
    if (!std::isfinite(height) || (height > leastHeight && !(height <= 4 * sourceHeight)))
        return std::nullopt;
    return StaticCompositeCache::shared().cursorSprite(int(height));
}
