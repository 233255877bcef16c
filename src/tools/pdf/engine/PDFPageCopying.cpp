/*
 * Builds new PDFs out of pages of existing ones: several inputs joined into one file, chosen pages
 * gathered into one file, or one file for each page. Each operation opens its source, copies pages
 * into a PDFOutputDocument and hands that document to writeOutput, which fills and places the
 * file; the resulting URL becomes an Artifact. Single pages that cannot be copied are skipped,
 * while a source that will not open, a failed write or a cancellation ends the operation with a
 * JobError. Cancellation is checked between pages or inputs.
 */
#include "framework/ContentType.h"
#include "services/localization/TextFormat.h"
#include "tools/pdf/engine/PDFEngine.h"
#include "tools/pdf/engine/PDFOperationSupport.h"

namespace PDFEngine {

namespace {

// Adapts a document to the callback writeOutput expects. The document is captured by reference, so
// it has to outlive the returned function.
std::function<PDFWriteResult(const QString&)> writer(PDFOutputDocument& document)
{
    return [&document](const QString& path) { return document.write(path); };
}

// The items a page operation works on, or noPagesSelected.
std::expected<QList<PDFPageItem>, JobError> chosenItems(const QList<PDFPageItem>& pages, bool selectedOnly)
{
    // With selectedOnly off the whole list is used, in its own order; an empty list then also ends
    // in noPagesSelected.
    QList<PDFPageItem> items = selectedOnly ? selectedItems(pages) : pages;
    if (items.isEmpty())
        return std::unexpected(PDFEngineError::of(PDFEngineError::Case::noPagesSelected).jobError());
    return items;
}

// Returns a shared pointer because appendCopy stores a share of the source in the output document,
// whose write still reads from it.
std::expected<std::shared_ptr<PDFDocument>, JobError> openSource(const QUrl& url)
{
    auto document = PDFDocument::openForCopying(url);
    if (!document)
        return std::unexpected(document.error().jobError());
    return std::make_shared<PDFDocument>(std::move(*document));
}

} // namespace

// Adds one input to the end of document. On an error, pages added before it stay in document, so
// the caller should give the document up, as merge does.
std::expected<void, JobError> appendMergeInput(const QUrl& input, PDFOutputDocument& document,
                                               const JobContext& context)
{
    const std::optional<ContentType> type = contentType(input);
    // An input of unknown type is not refused here; it goes on to be opened as a PDF, and that
    // decides.
    if (type && type->conforms(ContentType::image())) {
        // Computed from the document as it stands before this image goes in, so the order of the
        // inputs can affect the image's page.
        const QSizeF box = mergeReferencePageSize(document);
        const auto page = makeImagePage(input, box.width(), box.height());
        if (!page || !document.appendImagePage(*page))
            return std::unexpected(PDFEngineError::cannotOpenImage(fileName(input)).jobError());
        return {};
    }
    auto source = openSource(input);
    if (!source)
        return std::unexpected(source.error());
    for (qint64 index = 0; index < (*source)->pageCount(); ++index) {
        if (context.isCancelled())
            return std::unexpected(JobError::cancelled());
        // A page that cannot be copied is left out.
        document.appendCopy(*source, index, 0);
    }
    return {};
}

// Joins the inputs in list order. The first input that fails ends the merge before anything is
// written.
std::expected<Artifact, JobError> merge(const QList<QUrl>& inputs, const JobContext& context)
{
    if (inputs.isEmpty())
        return std::unexpected(PDFEngineError::of(PDFEngineError::Case::emptyInput).jobError());
    PDFOutputDocument document;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        if (context.isCancelled())
            return std::unexpected(JobError::cancelled());
        if (auto appended = appendMergeInput(inputs[i], document, context); !appended)
            return std::unexpected(appended.error());
        // Copying fills the first 0.85 of the progress and the rest is left for writing: after 2
        // of 4 inputs it stands at 0.425.
        report(context, double(i + 1) / double(inputs.size()) * 0.85);
    }
    // Inputs can all succeed without adding a page, as uncopyable pages are skipped, so the total
    // has to be checked before writing.
    if (document.pageCount() < 1)
        return std::unexpected(PDFEngineError::of(PDFEngineError::Case::emptyPDF).jobError());
    // The first input is the one the output is made for.
    const auto url = writeOutput(context, inputs.first(), QStringLiteral("-merged"),
                                 PDFEngineError::writeFailed(QStringLiteral("Could not save merged PDF.")),
                                 writer(document));
    if (!url)
        return std::unexpected(url.error());
    report(context, 1.0);
    // Counts the pages that really went in, not those the inputs hold.
    return fileArtifact(*url, context.noteTemplates.pages(document.pageCount()));
}

