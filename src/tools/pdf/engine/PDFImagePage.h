#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

// One image made into a page: the picture fills the media box (in points) on
// opaque white. An opaque picture is kept as its JPEG bytes, stored unchanged;
// one with alpha is kept as pixels and stored losslessly with a soft mask.
struct PDFImagePage {
    QSizeF mediaBox;
    QSize pixelSize;
    QByteArray jpegData; // empty for a picture with alpha
    QImage image;        // used when jpegData is empty
};
