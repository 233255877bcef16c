#include "screenshot/model/BackdropDrawing.h"

#include "imaging/GaussianBlur.h"
#include "screenshot/model/BackdropCache.h"
#include "screenshot/model/ScreenshotRenderContext.h"
#include "screenshot/model/ScreenshotRenderer.h"
#include "screenshot/model/UprightDrawing.h"

#include <QLinearGradient>

#include <algorithm>
#include <cmath>

namespace ScreenshotRenderer {

namespace {

// Far wider than any style offers, and the backdrop is only a smear of its
// colours by then. The blur's cost and memory grow with its reach, so a larger
// value from a damaged or hand-made document would stall the render.
constexpr double maxWallpaperBlur = 250;

// The wallpaper scaled to fill a width × height window centred on it and, for a
// blur above 0.5, blurred with its edge pixels extended. Only the part of the
// picture within the blur's reach of the window is scaled.
QImage aspectFilledWallpaper(const QImage& wallpaper, QSizeF target, int width, int height, double blur)
{
    const double gw = wallpaper.width();
    const double gh = wallpaper.height();
    const double factor = gw / std::max(gh, 1.0) > target.width() / std::max(target.height(), 1.0)
        ? target.height() / std::max(gh, 1.0)
        : target.width() / std::max(gw, 1.0);
    const QPointF windowOrigin(gw * factor / 2 - target.width() / 2, gh * factor / 2 - target.height() / 2);
    const double sigma = blur > 0.5 ? blur : 0.0;
    const int margin = sigma > 0 ? GaussianBlur::kernelRadius(sigma) + 1 : 1;

    const QRectF needed(windowOrigin.x() - margin, windowOrigin.y() - margin, width + 2.0 * margin,
                        height + 2.0 * margin);
    const QRect sourcePixels =
        QRectF(needed.topLeft() / factor, needed.size() / factor).toAlignedRect().intersected(wallpaper.rect());
    if (sourcePixels.isEmpty())
        return {};
    const QSize scaledSize(std::max(1, int(std::lround(sourcePixels.width() * factor))),
                           std::max(1, int(std::lround(sourcePixels.height() * factor))));
    const QImage part = wallpaper.copy(sourcePixels)
                            .scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QPoint windowInPart(int(std::lround(windowOrigin.x() - sourcePixels.x() * factor)),
                              int(std::lround(windowOrigin.y() - sourcePixels.y() * factor)));
    // Edge pixels carry on past the picture, blurred or not.
    return gaussianBlurred(part, sigma, part.rect(), QRect(windowInPart, QSize(width, height)));
}

} // namespace

void drawWallpaper(const QImage& wallpaper, const QRectF& rect, double blur, QPainter& painter)
{
    if (wallpaper.isNull() || rect.isEmpty())
        return;
    blur = blur > 0 ? std::min(blur, maxWallpaperBlur) : 0.0;
    const int blurKey = int(std::lround(blur * 2));
    const int width = int(std::lround(rect.width()));
    const int height = int(std::lround(rect.height()));
    if (width < 1 || height < 1)
        return;
    if (const auto cached = BackdropCache::lookUp(wallpaper.cacheKey(), blurKey, width, height)) {
        drawImageUpright(painter, rect, *cached);
        return;
    }
    const QImage backdrop = aspectFilledWallpaper(wallpaper, rect.size(), width, height, blur);
    if (backdrop.isNull())
        return;
    BackdropCache::store(wallpaper.cacheKey(), blurKey, width, height, backdrop);
    drawImageUpright(painter, rect, backdrop);
}

void drawBackdrop(const ScreenshotStyle::Fill& fill, const QRectF& rect, double blur, QPainter& painter,
                  ScreenshotRenderContext& context)
{
    switch (fill.kind()) {
    case ScreenshotStyle::Fill::Kind::plain:
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect, Qt::transparent);
        painter.restore();
        return;
    case ScreenshotStyle::Fill::Kind::solid:
        painter.fillRect(rect, std::get<ScreenshotStyle::Fill::Solid>(fill.value).color.toColor());
        return;
    case ScreenshotStyle::Fill::Kind::gradient: {
        const auto colors = ScreenshotStyle::colors(std::get<ScreenshotStyle::Fill::Gradient>(fill.value).preset);
        // From the top-left corner to the bottom-right one; y points up.
        QLinearGradient gradient(QPointF(rect.left(), rect.bottom()), QPointF(rect.right(), rect.top()));
        gradient.setColorAt(0, colors.start.toColor());
        gradient.setColorAt(1, colors.end.toColor());
        painter.fillRect(rect, gradient);
        return;
    }
    case ScreenshotStyle::Fill::Kind::wallpaper: {
        const auto image = context.wallpaperImage(std::get<ScreenshotStyle::Fill::Wallpaper>(fill.value).url);
        if (!image) {
            painter.fillRect(rect, missingWallpaperColor.toColor());
            return;
        }
        drawWallpaper(*image, rect, blur, painter);
        return;
    }
    }
}

} // namespace ScreenshotRenderer
