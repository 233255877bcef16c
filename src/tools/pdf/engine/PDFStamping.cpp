/*
 * Writes a copy of a PDF with a watermark, page numbers or both on its pages. stamp() settles the
 * watermark once, has drawStampedPage draw each page's stamps into a shared PDFPageLayers, then
 * lays all layers over the pages and writes the file. The document's pages take their layers only
 * after every one has been drawn, so an earlier failure or cancellation returns before any output
 * is begun.
 */
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/pdf/engine/PDFDocumentPrivate.h"
#include "tools/pdf/engine/PDFEngine.h"
#include "tools/pdf/engine/PDFOperationSupport.h"
#include "tools/pdf/engine/PDFPageLayers.h"

namespace PDFEngine {

namespace {

// At most one of them is set.
struct Watermark {
    // Already trimmed; empty means no text watermark.
    QString text;
    std::optional<QImage> logo;
};

Watermark chooseWatermark(const PDFStampOptions& options)
{
    Watermark watermark;
    if (!options.enableWatermark)
        return watermark;
    // An unreadable logo or a blank text leaves the page without a watermark.
    if (options.useImageWatermark) {
        if (options.watermarkImageURL)
            watermark.logo = loadImage(*options.watermarkImageURL, 1200);
    } else {
        watermark.text = options.watermarkText.trimmed();
    }
    return watermark;
}

// Draws the stamps of one page into its layer; false when it cannot be drawn.
bool drawStampedPage(PDFPageLayers& layers, QPDFObjectHandle page, qint64 pageIndex, qint64 pageCount,
                     const Watermark& watermark, const PDFStampOptions& options)
{
    QSizeF size;
    try {
        // qpdf throws on some damaged page objects; caught here, this becomes an ordinary write
        // failure.
        size = pageDisplaySize(page);
    } catch (const std::exception&) {
        return false;
    }
    QPainter* painter = layers.beginPage(size);
    if (!painter)
        return false;
    const QRectF rect(QPointF(0, 0), size);
    bool drawn = false;
    if (watermark.logo) {
        drawImageWatermark(*painter, *watermark.logo, options, rect);
        drawn = true;
    } else if (!watermark.text.isEmpty()) {
        drawTextWatermark(*painter, watermark.text, options, rect);
        drawn = true;
    }
    // The number goes over the watermark.
    if (const auto number = pageNumberLabel(options, pageIndex, pageCount)) {
        drawPageNumber(*painter, *number, options.pageNumberPosition, options.pageNumberFontSize, rect);
        drawn = true;
    }
    // Tells the layers whether anything was drawn. It is false for a skipped first page without a
    // watermark, for instance.
    layers.endPage(drawn);
    return true;
}

} // namespace

std::expected<Artifact, JobError> stamp(const QUrl& input, const PDFStampOptions& options, const JobContext& context)
{
    const Watermark watermark = chooseWatermark(options);
    // Judged by what can really be drawn: a logo that did not load, with numbers off, ends here
    // before the input is opened.
    if (!watermark.logo && watermark.text.isEmpty() && !options.enablePageNumbers)
        return std::unexpected(PDFEngineError::of(PDFEngineError::Case::noStampEnabled).jobError());
    auto document = PDFDocument::openForCopying(input);
    if (!document)
        return std::unexpected(document.error().jobError());
    PDFDocument::Private& d = document->d();
    const PDFEngineError writeError = PDFEngineError::writeFailed(BRIMORA_TEXT("Could not create stamped PDF file."));
    const qint64 pageCount = qint64(d.pages.size());

    PDFPageLayers layers;
    for (qint64 i = 0; i < pageCount; ++i) {
        if (context.isCancelled())
            return std::unexpected(JobError::cancelled());
        if (!drawStampedPage(layers, d.pages[size_t(i)], i, pageCount, watermark, options))
            return std::unexpected(writeError.jobError());
        // Drawing fills the first 95 percent: page 5 of 10 reports 0.475. The rest is left for
        // layering and writing.
        report(context, double(i + 1) / double(pageCount) * 0.95);
    }
    if (!layers.layOver(d.pages))
        return std::unexpected(writeError.jobError());
    const auto url = writeOutput(context, input, QStringLiteral("-stamped"), writeError, [&](const QString& path) {
        // A false answer makes writeQPDF stop partway and return a failure.
        return writeQPDF(*d.qpdf, path, {}, [&context](double) { return !context.isCancelled(); });
    });
    if (!url)
        return std::unexpected(url.error());
    report(context, 1.0);
    // Counts every page of the document, including a first page left without a number.
    return fileArtifact(*url, context.noteTemplates.pages(pageCount));
}

} // namespace PDFEngine
