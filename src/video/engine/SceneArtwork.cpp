/*
 * Prepares artwork that depends on the edit and not on the moment being shown. The background is
 * painted in a flipped, y-up space, fill first and the recording's shadow over it. The pointer
 * arrow is painted in the bitmap's own downward rows, and only its hotspot is converted to a
 * bottom-left origin. Key-cap labels are laid out and measured once, and the pointer path is
 * solved through a shared cache keyed by its inputs.
 */
#include "video/engine/SceneArtwork.h"

#include "screenshot/model/ScreenshotRenderer.h"
#include "screenshot/model/UprightDrawing.h"
#include "screenshot/model/WallpaperImages.h"
#include "video/engine/CompositeCache.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>
#include <span>

namespace {

QImage blackCanvas(int width, int height)
{
    // At least one pixel each way, since a QImage with a zero or negative side would be null.
    QImage canvas(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::black);
    return canvas;
}

void fillCanvas(QPainter& painter, const ScreenshotStyle::Fill& fill, const QRectF& rect, double blur)
{
    // kind() has to agree with the alternative held in value, because std::get throws on a
    // mismatch.
    switch (fill.kind()) {
    case ScreenshotStyle::Fill::Kind::gradient: {
        const auto colors = ScreenshotStyle::colors(std::get<ScreenshotStyle::Fill::Gradient>(fill.value).preset);
        // From the top-left corner to the bottom-right one; y points up.
        QLinearGradient gradient(QPointF(0, rect.bottom()), QPointF(rect.right(), 0));
        gradient.setColorAt(0, colors.start.toColor());
        gradient.setColorAt(1, colors.end.toColor());
        gradient.setSpread(QGradient::PadSpread);
        painter.fillRect(rect, gradient);
        return;
    }
    case ScreenshotStyle::Fill::Kind::solid:
        painter.fillRect(rect, std::get<ScreenshotStyle::Fill::Solid>(fill.value).color.toColor());
        return;
    case ScreenshotStyle::Fill::Kind::wallpaper: {
        const QUrl& url = std::get<ScreenshotStyle::Fill::Wallpaper>(fill.value).url;
        if (const std::optional<QImage> picture = WallpaperImageCache::image(url))
            ScreenshotRenderer::drawWallpaper(*picture, rect, blur, painter);
        else
            painter.fillRect(rect, missingWallpaperColor.toColor());
        return;
    }
    case ScreenshotStyle::Fill::Kind::plain:
        painter.fillRect(rect, Qt::black);
        return;
    }
}

void drawRecordingShadow(QPainter& painter, double shadow, const QRectF& videoRect, QSizeF canvasSize,
                         double cornerRadius)
{
    // Written as negated comparisons so that NaN also ends here, as do a barely visible shadow and
    // a rectangle of 4 units or less.
    if (!(shadow > 0.01) || !(videoRect.width() > 4) || !(videoRect.height() > 4))
        return;
    // The blur follows the canvas's shorter side: 1920 × 1080 at shadow 0.5 gives 1080 × 0.045 ×
    // 0.5 = 24.3, with alpha 0.29 and a drop of 7.29. Small canvases still get a blur of 8.
    const double blur = std::max(std::min(canvasSize.width(), canvasSize.height()) * 0.045 * shadow, 8.0);
    const double alpha = std::min(shadow * 0.58, 0.75);
    // Kept just under half the shorter side, so the corner arcs never meet: a 400 × 300 recording
    // with a corner radius of 200 gets 149.99.
    const double radius = std::min(std::max(std::min(videoRect.width(), videoRect.height()) * 0.5 - 0.01, 0.0),
                                   std::max(cornerRadius, 0.0));
    QPainterPath shape;
    if (radius > 0.5)
        shape.addRoundedRect(videoRect, radius, radius);
    else
        shape.addRect(videoRect);
    shape.setFillRule(Qt::WindingFill);
    // y points up here, so a negative offset casts the shadow downwards.
    drawShadow(painter, shape, QPointF(0, -0.3 * blur), blur, QColor::fromRgbF(0, 0, 0, float(alpha)));
    painter.fillPath(shape, Qt::black);
}

} // namespace

