#include "screenshot/capture/ScreenCaptureHelper.h"

// Placeholder bodies until delivery lands.
namespace ScreenCaptureHelper {

std::optional<QByteArray> encodeImage(const QImage&, bool) { return std::nullopt; }
std::expected<void, CaptureFileError> writeImage(const QImage&, const QString&, bool, double)
{
    return std::unexpected(CaptureFileError{1, QStringLiteral("Could not create image destination.")});
}
void copyToClipboard(const QByteArray&) {}
void copyImageToClipboard(const QImage&) {}
QImage thumbnail(const QImage& image, int) { return image; }

} // namespace ScreenCaptureHelper
