/*
 * Copies a PDF and lays recognised text invisibly over chosen pages, so that they can be searched.
 * makeSearchablePDF first renders and recognises the pages side by side, each into its own slot.
 * One thread then walks the slots in page order and changes the qpdf document through layText, and
 * the result is written last. Those changes start only after recognition has ended and
 * cancellation has been checked.
 */
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/pdf/engine/PDFDocumentPrivate.h"
#include "tools/pdf/engine/PDFInvisibleText.h"
#include "tools/pdf/engine/PDFOperationSupport.h"
#include "tools/pdf/engine/PDFPageLayers.h"
#include "tools/pdf/engine/PDFText.h"

#include <set>
#include <vector>

namespace PDFEngine {

namespace {


// Lays the text of lines over page as it is displayed; false when it cannot.
bool layText(QPDF& pdf, QPDFObjectHandle page, const QList<OCRLineObservation>& lines, const GlyphlessFont& font,
             QPDFObjectHandle& fontObject)
{
    try {
        // Made for the first page with text and kept by the caller, so later pages refer to the
        // same font object instead of adding another.
        if (!fontObject.isInitialized())
            fontObject = makeGlyphlessFontObject(pdf, font);
        const QSizeF size = pageDisplaySize(page);
        // The content stream selects the font by this name, so the resource dictionary below must
        // use the same one.
        const std::string fontName = "/FGlyphless";
        const QByteArray content = invisibleTextContent(lines, size, font, fontName);
        QPDFObjectHandle form = QPDFObjectHandle::newStream(&pdf, content.toStdString());
        QPDFObjectHandle dict = form.getDict();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
        fonts.replaceKey(fontName, fontObject);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/Font", fonts);
        dict.replaceKey("/Resources", resources);
        placeLayer(QPDFPageObjectHelper(page), form, size);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace

std::expected<Artifact, JobError> makeSearchablePDF(const QUrl& url, const QList<qint64>& pages,
                                                    PDFOCRLanguage language, const JobContext& context)
{
    auto document = PDFDocument::openForCopying(url);
    if (!document)
        return failure(document.error());
    PDFDocument::Private& d = document->d();
    const qint64 pageCount = qint64(d.pages.size());
    // The set sorts and drops repeats: pages 3, 1, 3 become 1, 3, so no page gets two layers.
    std::set<qint64> recognitionSet;
    for (const qint64 index : pages) {
        if (index >= 0 && index < pageCount && index < document->pageCount())
            recognitionSet.insert(index);
    }
    if (recognitionSet.empty())
        return failure(PDFEngineError::of(PDFEngineError::Case::noPagesSelected));

    const PDFEngineError writeError =
        PDFEngineError::writeFailed(BRIMORA_TEXT("Could not create searchable PDF file."));
    // Pages are drawn and recognised side by side, one engine per thread; the
    // text layers then go on in page order.
    const std::vector<qint64> recognised(recognitionSet.begin(), recognitionSet.end());
    const qint64 count = qint64(recognised.size());
    // Nothing for a page that cannot be drawn: it keeps no text layer, and that is no failure.
    using PageLines = std::expected<std::optional<QList<OCRLineObservation>>, PDFEngineError>;
    // Sized before the threads start and not resized after, so each position can be written
    // without a lock. A slot starts as "no text", which is also what an unreached page keeps.
    std::vector<PageLines> lines(size_t(count), PageLines(std::nullopt));
    forEachPage(*document, count, context, [&](const PDFDocument& reader, qint64 position) {
        auto& slot = lines[size_t(position)];
        const auto rendered = reader.renderPage(recognised[size_t(position)], recognitionRenderScale,
                                                recognitionRenderLimit);
        // The slot stays empty in both cases; cancellation is told apart from an undrawable page
        // by the check after the loop.
        if (!rendered || context.isCancelled())
            return true;
        auto read = recognizeText(rendered->image, language);
        if (!read) {
            slot = std::unexpected(read.error());
            return false;
        }
        slot = std::move(*read);
        return true;
    }, 0.95);
    if (context.isCancelled())
        return std::unexpected(JobError::cancelled());

    QPDFObjectHandle fontObject;
    for (qint64 position = 0; position < count; ++position) {
        const auto& page = lines[size_t(position)];
        // Errors surface here in page order, whichever thread failed first.
        if (!page)
            return failure(page.error());
        if (!*page || (*page)->isEmpty())
            continue;
        // Asked for only once a page has lines, so a missing font does not fail a document in
        // which no text was found.
        const auto& font = GlyphlessFont::installed();
        if (!font)
            return failure(missingRecognitionData());
        if (!layText(*d.qpdf, d.pages[size_t(recognised[size_t(position)])], **page, *font, fontObject))
            return failure(writeError);
    }

    const auto output = writeOutput(context, url, QStringLiteral("-searchable"), writeError, [&](const QString& path) {
        return writeQPDF(*d.qpdf, path, {}, [&context](double) { return !context.isCancelled(); });
    });
    if (!output)
        return std::unexpected(output.error());
    report(context, 1.0);
    // Counts the distinct valid pages asked for, including those that got no layer.
    return fileArtifact(*output, context.noteTemplates.ocrPages(qint64(recognitionSet.size())));
}

} // namespace PDFEngine