// Writes the items as one PDF in list order, which is how reordering takes effect; rotationDelta
// is added to the page's own rotation.
std::expected<Artifact, JobError> exportOrganized(const QUrl& source, const QList<PDFPageItem>& pages,
                                                  bool selectedOnly, const JobContext& context)
{
    auto opened = openSource(source);
    if (!opened)
        return std::unexpected(opened.error());
    const std::shared_ptr<PDFDocument>& input = *opened;
    const auto items = chosenItems(pages, selectedOnly);
    if (!items)
        return std::unexpected(items.error());

    PDFOutputDocument document;
    const qsizetype n = items->size();
    for (qsizetype k = 0; k < n; ++k) {
        if (context.isCancelled())
            return std::unexpected(JobError::cancelled());
        const PDFPageItem& item = items->at(k);
        // Pages not in the source, or that cannot be copied, are left out.
        document.appendCopy(input, item.originalIndex, item.rotationDelta);
        // After 5 of 10 items this reports 0.44. Skipped items count too, so the progress still
        // reaches 0.88.
        report(context, double(k + 1) / double(std::max<qsizetype>(n, 1)) * 0.88);
    }
    // The list was not empty, but every item in it may have been skipped.
    if (document.pageCount() < 1)
        return std::unexpected(PDFEngineError::of(PDFEngineError::Case::noPagesSelected).jobError());
    const QString suffix = selectedOnly ? QStringLiteral("-extracted") : QStringLiteral("-organized");
    const auto url = writeOutput(context, source, suffix,
                                 PDFEngineError::writeFailed(QStringLiteral("Could not save PDF.")), writer(document));
    if (!url)
        return std::unexpected(url.error());
    report(context, 1.0);
    return fileArtifact(*url, context.noteTemplates.pages(document.pageCount()));
}

// Writes one file per item. An error or cancellation returns only the error, without the artifacts
// collected so far.
std::expected<QList<Artifact>, JobError> split(const QUrl& source, const QList<PDFPageItem>& pages, bool selectedOnly,
                                               const JobContext& context)
{
    auto opened = openSource(source);
    if (!opened)
        return std::unexpected(opened.error());
    const auto items = chosenItems(pages, selectedOnly);
    if (!items)
        return std::unexpected(items.error());
    QList<Artifact> artifacts;
    // One writer serves the whole loop, so its output document can be reused from page to page.
    SinglePageWriter writer(*opened, source);
    const qsizetype n = items->size();
    for (qsizetype k = 0; k < n; ++k) {
        if (context.isCancelled())
            return std::unexpected(JobError::cancelled());
        // Pages already placed stay when a later one fails.
        if (auto written = writer.write(items->at(k), context, artifacts); !written)
            return std::unexpected(written.error());
        report(context, double(k + 1) / double(n));
    }
    return artifacts;
}

SinglePageWriter::SinglePageWriter(std::shared_ptr<PDFDocument> source, QUrl sourceURL)
    : source_(std::move(source)), sourceURL_(std::move(sourceURL))
{
}

SinglePageWriter::~SinglePageWriter() = default;

// Success does not imply a file: an item outside the source, or one that cannot be copied, returns
// without adding to artifacts.
std::expected<void, JobError> SinglePageWriter::write(const PDFPageItem& item, const JobContext& context,
                                                      QList<Artifact>& artifacts)
{
    if (!source_ || item.originalIndex < 0 || item.originalIndex >= source_->pageCount())
        return {};
    // The previous page must go first, or it would land in this file too. clearPages refuses once
    // a copied page had annotations, since the form helper then exists; a fresh document takes
    // over in that case.
    if (!document_ || !document_->clearPages())
        document_ = std::make_unique<PDFOutputDocument>();
    if (!document_->appendCopy(source_, item.originalIndex, item.rotationDelta))
        return {};
    // Indexes count from 0 but names and messages from 1: index 4 gives "-page-5".
    const qint64 pageNumber = item.originalIndex + 1;
    const auto url = writeOutput(context, sourceURL_, QStringLiteral("-page-") + QString::number(pageNumber),
                                 PDFEngineError::pageWriteFailed(pageNumber), writer(*document_));
    if (!url)
        return std::unexpected(url.error());
    artifacts.append(fileArtifact(*url, formatText(context.noteTemplates.pageFormat, {pageNumber})));
    return {};
}

// For a lone page. Each call builds its own writer and output document, so a loop over many pages
// is better off keeping one SinglePageWriter, as split does.
std::expected<void, JobError> writeSinglePage(const PDFPageItem& item, const std::shared_ptr<PDFDocument>& source,
                                              const JobContext& context, const QUrl& sourceURL,
                                              QList<Artifact>& artifacts)
{
    return SinglePageWriter(source, sourceURL).write(item, context, artifacts);
}

} // namespace PDFEngine
