/*
 * Turns a crop, a style and a scale into the rectangles a screenshot is drawn in. A normalised
 * crop is first made usable, then cut out of the source; canvasLayout sizes the canvas from the
 * cut size, and the frame, image and chrome rectangles follow from that one layout. The mapping
 * functions near the end carry normalised, y down positions onto the y up canvas and divide by the
 * crop's sides, which must not be zero.
 */
#include "screenshot/model/CanvasLayout.h"

#include <algorithm>
#include <cmath>

namespace ScreenshotRenderer {

QRectF normalizedCrop(const std::optional<QRectF>& cropRect)
{
    if (!cropRect)
        return {0, 0, 1, 1};
    const QRectF r = cropRect->normalized();
    // Written as negated comparisons so that a NaN side also falls back to the whole image.
    if (!(r.width() > 0.02) || !(r.height() > 0.02))
        return {0, 0, 1, 1};
    const double minX = std::max(r.left(), 0.0);
    const double minY = std::max(r.top(), 0.0);
    return {std::min(minX, 0.98), std::min(minY, 0.98), std::min(1 - minX, std::max(r.width(), 0.02)),
            std::min(1 - minY, std::max(r.height(), 0.02))};
}

// Exact comparison is enough, because normalizedCrop returns these very values for the whole
// image, which then skips rounding and copying.
static bool isWholeImage(const QRectF& crop)
{
    return crop.x() == 0 && crop.y() == 0 && crop.width() == 1 && crop.height() == 1;
}

QRect croppedSourceRect(QSize sourceSize, const QRectF& crop)
{
    const double w = sourceSize.width();
    const double h = sourceSize.height();
    // Origin and size are floored separately: on a 101 pixel wide source, a crop from 0.5 that is
    // 0.5 wide gives pixel 50 and width 50.
    return {int(std::floor(crop.x() * w)), int(std::floor(crop.y() * h)),
            std::max(int(std::floor(crop.width() * w)), 2), std::max(int(std::floor(crop.height() * h)), 2)};
}

QImage croppedSource(const QImage& source, const QRectF& crop)
{
    if (isWholeImage(crop))
        return source;
    const QRect cut = croppedSourceRect(source.size(), crop).intersected(source.rect());
    if (cut.isEmpty())
        return source;
    return source.copy(cut);
}

QSize croppedSize(QSize sourceSize, const QRectF& crop)
{
    if (isWholeImage(crop))
        return sourceSize;
    return croppedSourceRect(sourceSize, crop).size();
}

std::optional<CanvasLayout> canvasLayout(const ScreenshotStyle& style, QSize croppedSize, double scale)
{
    const int w = croppedSize.width();
    const int h = croppedSize.height();
    if (w <= 1 || h <= 1)
        return std::nullopt;
    const double s = std::max(scale, 0.05);
    // std::max passes a NaN scale through when it is the first argument, so it is caught here.
    if (!std::isfinite(s) || !std::isfinite(style.padding))
        return std::nullopt;

    CanvasLayout layout;
    layout.scale = s;
    layout.imageSize = croppedSize;
    // On a 1000 × 800 image at scale 1 the bar is max(28, 36) = 36 pixels; at scale 2 it is 56.
    if (style.windowFrame != ScreenshotStyle::WindowFrame::none)
        layout.titleBarHeight = std::max(28 * s, std::round(std::min(w, h) * 0.045));
    const bool noPadding = style.fill.kind() == ScreenshotStyle::Fill::Kind::plain && !(style.padding > 0);
    const double paddingTotal = noPadding ? 0.0 : 2 * s * style.padding;

    double width = w + paddingTotal;
    double height = h + layout.titleBarHeight + paddingTotal;
    // Only one side grows, so the content still fits: 1000 × 800 without padding at 16:9 has ratio
    // 1.25, below 1.78, and becomes 1423 × 800.
    if (const auto ratio = ScreenshotStyle::ratio(style.aspect)) {
        if (width / height < *ratio)
            width = std::ceil(height * *ratio);
        else
            height = std::ceil(width / *ratio);
    }
    width = std::max(std::ceil(width), 2.0);
    height = std::max(std::ceil(height), 2.0);
    // Tested as doubles before the cast to int, and negated so that NaN is refused too. The area
    // has its own limit, since two sides of 32767 would exceed a billion pixels.
    if (!(width <= maxCanvasSide) || !(height <= maxCanvasSide) || width * height > double(maxCanvasPixels))
        return std::nullopt;
    layout.canvasSize = QSize(int(width), int(height));
    return layout;
}

QRectF CanvasLayout::frameRect() const
{
    const double w = imageSize.width();
    const double h = imageSize.height() + titleBarHeight;
    return {(canvasSize.width() - w) / 2, (canvasSize.height() - h) / 2, w, h};
}

// With y up the frame's origin is its lower left corner, so the image shares it and the title bar
// takes the height above.
QRectF CanvasLayout::imageRect() const
{
    const QRectF frame = frameRect();
    return {frame.x(), frame.y(), double(imageSize.width()), double(imageSize.height())};
}

QRectF CanvasLayout::imageRectTopLeft() const
{
    const QRectF image = imageRect();
    return {image.x(), canvasSize.height() - (image.y() + image.height()), image.width(), image.height()};
}

WindowChromeGeometry windowChromeGeometry(const CanvasLayout& layout)
{
    const QRectF frame = layout.frameRect();
    const double t = layout.titleBarHeight;
    const double s = layout.scale;
    WindowChromeGeometry chrome;
    // In a bottom-left canvas the bar is F's top strip: from maxY − T up to maxY.
    const double barBottom = frame.y() + frame.height() - t;
    chrome.bar = {frame.x(), barBottom, frame.width(), t};
    chrome.dotDiameter = std::min(0.42 * t, 13 * s);
    const double d = chrome.dotDiameter;
    // Dots start 1.15 diameters in and repeat every 1.65, leaving gaps of 0.65. At scale 1 and T =
    // 28 the diameter is min(11.76, 13) = 11.76.
    for (int i = 0; i < 3; ++i)
        chrome.dots[i] = {frame.x() + 1.15 * d + i * 1.65 * d, barBottom + (t - d) / 2, d, d};
    chrome.separator = {frame.x(), barBottom, frame.width(), std::max(s, 1.0)};
    return chrome;
}

std::optional<QRectF> cropRelativeRect(const QRectF& rect, const QRectF& crop)
{
    const QRectF r = rect.normalized();
    const QRectF relative((r.x() - crop.x()) / crop.width(), (r.y() - crop.y()) / crop.height(),
                          r.width() / crop.width(), r.height() / crop.height());
    const QRectF clipped = relative.intersected(QRectF(0, 0, 1, 1));
    if (clipped.isEmpty() || clipped.isNull())
        return std::nullopt;
    return clipped;
}

QPointF canvasPoint(QPointF point, const QRectF& crop, const QRectF& imageRect)
{
    const double x = (point.x() - crop.x()) / crop.width();
    const double y = (point.y() - crop.y()) / crop.height();
    return {imageRect.x() + x * imageRect.width(), imageRect.y() + imageRect.height() - y * imageRect.height()};
}

QRectF canvasRect(const QRectF& n, const QRectF& imageRect)
{
    // A y up rectangle is anchored at its lower edge, hence y plus height: the top quarter of a
    // 400 pixel high image at y 100 starts at 400.
    return {imageRect.x() + n.x() * imageRect.width(),
            imageRect.y() + imageRect.height() - (n.y() + n.height()) * imageRect.height(),
            n.width() * imageRect.width(), n.height() * imageRect.height()};
}

void addRoundedRect(QPainterPath& path, const QRectF& rect, double radius)
{
    if (!(rect.width() > 0.1) || !(rect.height() > 0.1))
        return;
    const double r = std::min(std::min(rect.width(), rect.height()) / 2 - 0.01, std::max(radius, 0.0));
    if (r > 0.1)
        path.addRoundedRect(rect, r, r);
    else
        path.addRect(rect);
}

QPainterPath roundedRectPath(const QRectF& rect, double radius)
{
    QPainterPath path;
    addRoundedRect(path, rect, radius);
    return path;
}

} // namespace ScreenshotRenderer
