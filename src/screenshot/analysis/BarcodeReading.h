#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include <ZXing/BarcodeFormat.h>

#include <vector>

struct BarcodeObservation {
    QString payload;
    QString symbology;
    QRectF normRect; // normalised to the image read, top-left origin
};

// The editor's name for a zxing format ("QR", "EAN13", "ITF14" …); ITF is
// "ITF14" for a 14-digit payload and "I2of5" otherwise. Empty for formats the
// editor does not know.
QString barcodeSymbology(ZXing::BarcodeFormat format, const QString& payload);

// Every barcode of a known format in the image, in the reader's order.
std::vector<BarcodeObservation> readBarcodes(const QImage& image);
// The same, limited to the given formats (QR codes alone, say).
std::vector<BarcodeObservation> readBarcodes(const QImage& image, ZXing::BarcodeFormats formats);
