/*
 * Moves frames between QImage and in-memory PNG and draws scaled copies. Both scaledImage()
 * overloads compute one factor for both sides and go through redrawn(), which paints on a canvas
 * from makeCanvas(), so a scaled copy has the canvas's pixel format whatever the source had.
 * Failures come back as an empty optional, except in the height overload, which falls back to its
 * input.
 */
#include "screenshot/scrolling/StitchImages.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <cmath>

namespace StitchImages {

namespace {

constexpr int largestDecodeMegabytes = 1024;

std::optional<QImage> redrawn(const QImage& image, QSize size, bool smooth)
{
    std::optional<QImage> out = makeCanvas(size);
    if (!out)
        return std::nullopt;
    QPainter painter(&*out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
    painter.end();
    return out;
}

QSize scaledSize(QSize size, double factor)
{
    // At least 1 pixel a side, since a QImage with a zero side is null: 1000 × 3 at 0.1 gives 100
    // × 1, not 100 × 0.
    return {std::max(int(std::lround(factor * size.width())), 1), std::max(int(std::lround(factor * size.height())), 1)};
}

} // namespace

std::optional<QImage> makeCanvas(QSize size)
{
    QImage canvas(size, QImage::Format_RGBA8888_Premultiplied);
    if (canvas.isNull())
        return std::nullopt;
    canvas.setColorSpace(QColorSpace::SRgb);
    // A new QImage has uninitialised pixels, which would show wherever nothing is drawn.
    canvas.fill(Qt::transparent);
    return canvas;
}

std::optional<QByteArray> encodePNG(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return std::nullopt;
    return data;
}

std::optional<QImage> decodePNG(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer, "png");
    // Only our own frames come back here, and a capture area across several large
    // screens decodes to more than the reader's default 128 MB.
    reader.setAllocationLimit(largestDecodeMegabytes);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> scaledImage(const QImage& image, MaxWidth maxWidth)
{
    if (image.width() < 1 || image.height() < 1)
        return std::nullopt;
    // A factor of 1 still goes through the redraw; 1000 × 600 with a limit of 250 becomes 250 ×
    // 150.
    const double factor = image.width() > maxWidth.pixels ? double(maxWidth.pixels) / image.width() : 1.0;
    return redrawn(image, scaledSize(image.size(), factor), true);
}

QImage scaledImage(const QImage& image, MaxHeight maxHeight)
{
    if (image.height() <= 0 || maxHeight.pixels >= image.height())
        return image;
    const double factor = double(maxHeight.pixels) / image.height();
    return redrawn(image, scaledSize(image.size(), factor), true).value_or(image);
}

} // namespace StitchImages
