/*
 * Encodes text as a QR symbol with libqrencode and draws it as an image. encode returns a handle
 * that frees the library's result, modules paints it one pixel a module, and generateQRCode scales
 * that onto the white square. moduleCount runs the same encoding, so both agree on the width.
 */
#include "tools/utilities/QRCodeGeneration.h"

#include <QPainter>

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace QRCodeGeneration {

namespace {

struct QRcodeFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};
using QRcodeHandle = std::unique_ptr<QRcode, QRcodeFree>;

QRecLevel recLevel(CorrectionLevel level)
{
    switch (level) {
    case CorrectionLevel::low: return QR_ECLEVEL_L;
    case CorrectionLevel::medium: return QR_ECLEVEL_M;
    case CorrectionLevel::quartile: return QR_ECLEVEL_Q;
    case CorrectionLevel::high: return QR_ECLEVEL_H;
    }
    return QR_ECLEVEL_M;
}

// The symbol alone, one pixel a module, no margin of its own.
QRcodeHandle encode(const QString& text, CorrectionLevel level)
{
    if (text.isEmpty())
        return {};
    // The length is passed along with the bytes, so a zero byte doesn't end the text. Version 0
    // lets the library pick the smallest symbol that fits.
    const QByteArray bytes = text.toUtf8();
    // 8-bit mode over the bytes as they are: no guessing of a narrower mode.
    return QRcodeHandle(QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                          0, recLevel(level)));
}

QImage modules(const QRcode& code)
{
    QImage image(code.width, code.width, QImage::Format_RGB32);
    for (int y = 0; y < code.width; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Only the lowest bit of a module's byte says dark or light; the others hold flags and are
        // masked off.
        for (int x = 0; x < code.width; ++x)
            line[x] = (code.data[y * code.width + x] & 1) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    return image;
}

} // namespace

int moduleCount(const QString& text, CorrectionLevel level)
{
    const QRcodeHandle code = encode(text, level);
    return code ? code->width : 0;
}

QImage generateQRCode(const QString& text, int side, CorrectionLevel level, int quiet)
{
    const QRcodeHandle code = encode(text, level);
    if (!code || code->width <= 0)
        return {};
    const QImage symbol = modules(*code);
    side = std::clamp(side, minimumSide, maximumSide);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return symbol;
    image.fill(Qt::white);
    const double q = std::max(0, quiet);
    const double w = std::max(1, code->width);
    // With side 512, quiet 2 and 21 modules: 512 × 2 ÷ 25 = 40.96 on each side, leaving 430.08, or
    // 20.48 a module.
    const double margin = side * q / (w + 2 * q);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawImage(QRectF(margin, margin, side - 2 * margin, side - 2 * margin), symbol);
    painter.end();
    return image;
}

} // namespace QRCodeGeneration
