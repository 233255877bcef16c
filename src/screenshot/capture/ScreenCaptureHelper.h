#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <expected>
#include <functional>
#include <optional>

// Why an image file could not be written: code 1 "Could not create image
// destination.", 2 "Could not finalize image file.", 0 the folder could not be made.
struct CaptureFileError {
    int code = 0;
    QString description;
};

// Image files, encoding and the clipboard for captures.
namespace ScreenCaptureHelper {

inline constexpr double jpegQuality = 0.92;

// PNG, or JPEG at the fixed quality 0.92. Any thread.
std::optional<QByteArray> encodeImage(const QImage& image, bool asJPEG);
// Makes the folder chain, then writes PNG (quality unused) or JPEG. Any thread.
std::expected<void, CaptureFileError> writeImage(const QImage& image, const QString& filePath, bool asJPEG,
                                                 double quality);
// Puts the PNG on the clipboard, with TIFF made only when a reader asks. GUI
// thread. False when the clipboard could not be taken.
bool copyToClipboard(const QByteArray& pngData);
// Encodes off the GUI thread, then copyToClipboard(), unless a copy asked for
// later has reached the clipboard first; gives up silently when encoding fails.
void copyImageToClipboard(const QImage& image);
// The same; done (GUI thread) learns whether the image reached the clipboard.
void copyImageToClipboard(const QImage& image, std::function<void(bool copied)> done);
// The image scaled so its longer side is maxPixelSize; the same image when not larger. Any thread.
QImage thumbnail(const QImage& image, int maxPixelSize);

} // namespace ScreenCaptureHelper
