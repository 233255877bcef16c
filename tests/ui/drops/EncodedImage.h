#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

// A small one-colour image encoded in the given format ("PNG", "JPEG", "BMP").
inline QByteArray encodedImage(const char* format, QSize size = {6, 4}, QColor colour = QColor(30, 140, 90))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
