#pragma once

#include <QImage>

// The 8-bit-per-channel formats the pixel filters work on directly: 32-bit
// (premultiplied or opaque, either byte order) and one-channel images.
bool isFilterableFormat(QImage::Format format);
// 1 for Alpha8 and Grayscale8, else 4.
int filterChannelCount(QImage::Format format);
// The image itself when its format is filterable, else a premultiplied RGBA copy.
QImage filterableImage(const QImage& image);
