#include "shell/entry/StatusItemArtwork.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QTransform>

QImage renderStatusItemArtwork(const QString& svgPath, int pixels)
{
    QSvgRenderer svg(svgPath);
    const QString frameID = QStringLiteral("mark-frame");
    const QString parts[] = {QStringLiteral("mark-ring"), QStringLiteral("mark-gap"), QStringLiteral("mark-sparkle")};
    if (!svg.isValid() || pixels <= 0 || !svg.elementExists(frameID))
        return {};
    for (const QString& part : parts) {
        if (!svg.elementExists(part))
            return {};
    }
    // Each element is drawn into its own bounds, so they are mapped from the
    // document through the frame one by one.
    const QRectF frame = svg.transformForElement(frameID).mapRect(svg.boundsOnElement(frameID));
    if (frame.isEmpty())
        return {};
    const QTransform toPixels =
        QTransform::fromTranslate(-frame.x(), -frame.y()) * QTransform::fromScale(pixels / frame.width(), pixels / frame.height());

    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    for (const QString& part : parts) {
        const QRectF bounds = toPixels.mapRect(svg.transformForElement(part).mapRect(svg.boundsOnElement(part)));
        // The gap is the tile's colour in the icon; here it is no ink at all.
        painter.setCompositionMode(part == parts[1] ? QPainter::CompositionMode_Clear
                                                    : QPainter::CompositionMode_SourceOver);
        svg.render(&painter, part, bounds);
    }
    painter.end();
    // Black ink of the drawn coverage.
    QImage ink(image.size(), QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::black);
    QPainter inking(&ink);
    inking.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    inking.drawImage(0, 0, image);
    inking.end();
    return ink;
}
