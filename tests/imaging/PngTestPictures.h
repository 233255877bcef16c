// Pictures for the PNG tests, and Qt's own reading of a PNG (libpng, which
// checks every checksum) to hold a result against.
#pragma once

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>

// Gradients with noise and a varying alpha: every filter has something to predict, none predicts it all.
inline QImage noisyPngTestPicture(QSize size, QImage::Format format)
{
    QImage image(size, QImage::Format_ARGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int noise = int(random.bounded(24));
            image.setPixel(x, y, qRgba((x + noise) & 0xff, (y * 3 + noise) & 0xff, (x ^ y) & 0xff,
                                       255 - ((x / 7 + y / 5) & 0x7f)));
        }
    return image.convertToFormat(format);
}

inline QImage readPngWithQt(const QByteArray& png)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    return reader.read();
}
