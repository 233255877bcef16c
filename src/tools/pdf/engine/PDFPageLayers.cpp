/*
 * Draws overlay pages with QPainter into an in-memory PDF, then uses qpdf to stamp each one on its
 * target page as a form XObject. The order of calls is beginPage and endPage for each target page,
 * then layOver, which finishes the in-memory PDF and reads it back. Sizes and drawn flags are
 * recorded per begun page, and their position ties a layer to its target.
 */
#include "tools/pdf/engine/PDFPageLayers.h"

#include <QPageSize>

#include <cmath>

namespace {

// A fresh direct copy of a dictionary that other pages may share.
QPDFObjectHandle ownDictionary(QPDFObjectHandle holder, const char* key)
{
    QPDFObjectHandle value = holder.getKey(key);
    // A missing entry becomes an empty dictionary. The copy is shallow, so nested dictionaries
    // stay shared until they are copied in turn.
    value = value.isDictionary() ? value.shallowCopy() : QPDFObjectHandle::newDictionary();
    holder.replaceKey(key, value);
    return value;
}

} // namespace

void placeLayer(QPDFPageObjectHelper page, QPDFObjectHandle form, QSizeF displaySize)
{
    QPDFObjectHandle pageObject = page.getObjectHandle();
    QPDF* pdf = pageObject.getOwningQPDF();
    // The drawing's own box, so the form is placed at its true size and offset.
    const QPDFObjectHandle::Rectangle box(0, 0, displaySize.width(), displaySize.height());
    form.getDict().replaceKey("/BBox", QPDFObjectHandle::newArray(box));
    page.addPageContents(QPDFObjectHandle::newStream(pdf, "q\n"), true);
    // The leading newline keeps Q apart from the page's last operator.
    page.addPageContents(QPDFObjectHandle::newStream(pdf, "\nQ\n"), false);
    QPDFObjectHandle resources = ownDictionary(pageObject, "/Resources");
    // The parent has to be copied first, so that this copy lands in the page's own resources and
    // not in shared ones.
    QPDFObjectHandle xobjects = ownDictionary(resources, "/XObject");
    int suffix = 1;
    // Tries /Fx1, then /Fx2 and so on, so a name the page already uses is not replaced.
    const std::string name = resources.getUniqueResourceName("/Fx", suffix);
    xobjects.replaceKey(name, form);
    // Inverting the page's rotation puts the layer upright on the page as shown; no shrinking or growing.
    const std::string content =
        page.placeFormXObject(form, name, page.getCropBox(false, false).getArrayAsRectangle(), true, false, false);
    page.addPageContents(QPDFObjectHandle::newStream(pdf, content), false);
}

PDFPageLayers::PDFPageLayers() : buffer_(&bytes_) { buffer_.open(QIODevice::WriteOnly); }

PDFPageLayers::~PDFPageLayers()
{
    if (painter_.isActive())
        painter_.end();
}

QPainter* PDFPageLayers::beginPage(QSizeF displaySize)
{
    // The writer's pages are whole points: the layer page is at least the page
    // and the drawing sits at its bottom-left corner.
    const QSizeF whole(std::ceil(displaySize.width()), std::ceil(displaySize.height()));
    // A page of 595.28 by 841.89 gets a layer page of 596 by 842. ExactMatch stops Qt from
    // snapping it to a nearby standard size.
    const QPageSize pageSize(whole, QPageSize::Point, QString(), QPageSize::ExactMatch);
    if (!writer_) {
        writer_ = std::make_unique<QPdfWriter>(&buffer_);
        // At 72 dots per inch one painter unit is one point.
        writer_->setResolution(72);
        writer_->setPageMargins(QMarginsF(0, 0, 0, 0));
        writer_->setPageSize(pageSize);
        if (!painter_.begin(writer_.get()))
            return nullptr;
    } else {
        // The size is set before newPage, because the new page takes the layout in force at that
        // moment.
        if (!painter_.isActive() || !writer_->setPageSize(pageSize) || !writer_->newPage())
            return nullptr;
    }
    sizes_.push_back(displaySize);
    drawn_.push_back(false);
    painter_.save();
    // Painter y runs downwards and PDF y upwards, so moving down by 842 - 841.89 = 0.11 puts the
    // drawing on the bottom edge, where placeLayer's box starts.
    painter_.translate(0, whole.height() - displaySize.height());
    painter_.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    return &painter_;
}

void PDFPageLayers::endPage(bool drawn)
{
    // Undoes the shift and any painter state the caller left. Call it only after beginPage
    // returned a painter, since it marks the page recorded last.
    painter_.restore();
    if (!drawn_.empty())
        drawn_.back() = drawn;
}

bool PDFPageLayers::layOver(const std::vector<QPDFObjectHandle>& pages)
{
    // Ending the painter completes the PDF, so this must come before its bytes are parsed.
    if (painter_.isActive() && !painter_.end())
        return false;
    buffer_.close();
    if (sizes_.size() != pages.size())
        return false;
    if (pages.empty())
        return true;
    try {
        layers_ = std::make_unique<QPDF>();
        layers_->setSuppressWarnings(true);
        // qpdf does not copy this memory and reads objects on demand, so bytes_ must stay
        // unchanged from here on.
        layers_->processMemoryFile("page layers", bytes_.constData(), size_t(bytes_.size()));
        const std::vector<QPDFObjectHandle> layerPages = layers_->getAllPages();
        if (layerPages.size() != pages.size())
            return false;
        for (size_t k = 0; k < pages.size(); ++k) {
            if (!drawn_[k])
                continue;
            QPDFObjectHandle form = QPDFPageObjectHelper(layerPages[k]).getFormXObjectForPage(false);
            QPDF* target = pages[k].getOwningQPDF();
            if (!target)
                return false;
            // Objects cannot be shared between QPDF documents, so the form is copied into the
            // target first. Pages handled before a failure keep their layers.
            placeLayer(QPDFPageObjectHelper(pages[k]), target->copyForeignObject(form), sizes_[k]);
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
