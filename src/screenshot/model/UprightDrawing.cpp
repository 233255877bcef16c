/*
 * Draws images, text and soft shadows on a y-up canvas. Images and text are flipped by a local
 * transform that is restored afterwards. A shadow is made in device pixels: prepareShadow fills
 * the moved path into an alpha mask, blurs it and tints it if needed, and drawPreparedShadow
 * places the result. drawShadow runs both steps with the painter's current transform.
 */
#include "screenshot/model/UprightDrawing.h"

#include "imaging/GaussianBlur.h"

#include <algorithm>
#include <array>
#include <cmath>

void drawImageUpright(QPainter& painter, const QRectF& target, const QImage& image)
{
    painter.save();
    // Together with the flip this maps y to top + bottom - y, so the target lands on itself: for
    // 10 to 30, 10 becomes 30 and 30 becomes 10.
    painter.translate(0, target.top() + target.bottom());
    painter.scale(1, -1);
    painter.drawImage(target, image);
    painter.restore();
}

void drawTextLine(QPainter& painter, const QString& text, const QFont& font, const QColor& color, QPointF baselineStart)
{
    painter.save();
    painter.translate(baselineStart);
    painter.scale(1, -1);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}

PreparedShadow prepareShadow(const QTransform& toDevice, QSize deviceSize, const QPainterPath& path, QPointF offset,
                             double blur, const QColor& color, const QRect& coveredAfter)
{
    if (path.isEmpty() || color.alpha() == 0)
        return {};
    // Subtracting the mapped origin drops the translation, which devicePath already contains; an
    // offset of 10 at scale 2 becomes 20.
    const QPointF deviceOffset = toDevice.map(offset) - toDevice.map(QPointF(0, 0));
    const QPainterPath devicePath = toDevice.map(path).translated(deviceOffset);
    const double sigma = std::max(blur, 0.0) / 2;
    // The margin leaves room for the blur to spread; below the threshold no blur runs and 2 pixels
    // cover the soft edge.
    const double reach = sigma > 0.3 ? GaussianBlur::kernelRadius(sigma) + 2 : 2;
    const QRect bounds = devicePath.boundingRect()
                             .adjusted(-reach, -reach, reach, reach)
                             .toAlignedRect()
                             .intersected(QRect(QPoint(0, 0), deviceSize));
    if (bounds.isEmpty())
        return {};

    // A blurred shape has no fine detail, so a wide blur works on a smaller mask.
    const double step = std::max(1.0, std::floor(sigma / 2));
    // A blur of 20 gives sigma 10 and step 5, so bounds 403 wide need 81 mask pixels.
    const QSize maskSize(int(std::ceil(bounds.width() / step)), int(std::ceil(bounds.height() / step)));
    QImage mask(maskSize, QImage::Format_Alpha8);
    if (mask.isNull())
        return {};
    // A new QImage holds undefined pixels, and the fill blends onto them.
    mask.fill(0);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        // Qt applies the later call to points first, so the path moves to the mask's origin and is
        // then shrunk.
        maskPainter.scale(1 / step, 1 / step);
        maskPainter.translate(-bounds.topLeft());
        maskPainter.fillPath(devicePath, QColor(0, 0, 0, color.alpha()));
    }
    // The mask pixels under what is covered later, less the two at its edge that
    // the scaled drawing reads for the pixels around it.
    const QRect covered = coveredAfter.translated(-bounds.topLeft());
    // With step 5, covered pixels 10 to 109 are mask columns 2 to 21, and columns 4 to 19 are
    // skipped. The + 1 is there because QRect's right() and bottom() name the last pixel, not the
    // edge.
    const QRect unneeded(QPoint(int(std::ceil(covered.left() / step)) + 2, int(std::ceil(covered.top() / step)) + 2),
                         QPoint(int(std::floor((covered.right() + 1) / step)) - 3,
                                int(std::floor((covered.bottom() + 1) / step)) - 3));
    const QRect skipped = coveredAfter.isEmpty() ? QRect() : unneeded.intersected(mask.rect());
    // Sigma is divided by the step because the blur now counts in mask pixels: 10 / 5 = 2.
    if (sigma > 0.3)
        mask = gaussianBlurred(mask, sigma / step, mask.rect(), mask.rect(), skipped);

    // Sized from the mask, not the bounds, so each mask pixel covers exactly one step: 81 pixels
    // fill 405.
    const QRectF target(bounds.topLeft(), QSizeF(maskSize) * step);
    const QRgb rgb = color.rgb();
    // An alpha mask draws as black: the commonest shadow needs no coloured copy.
    if ((rgb & RGB_MASK) == 0)
        return {mask, target};
    QImage shadow(maskSize, QImage::Format_ARGB32_Premultiplied);
    // One colour at 256 strengths: a look-up per pixel in place of a premultiplication.
    std::array<QRgb, 256> tinted;
    for (int a = 0; a < 256; ++a)
        tinted[size_t(a)] = qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), a));
    for (int y = 0; y < maskSize.height(); ++y) {
        const uchar* alpha = mask.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < maskSize.width(); ++x)
            out[x] = tinted[alpha[x]];
    }
    return {shadow, target};
}

void drawPreparedShadow(QPainter& painter, const PreparedShadow& shadow)
{
    if (shadow.image.isNull())
        return;
    painter.save();
    // The target is already in device pixels; keeping the transform would apply it twice.
    painter.resetTransform();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(shadow.target, shadow.image);
    painter.restore();
}

void drawShadow(QPainter& painter, const QPainterPath& path, QPointF offset, double blur, const QColor& color,
                const QRect& coveredAfter)
{
    drawPreparedShadow(painter, prepareShadow(painter.combinedTransform(),
                                              QSize(painter.device()->width(), painter.device()->height()), path,
                                              offset, blur, color, coveredAfter));
}
