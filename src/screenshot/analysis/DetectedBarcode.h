#pragma once

#include <QRectF>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

class Hasher;

// One decoded barcode. symbology uses the editor's names ("QR", "EAN13" …);
// normRect is normalised to the whole analysed image, top-left origin.
struct DetectedBarcode {
    QUuid id;
    QString payload;
    QString symbology;
    QRectF normRect;

    // The trimmed payload as a web link: http or https with a host, no whitespace inside.
    std::optional<QUrl> linkURL() const;
    // The trimmed payload, cut to 42 characters and "…" from 45 characters on.
    QString displayText() const;

    friend bool operator==(const DetectedBarcode& a, const DetectedBarcode& b);
};

void hashInto(Hasher& hasher, const DetectedBarcode& barcode);
size_t qHash(const DetectedBarcode& barcode, size_t seed = 0);
