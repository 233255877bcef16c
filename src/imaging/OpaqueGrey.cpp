#include "imaging/OpaqueGrey.h"

#include <QPainter>

QImage opaqueGrey(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_Grayscale8);
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    // Pixel for pixel: a device pixel ratio would otherwise shrink the image.
    painter.drawImage(flat.rect(), image);
    painter.end();
    return flat.convertToFormat(QImage::Format_Grayscale8);
}
