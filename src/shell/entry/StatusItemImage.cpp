#include "shell/entry/StatusItemImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr qreal kPoints = 18.0;
constexpr int kGlyphPixels = 36;

// Artwork is drawn as a template: only its coverage counts, the ink is ours.
QImage inked(const QImage& artwork, const QColor& ink)
{
    QImage image = artwork.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), ink);
    painter.end();
    image.setDevicePixelRatio(image.width() / kPoints);
    return image;
}

QPainterPath sparklePath()
{
    const QPointF points[] = {{32.04, 25.92},    {27.1419, 27.1419}, {25.92, 32.04},    {24.6981, 27.1419},
                              {19.8, 25.92},     {24.6981, 24.6981}, {25.92, 19.8},     {27.1419, 24.6981}};
    QPainterPath path;
    path.moveTo(points[0]);
    for (const QPointF& point : points)
        path.lineTo(point);
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    return path;
}

} // namespace

QColor statusItemInkColor(bool darkPanel) { return darkPanel ? QColor(250, 250, 250) : QColor(Qt::black); }

QImage drawStatusItemGlyph(bool darkPanel)
{
    QImage image(kGlyphPixels, kGlyphPixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QColor ink = statusItemInkColor(darkPanel);

    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The glyph's numbers are measured from the bottom-left corner.
    painter.translate(0, kGlyphPixels);
    painter.scale(1, -1);

    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addEllipse(QRectF(3.6, 3.96, 25.92, 25.92));
    ring.addEllipse(QRectF(10.62, 10.98, 11.88, 11.88));
    painter.fillPath(ring, ink);

    const QPainterPath sparkle = sparklePath();
    // Erase the ring under the sparkle and a thin margin around it.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(QPen(Qt::black, 1.08, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(Qt::black);
    painter.drawPath(sparkle);
    painter.restore();

    painter.fillPath(sparkle, ink);
    painter.end();
    image.setDevicePixelRatio(kGlyphPixels / kPoints);
    return image;
}

QList<QImage> statusItemImageRepresentations(bool darkPanel, const QString& resourceFolder)
{
    QList<QImage> representations;
    if (!resourceFolder.isEmpty()) {
        for (const QString& name : {QStringLiteral("MenuBarIconTemplate@2x.png"), QStringLiteral("MenuBarIconTemplate.png")}) {
            // Read as PNG and nothing else, and only a file that is there: otherwise the reader
            // asks, or tries the name with the suffix of, every image format, loading all of
            // Qt's format plugins as the program starts.
            const QString path = QDir(resourceFolder).filePath(name);
            if (!QFileInfo(path).isFile())
                continue;
            QImageReader reader(path, "png");
            reader.setAutoDetectImageFormat(false);
            const QImage artwork = reader.read();
            if (!artwork.isNull() && artwork.width() > 0)
                representations << inked(artwork, statusItemInkColor(darkPanel));
        }
    }
    if (representations.isEmpty())
        representations << drawStatusItemGlyph(darkPanel);
    return representations;
}

QIcon makeStatusItemTemplateImage(bool darkPanel, const QString& resourceFolder)
{
    QIcon icon;
    for (const QImage& image : statusItemImageRepresentations(darkPanel, resourceFolder))
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

QIcon makeStatusItemTemplateImage(bool darkPanel) { return makeStatusItemTemplateImage(darkPanel, statusItemResourceFolder()); }

QString statusItemResourceFolder()
{
    if (!QCoreApplication::instance())
        return {};
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/brimora"));
}
