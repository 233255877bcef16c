#pragma once

#include "imaging/BoundedImageLoader.h"

#include <QImage>
#include <QString>
#include <QUuid>

#include <atomic>
#include <expected>

// The PNG a source that exists only in memory is given up to.
namespace SpillFile {

// Qt maps a PNG quality of 80 to zlib level 1: a spill is written while the
// user is away and read back when they return, so speed beats the last few percent.
inline constexpr int pngQuality = 80;
inline constexpr int zlibLevel = 1;

// "brimora-ss-spill-<UUID>.png", the id in upper case.
QString fileName(const QUuid& imageID);

struct Written {
    QString path;
    FileStamp stamp;
};

// Creates the file in `folder` exclusively (never through a link, mode 0600) and
// writes the image as PNG. A failed or cancelled write leaves no file behind.
// Any thread.
std::expected<Written, QString> write(const QImage& image, const QString& folder, const QUuid& imageID,
                                      const std::atomic_bool& cancelled);

// Deletes a spill file; a failure is ignored.
void remove(const QString& path);

} // namespace SpillFile
