/*
 * Lays out and paints the caption box and the key-cap strip, each into its own transparent bitmap.
 * For each there is a cached entry point that checks the style's switch and the canvas, builds a
 * key and hands the cache a callback to the renderer, which can also be called directly. Measures
 * grow from one unit based on the canvas height. Painting happens in a y-up space set up once per
 * bitmap, and each text line is flipped back upright on its own. Input that cannot be drawn gives
 * no image.
 */
#include "video/engine/OverlayImages.h"

#include "screenshot/model/CanvasLayout.h"
#include "screenshot/model/TextCallout.h"
#include "screenshot/model/UprightDrawing.h"
#include "video/engine/CompositeCache.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// A strip beyond this many canvases either way is not made.
constexpr double largestStripInCanvases = 4;

// Rejects NaN and infinity as well as zero and negative numbers; converting a non-finite double to
// int would be undefined.
bool isPositive(double value) { return std::isfinite(value) && value > 0; }

// The bold interface font made for the 72-dpi canvas, so its points are pixels.
QFont canvasFont(double pixelSize)
{
    return QFont(ScreenshotRenderer::boldInterfaceFont(pixelSize), &ScreenshotRenderer::measuringDevice());
}

// A clear bitmap for text at 72 dpi, like the fonts; null when it cannot be made.
QImage clearBitmap(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // A new QImage holds uninitialised pixels, and antialiased edges would blend with them.
    image.fill(Qt::transparent);
    // 72 dots per inch is 72 / 0.0254, about 2835 dots per metre.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    return image;
}

// Draws the painter's y-up space with y pointing up, the bitmap's rows still down.
void flipToBottomLeft(QPainter& painter, int bitmapHeight)
{
    // The order matters: y now lands on row bitmapHeight - y, so in a bitmap 40 high y = 0 is the
    // bottom edge and y = 40 the top. Scaling first would push everything out of the bitmap.
    painter.translate(0, bitmapHeight);
    painter.scale(1, -1);
}

// Draws one laid-out line upright with its baseline starting at baselineStart (y up).
void drawLine(QPainter& painter, const QTextLine& line, QPointF baselineStart, const QColor& color)
{
    painter.save();
    painter.translate(baselineStart);
    // The second flip cancels the one made for the whole bitmap; without it the glyphs would stand
    // on their heads.
    painter.scale(1, -1);
    painter.setPen(color);
    // draw() adds the line's own position, so that is taken off, together with the ascent, to put
    // the baseline at 0. A line at y 30 with ascent 12 is drawn with offset -42: its top lands at
    // -12.
    line.draw(&painter, QPointF(-line.x(), -line.y() - line.ascent()));
    painter.restore();
}

// Core Text takes line feeds as paragraph ends; a text layout wants line separators.
QString withLineSeparators(QString text)
{
    // "\r\n" comes first in the pattern so that such a pair becomes one separator and not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.replace(lineBreak, QString(QChar::LineSeparator));
}

struct KeycapColors {
    QColor label, base, faceBottom, faceTop, border;
};

KeycapColors keycapColors(KeycapOverlayStyle::Theme theme)
{
    const auto c = [](float r, float g, float b, float a) { return QColor::fromRgbF(r, g, b, a); };
    if (theme == KeycapOverlayStyle::Theme::light)
        return {c(0.11f, 0.12f, 0.15f, 1.0f), c(0.72f, 0.74f, 0.79f, 0.98f), c(0.90f, 0.91f, 0.94f, 0.98f),
                c(0.99f, 0.99f, 1.0f, 0.98f), c(0, 0, 0, 0.16f)};
    return {c(0.96f, 0.97f, 1.0f, 1.0f), c(0.07f, 0.08f, 0.11f, 0.96f), c(0.14f, 0.15f, 0.19f, 0.96f),
            c(0.22f, 0.24f, 0.29f, 0.96f), c(1, 1, 1, 0.24f)};
}

} // namespace

// A height of 1080 gives 1.5; 360 would give 0.5 and is raised to 0.75. NaN stays NaN, since
// std::max returns its first argument when the comparison fails, and the key-cap strip's
// isPositive test then refuses it.
double overlayUnit(double canvasHeight) { return std::max(canvasHeight / 720, 0.75); }

