#pragma once

// Layers drawn with QPainter and laid over the pages of a document without
// redrawing them; for the engine's own sources.

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QSizeF>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <memory>
#include <vector>

// Lays form, a form XObject drawn over (0, 0) to displaySize, over page as the
// page is displayed: over its crop box, upright whatever its rotation, never
// stretched. The page's own content is first wrapped in q … Q, so nothing it
// leaves in the graphics state reaches the layer.
void placeLayer(QPDFPageObjectHelper page, QPDFObjectHandle form, QSizeF displaySize);

// One layer a page, drawn a page at a time into an in-memory PDF.
class PDFPageLayers {
public:
    PDFPageLayers();
    ~PDFPageLayers();

    // Starts the layer of the next page; the painter draws over
    // QRectF(0, 0, displaySize) in points, its top-left at the page's. Null
    // when the layer cannot be drawn.
    QPainter* beginPage(QSizeF displaySize);
    // Ends the page begun last; a layer left blank is not laid.
    void endPage(bool drawn);

    // Lays layer k over pages[k]; false when anything fails. The layers are
    // read from this object until the document is written.
    bool layOver(const std::vector<QPDFObjectHandle>& pages);

private:
    QByteArray bytes_;
    QBuffer buffer_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    std::vector<QSizeF> sizes_;
    std::vector<bool> drawn_;
    std::unique_ptr<QPDF> layers_;
};
