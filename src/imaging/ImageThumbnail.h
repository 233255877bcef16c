#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// A small picture of an image read straight at its reduced size, turned upright
// by its orientation tag. Images larger than the caps below give a null image,
// as do files that are not regular files (a FIFO or device would block or never
// end). Any thread.
namespace ImageThumbnail {

inline constexpr int maxDecodedSide = 32768;
inline constexpr qint64 maxDecodedPixels = 120'000'000;

// The longer side of the result is at most maxPixelSize (at least 32).
QImage fromFile(const QString& path, int maxPixelSize);
QImage fromData(const QByteArray& data, int maxPixelSize);

} // namespace ImageThumbnail
