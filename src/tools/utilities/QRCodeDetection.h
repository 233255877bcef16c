#pragma once

#include <QImage>
#include <QStringList>

struct ClipboardRead;

// Reading QR codes for the QR panel. Any thread.
namespace QRCodeDetection {

// The clipboard targets read, in the order they are tried.
QStringList clipboardTargets();

// The distinct texts of the QR codes in the image, trimmed, blanks left out,
// in the reader's order.
QStringList detectQRPayloads(const QImage& image);

// The first image of the clipboard: its PNG, else its TIFF, else the first
// local file its URI list names. Text is never read. Null when none decodes.
QImage imageFromClipboard(const ClipboardRead& read);

} // namespace QRCodeDetection
