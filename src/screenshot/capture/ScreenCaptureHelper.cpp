/*
 * Turns captured images into PNG or JPEG bytes and sends them to a file or the clipboard, or
 * scales them down. Encoding goes through writeInto() into a memory buffer, so a file or the
 * clipboard is only touched once the complete data exists. A clipboard copy reserves its place in
 * line first, encodes in the background and then writes on the GUI thread under that ticket.
 */
#include "screenshot/capture/ScreenCaptureHelper.h"

#include "imaging/ImageEncoders.h"
#include "platform/AtomicFileWrite.h"
#include "platform/Logging.h"
#include "screenshot/capture/CaptureClipboard.h"
#include "screenshot/capture/CaptureGeometry.h"
#include "services/futures/WaitingWork.h"
#include "services/futures/WhenFinished.h"
#include "services/localization/LocalizationCenter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QtConcurrent>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace ScreenCaptureHelper {

namespace {

bool writeInto(QIODevice& device, const QImage& image, bool asJPEG, double quality)
{
    // The user waits on this one: a large capture is deflated in strips on several threads.
    if (!asJPEG) {
        const std::optional<QByteArray> png = encodePNG(image, PngFilter::adaptive, {.inStrips = true});
        // A short write counts as a failure: the device has to take every byte of the PNG.
        return png && device.write(*png) == png->size();
    }
    QImageWriter writer(&device, "jpeg");
    // The writer wants 0 to 100, so 0.92 becomes 92; a value outside 0 to 1 is clamped first, so
    // 1.7 gives 100.
    writer.setQuality(int(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
    return writer.write(image);
}

} // namespace

std::optional<QByteArray> encodeImage(const QImage& image, bool asJPEG)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !writeInto(buffer, image, asJPEG, jpegQuality))
        return std::nullopt;
    return bytes;
}

std::expected<void, CaptureFileError> writeImage(const QImage& image, const QString& filePath, bool asJPEG,
                                                 double quality)
{
    std::error_code error;
    // The path is made absolute first, so a bare file name resolves to the current folder. A
    // folder that already exists is no error.
    std::filesystem::create_directories(QFile::encodeName(QFileInfo(filePath).absolutePath()).toStdString(), error);
    if (error)
        return std::unexpected(CaptureFileError{0, QString::fromLocal8Bit(error.message())});

    if (image.isNull())
        return std::unexpected(CaptureFileError{1, BRIMORA_TEXT("Could not create image destination.")});
    // Encoded fully in memory before the path is written, so a failed encode leaves an existing
    // file as it was.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !writeInto(buffer, image, asJPEG, quality))
        return std::unexpected(CaptureFileError{2, BRIMORA_TEXT("Could not finalize image file.")});
    if (const auto written = writeFileAtomically(filePath, bytes); !written) {
        // These errno values mean the path itself cannot be written to, which is reported as code
        // 1; other failures become code 2.
        const int error = written.error().error;
        if (error == EISDIR || error == EACCES || error == EPERM || error == EROFS)
            return std::unexpected(CaptureFileError{1, BRIMORA_TEXT("Could not create image destination.")});
        // A write that fails on the way (a full disk) says why, with the file's name.
        return std::unexpected(CaptureFileError{2, written.error().message()});
    }
    qCDebug(lcCapture, "Capture written to %s as %s, %lld bytes", qPrintable(filePath), asJPEG ? "JPEG" : "PNG",
            static_cast<long long>(bytes.size()));
    return {};
}

bool copyToClipboard(const QByteArray& pngData) { return CaptureClipboard::shared().write(pngData); }

void copyImageToClipboard(const QImage& image) { copyImageToClipboard(image, {}); }

void copyImageToClipboard(const QImage& image, std::function<void(bool copied)> done)
{
    CaptureClipboard& clipboard = CaptureClipboard::shared();
    // Reserved before the encode starts, so copies are ranked by when they were asked for and not
    // by how fast they encode.
    const quint64 ticket = clipboard.reserveWrite();
    // The shared clipboard lives as long as the application.
    thenOnGui(runComputing([image] { return encodeImage(image, false); }),
              [&clipboard, ticket, done = std::move(done)](const std::optional<QByteArray>& png) {
            // A copy overtaken by a newer one is no failure.
            const bool copied = png && clipboard.write(*png, ticket) != CaptureClipboard::Outcome::failed;
            // Empty when the call came through the overload without a callback.
            if (done)
                done(copied);
        });
}

QImage thumbnail(const QImage& image, int maxPixelSize)
{
    const int longest = std::max(image.width(), image.height());
    // A null image ends here too, with a longest side of 0, so the division below never sees zero.
    if (longest <= maxPixelSize || maxPixelSize < 1)
        return image;
    // A longest side of 4000 with a limit of 400 gives 0.1.
    const double scale = double(maxPixelSize) / longest;
    QImage small(CaptureGeometry::selectionPixelSize(QSizeF(image.size()), scale),
                 QImage::Format_RGBA8888_Premultiplied);
    // When no memory can be had for the copy, the caller gets the full-size image, larger than it
    // asked for.
    if (small.isNull())
        return image;
    // A new QImage holds uninitialised pixels, which would show through wherever the source is
    // transparent.
    small.fill(Qt::transparent);
    QPainter painter(&small);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), small.size()), image);
    return small;
}

} // namespace ScreenCaptureHelper
