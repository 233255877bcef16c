/*
 * Finds one image in a clipboard read and lists the QR texts an image holds. The types in
 * clipboardTargets are the same three that imageFromClipboard looks up, so the two must change
 * together. No state is kept between calls.
 */
#include "tools/utilities/QRCodeDetection.h"

#include "imaging/BoundedImageLoader.h"
#include "platform/SystemClipboard.h"
#include "screenshot/analysis/BarcodeReading.h"

#include <QUrl>

namespace QRCodeDetection {

QStringList clipboardTargets()
{
    return {QStringLiteral("image/png"), QStringLiteral("image/tiff"), QStringLiteral("text/uri-list")};
}

QStringList detectQRPayloads(const QImage& image)
{
    QStringList payloads;
    for (const BarcodeObservation& found : readBarcodes(image, ZXing::BarcodeFormat::QRCode)) {
        // Trimmed before the duplicate test, so "a" and "a " count as one text.
        const QString payload = found.payload.trimmed();
        if (!payload.isEmpty() && !payloads.contains(payload))
            payloads.append(payload);
    }
    return payloads;
}

QImage imageFromClipboard(const ClipboardRead& read)
{
    for (const QString& type : {QStringLiteral("image/png"), QStringLiteral("image/tiff")}) {
        const QByteArray bytes = read.data.value(type);
        if (bytes.isEmpty())
            continue;
        // Bytes that don't decode are passed over, so a broken PNG still lets the TIFF or the URI
        // list be tried.
        if (auto image = decodeBoundedImage(bytes))
            return *image;
    }
    const QByteArray list = read.data.value(QStringLiteral("text/uri-list"));
    for (const QByteArray& rawLine : list.split('\n')) {
        // Trimming also removes the carriage return that CRLF line ends leave after the split.
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QUrl url(QString::fromUtf8(line), QUrl::StrictMode);
        // Only the first file named; a file on another host is never fetched.
        if (!url.isLocalFile() || !url.host().isEmpty())
            continue;
        auto image = loadBoundedImage(url.toLocalFile());
        return image ? *image : QImage();
    }
    return {};
}

} // namespace QRCodeDetection
