#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <optional>

// One image made into a page on opaque white: the picture fills the media box
// (in points), or the placement rectangle when there is one (in points, from
// the page's top-left). An opaque picture is kept as its JPEG bytes, stored unchanged;
// one with alpha is kept as pixels and stored losslessly with a soft mask.
struct PDFImagePage {
    QSizeF mediaBox;
    QSize pixelSize;
    QByteArray jpegData; // empty for a picture with alpha
    QImage image;        // used when jpegData is empty
    std::optional<QRectF> placement;
};