std::optional<CaptionLayout> captionLayout(const QString& text, double canvasWidth, double canvasHeight,
                                           double fontSize)
{
    const double f = overlayUnit(canvasHeight);
    const double size = f * fontSize * 0.75;
    if (!isPositive(canvasWidth) || !isPositive(canvasHeight) || !isPositive(size))
        return std::nullopt;
    CaptionLayout layout;
    layout.fontPixelSize = size;
    layout.font = canvasFont(size);
    layout.paddingX = 18 * f;
    layout.paddingY = 9 * f;

    const double maxWidth = 0.82 * canvasWidth;
    // At a height of 1080 the limit is 486; below about 711 the fixed 320 takes over.
    const double maxHeight = std::max(0.45 * canvasHeight, 320.0);
    layout.text = std::make_shared<QTextLayout>(withLineSeparators(text), layout.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.text->setTextOption(option);
    double width = 0;
    double height = 0;
    layout.text->beginLayout();
    // No line of a font taller than the frame fits; such a font is never laid out.
    while (size <= maxHeight) {
        QTextLine line = layout.text->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(maxWidth);
        // The line's height is known only after its width is set, so the line that no longer fits
        // already belongs to the layout. fittingLines, not the layout's line count, says how many
        // to draw.
        if (height + line.height() > maxHeight)
            break;
        line.setPosition(QPointF(0, height));
        height += line.height();
        // The natural width, not the wrapping width, lets the box hug short text.
        width = std::max(width, line.naturalTextWidth());
        ++layout.fittingLines;
    }
    layout.text->endLayout();

    layout.textSize = QSizeF(std::max(std::ceil(width), 1.0), std::max(std::ceil(height), 1.0));
    layout.boxSize = QSize(int(std::max(std::ceil(2 * layout.paddingX + layout.textSize.width()), 10.0)),
                           int(std::max(std::ceil(2 * layout.paddingY + layout.textSize.height()), 10.0)));
    const double boxW = layout.boxSize.width();
    const double boxH = layout.boxSize.height();
    layout.cornerRadius = std::min(std::max(std::min(boxW, boxH) * 0.5 - 0.01, 0.0), 10 * f);
    const double margin = std::max(0.03 * canvasHeight, 12.0);
    // At height 360 the margin is 12 and the wanted place 23.4. A box 334 high would then come too
    // close to the top, so it drops to 360 - 334 - 12 = 14. A still taller box stops at the margin
    // above the bottom edge.
    layout.origin = QPointF((canvasWidth - boxW) / 2, std::min(std::max(margin, canvasHeight - boxH - margin),
                                                               std::max(margin, 0.065 * canvasHeight)));
    return layout;
}

std::optional<PlacedImage> renderCaptionImage(const QString& text, double canvasWidth, double canvasHeight,
                                              double fontSize, double backgroundOpacity)
{
    const std::optional<CaptionLayout> layout = captionLayout(text, canvasWidth, canvasHeight, fontSize);
    if (!layout)
        return std::nullopt;
    QImage bitmap = clearBitmap(layout->boxSize);
    if (bitmap.isNull())
        return std::nullopt;
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    flipToBottomLeft(painter, bitmap.height());
    // std::clamp would pass NaN through, so it is turned into a fully clear box first.
    const double opacity = std::clamp(std::isnan(backgroundOpacity) ? 0.0 : backgroundOpacity, 0.0, 1.0);
    QPainterPath box = ScreenshotRenderer::roundedRectPath(QRectF(QPointF(0, 0), QSizeF(layout->boxSize)),
                                                           layout->cornerRadius);
    box.setFillRule(Qt::WindingFill);
    painter.fillPath(box, QColor::fromRgbF(0, 0, 0, float(opacity)));

    // The text frame (px, py, tw, th): lines run down from its top, each centred.
    const QRectF frame(QPointF(layout->paddingX, layout->paddingY), layout->textSize);
    // bottom() is the rectangle's larger y, which is the upper edge in this y-up space. With
    // padding 13.5 and text 40 high, top starts at 53.5, and an ascent of 15 puts the first
    // baseline at 38.5.
    double top = frame.bottom();
    for (int i = 0; i < layout->fittingLines; ++i) {
        const QTextLine line = layout->text->lineAt(i);
        const double x = frame.left() + (frame.width() - line.naturalTextWidth()) / 2;
        drawLine(painter, line, QPointF(x, top - line.ascent()), Qt::white);
        top -= line.height();
    }
    // Ended before the bitmap is copied into the result: copying a QImage that is still being
    // painted on forces a deep copy.
    painter.end();
    return PlacedImage{bitmap, QRectF(layout->origin, QSizeF(layout->boxSize))};
}

std::optional<PlacedImage> captionOverlayImage(const CaptionCue& cue, const VideoCaptionStyle& style,
                                               double canvasWidth, double canvasHeight)
{
    if (!style.burnIn)
        return std::nullopt;
    const QString text = cue.text.trimmed();
    if (text.isEmpty() || !isPositive(canvasWidth) || !isPositive(canvasHeight))
        return std::nullopt;
    // The key holds the canvas size in whole pixels, capped at 1e9 because a larger double may not
    // fit an int.
    const CaptionCacheKey key{cue.id, text, style, int(std::min(std::round(canvasWidth), 1e9)),
                              int(std::min(std::round(canvasHeight), 1e9))};
    // The callback captures locals by reference, so it may only run while this call is still
    // active.
    return StaticCompositeCache::shared().captionImage(key, [&] {
        return renderCaptionImage(text, canvasWidth, canvasHeight, style.fontSize, style.backgroundOpacity);
    });
}

QList<KeycapLabelLine> keycapLines(const QStringList& keys, const QFont& font, const QColor& color, double unit)
{
    QList<KeycapLabelLine> lines;
    lines.reserve(keys.size());
    for (const QString& key : keys)
        lines.append(makeKeycapLabelLine(key, font, color, unit));
    return lines;
}

std::optional<PlacedImage> renderKeycapStrip(const QStringList& keys, KeycapOverlayStyle::Theme theme,
                                             double canvasHeight, double scale, double canvasWidth)
{
    const double u = overlayUnit(canvasHeight) * scale;
    if (keys.isEmpty() || !isPositive(u))
        return std::nullopt;
    // At canvas height 1080 and scale 1, u is 1.5: keys 45 high, gap 10.5, padding 15 and lift
    // 5.25, which makes the strip 80.25 high, rounded up to 81.
    const double keyHeight = 30 * u;
    const double gap = 7 * u;
    const double padding = 10 * u;
    const double lift = 3.5 * u;
    const double gaps = gap * double(keys.size() - 1);
    const double height = std::max(std::ceil(keyHeight + lift + 2 * padding), 20.0);
    // Every key is at least 30 units wide: too large a strip is refused before
    // any label is laid out at its size.
    const double widthLimit = largestStripInCanvases * canvasWidth;
    // Three keys at u = 1.5 need at least 30 + 135 + 21 = 186 pixels. The tests are negated so
    // that a NaN canvas size is refused too.
    if (!(height <= largestStripInCanvases * canvasHeight)
        || !(2 * padding + 30 * u * double(keys.size()) + gaps <= widthLimit))
        return std::nullopt;

    const KeycapColors colors = keycapColors(theme);
    const double fontSize = 15.5 * u;
    const QList<KeycapLabelLine> lines = keycapLines(keys, canvasFont(fontSize), colors.label, u);
    double keysWidth = 0;
    for (const KeycapLabelLine& line : lines)
        keysWidth += line.keyWidth;
    const double width = std::max(std::ceil(2 * padding + keysWidth + gaps), 20.0);
    // Long labels make keys wider than the minimum assumed above, so the limit is tested again
    // with the real widths.
    if (!(width <= widthLimit))
        return std::nullopt;
    QImage bitmap = clearBitmap(QSize(int(width), int(height)));
    if (bitmap.isNull())
        return std::nullopt;

    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    flipToBottomLeft(painter, bitmap.height());
    double x = padding;
    for (const KeycapLabelLine& label : lines) {
        const double keyWidth = label.keyWidth;
        const double radius = std::min(std::min(keyWidth, keyHeight) * 0.45, 7.5 * u);
        const QPainterPath base = ScreenshotRenderer::roundedRectPath(QRectF(x, padding, keyWidth, keyHeight), radius);
        // The face sits higher than the base by the lift, so a strip of the base shows below it as
        // the key's front edge.
        const QRectF faceRect(x, padding + lift, keyWidth, keyHeight);
        const QPainterPath face = ScreenshotRenderer::roundedRectPath(faceRect, radius);

        painter.save();
        drawShadow(painter, base, QPointF(0, -2.5 * u), 6 * u, QColor::fromRgbF(0, 0, 0, 0.36f));
        painter.fillPath(base, colors.base);
        painter.restore();

        painter.save();
        painter.setClipPath(face, Qt::IntersectClip);
        // top() is the smaller y and so the lower edge here, which is why the gradient starts with
        // faceBottom.
        QLinearGradient gradient(QPointF(faceRect.center().x(), faceRect.top()),
                                 QPointF(faceRect.center().x(), faceRect.bottom()));
        gradient.setColorAt(0, colors.faceBottom);
        gradient.setColorAt(1, colors.faceTop);
        painter.fillRect(faceRect, gradient);
        painter.restore();

        // The clip to the face is gone by now; the border is centred on the outline, and the clip
        // would cut off its outer half.
        painter.save();
        painter.strokePath(face, QPen(colors.border, std::max(1.1 * u, 1.0)));
        painter.restore();

        // A label without a laid-out line gives an invalid QTextLine, and the key cap is then
        // drawn blank.
        const QTextLine line = label.line ? label.line->lineAt(0) : QTextLine();
        if (line.isValid())
            drawLine(painter, line,
                     QPointF(x + (keyWidth - label.textWidth) / 2, faceRect.center().y() - 0.34 * fontSize),
                     label.color);
        x += keyWidth + gap;
    }
    painter.end();
    return PlacedImage{bitmap, QRectF(0, 0, bitmap.width(), bitmap.height())};
}

std::optional<PlacedImage> keycapOverlayImage(const QStringList& keys, const KeycapOverlayStyle& style,
                                              double canvasWidth, double canvasHeight)
{
    // Tested before the cache is asked, so a switched-off overlay or an unusable canvas never
    // reaches it.
    if (!style.isEnabled || keys.isEmpty() || !isPositive(canvasWidth) || !isPositive(canvasHeight))
        return std::nullopt;
    const KeycapCacheKey key{keys, style, int(std::min(std::round(canvasWidth), 1e9)),
                             int(std::min(std::round(canvasHeight), 1e9))};
    return StaticCompositeCache::shared().keycapImage(key, [&] {
        return renderKeycapStrip(keys, style.theme, canvasHeight, style.scale, canvasWidth);
    });
}
