#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <expected>

// Caps that keep a hostile or broken file from taking the process's memory.
struct ImageLoadLimits {
    qint64 maxFileBytes = 256LL * 1024 * 1024;
    qint64 maxPixels = 120'000'000;
    // When above 0, the longer side of the result is at most this many pixels:
    // JPEG is scaled while it is decoded, other formats are scaled afterwards.
    int maxLongestSide = 0;
};

enum class ImageLoadError { notFound, notRegularFile, fileTooLarge, unreadable, notAnImage, tooManyPixels };

// "notFound", "notRegularFile" … for logs and test output.
QString toString(ImageLoadError error);

// Reads a regular file (never a FIFO, socket or device: the check is made on the
// opened file, so a swap after the check changes nothing) of at most
// maxFileBytes and decodes it, turned upright by its orientation tag.
std::expected<QImage, ImageLoadError> loadBoundedImage(const QString& path, const ImageLoadLimits& limits = {});
// Reads a regular file of at most maxBytes whole (the same checks as above).
std::expected<QByteArray, ImageLoadError> readRegularFile(const QString& path, qint64 maxBytes);
// Decodes bytes already in memory under the same pixel cap.
std::expected<QImage, ImageLoadError> decodeBoundedImage(const QByteArray& data, const ImageLoadLimits& limits = {});
