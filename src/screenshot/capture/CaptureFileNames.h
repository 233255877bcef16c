#pragma once

#include "framework/jobs/JobError.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUrl>

#include <expected>

// Where and under which name a capture is saved as a file.
namespace CaptureFileNames {

// "Brimora-Capture-yyyyMMdd-HHmmss" in local time, without the extension.
QString captureBaseName(const QDateTime& time);

// The Desktop the user's desktop reports, else ~/Desktop.
QString desktopFolder();

// Writes the image as PNG into folder as "<baseName>.png", or "-2", "-3" … when
// that name is taken; a name is never shared with another save, even one in the
// same second. Any thread.
std::expected<QUrl, JobError> writePNG(const QImage& image, const QString& folder, const QString& baseName);

} // namespace CaptureFileNames
