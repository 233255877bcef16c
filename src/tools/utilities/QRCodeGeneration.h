#pragma once

#include <QImage>
#include <QString>

// QR codes drawn for the QR panel: the modules of the trimmed text's UTF-8
// bytes, scaled without smoothing onto an opaque white square. Any thread.
namespace QRCodeGeneration {

inline constexpr int imageSide = 512;
inline constexpr int quietZone = 2;
inline constexpr int minimumSide = 128;
inline constexpr int maximumSide = 1024;

enum class CorrectionLevel { low, medium, quartile, high };

// The code of text on a side × side white square (side clamped to 128 … 1024),
// with a margin of side × quietZone ÷ (w + 2 × quietZone) around the w modules.
// A null image for an empty text or one the symbol cannot hold.
QImage generateQRCode(const QString& text, int side = imageSide, CorrectionLevel level = CorrectionLevel::medium,
                      int quietZone = QRCodeGeneration::quietZone);

// The module count w of the symbol for text, or 0 when none can be made.
int moduleCount(const QString& text, CorrectionLevel level = CorrectionLevel::medium);

} // namespace QRCodeGeneration