QImage renderBackgroundCanvas(int pixelWidth, int pixelHeight, const VideoBackgroundStyle& background,
                              const QRectF& canvasRect, const QRectF& videoRect, QSizeF canvasSize,
                              double cornerRadius)
{
    if (pixelWidth < 1 || pixelHeight < 1)
        return blackCanvas(pixelWidth, pixelHeight);
    QImage canvas(pixelWidth, pixelHeight, QImage::Format_ARGB32_Premultiplied);
    // A null canvas means the bitmap could not be allocated, so the fallback is a single black
    // pixel instead of the full size.
    if (canvas.isNull())
        return blackCanvas(1, 1);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    // Bottom-left origin, as every rectangle here is given.
    painter.translate(0, pixelHeight);
    // After the translation, this maps y to pixelHeight - y, so (0, 0) lands at the bottom-left
    // corner. Swapping the two calls would move the drawing out of the canvas.
    painter.scale(1, -1);
    fillCanvas(painter, background.fill, canvasRect, background.backgroundBlur);
    drawRecordingShadow(painter, background.shadow, videoRect, canvasSize, cornerRadius);
    // Painting has to end before the image is handed to the caller.
    painter.end();
    return canvas;
}

std::optional<CursorSprite> drawDefaultPointerArrow(int height)
{
    // Designed 19 units tall.
    const double u = double(height) / 19;
    // The tip sits at (left, top); margin is the room on the right and below for the outline, the
    // blur and the shadow's drop. At height 38, u is 2, so left is 8, top 7 and margin 11, and the
    // bitmap measures 44 × 56.
    const double left = std::ceil(4 * u);
    const double top = std::ceil(3.5 * u);
    const double margin = std::ceil(5.5 * u);
    const int width = std::max(16, int(std::ceil(margin + 12.2 * u + left)));
    const int bitmapHeight = std::max(16, int(std::ceil(margin + 18.8 * u + top)));
    QImage image(width, bitmapHeight, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::transparent);

    // The tip comes first and at the origin, so placed() puts it exactly on the hotspot returned
    // below.
    static constexpr QPointF outline[] = {{0, 0}, {0, 16.8}, {4.1, 12.9}, {7, 18.8}, {9.4, 17.7}, {6.5, 11.8}, {12, 11.6}};
    const auto placed = [&](const QPointF& point) { return QPointF(left + point.x() * u, top + point.y() * u); };
    // One subpath from the tip; a path holding only its move-to still counts as empty.
    QPainterPath arrow(placed(outline[0]));
    for (const QPointF& point : std::span(outline).subspan(1))
        arrow.lineTo(placed(point));
    arrow.closeSubpath();
    arrow.setFillRule(Qt::WindingFill);

    // The image's rows run downwards, as the arrow's units do.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(2.5 * u, 2.0));
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    // The stroke is centred on the arrow's edge, so half of its width lies outside. The dark arrow
    // is filled last and covers the inner half, leaving a white rim.
    const QPainterPath stroke = stroker.createStroke(arrow);
    // Only the white outline casts the shadow, 1.4 units downwards.
    drawShadow(painter, stroke, QPointF(0, 1.4 * u), 2.6 * u, QColor::fromRgbF(0, 0, 0, 0.42f));
    painter.fillPath(stroke, Qt::white);
    painter.fillPath(arrow, QColor::fromRgbF(0.05f, 0.05f, 0.07f));
    painter.end();
    // Rows count downwards but the hotspot counts from the bottom: with the 44 × 56 bitmap above,
    // the tip in row 7 becomes (8, 49).
    return CursorSprite{image, QPointF(left, bitmapHeight - top)};
}

KeycapLabelLine makeKeycapLabelLine(const QString& text, const QFont& font, const QColor& color, double scale)
{
    auto layout = std::make_shared<QTextLayout>(text, font);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    // A width no label reaches keeps the text on one line, as only one line is created and wrapped
    // text would be lost.
    if (line.isValid())
        line.setLineWidth(1e6);
    layout->endLayout();
    const double textWidth = line.isValid() ? line.naturalTextWidth() : 0;
    // At scale 2, a text 50.3 wide gives a cap of ceil(36 + 50.3) = 87, while one 20 wide would
    // need 56 and gets the minimum of 60.
    return {layout, color, textWidth, std::max(30 * scale, std::ceil(18 * scale + textWidth))};
}

std::optional<SolvedCursorTrajectory> cursorTrajectory(const VideoEditProject& project,
                                                       const std::optional<RecordingMetadata>& metadata,
                                                       double duration)
{
    if (!project.pointerStyle.showCustomCursor || !metadata || metadata->moves.isEmpty())
        return std::nullopt;
    const PointerEffectStyle& style = project.pointerStyle;
    // The key holds the solver's inputs, with the duration rounded to tenths of a second: 12.31
    // and 12.34 both become 123 and share an entry. A new solver input has to be added here too,
    // or a stale path could be returned.
    const SolvedTrajectoryKey key{metadata->moves, metadata->clicks, qint64(std::llround(duration * 10)),
                                  style.cursorSmoothing, style.hideCursorWhenIdle};
    return StaticCompositeCache::shared().trajectory(key, [&] {
        return solveCursorTrajectory(metadata->moves, metadata->clicks, style.cursorSmoothing,
                                     style.hideCursorWhenIdle, duration);
    });
}
