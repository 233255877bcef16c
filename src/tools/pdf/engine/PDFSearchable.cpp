#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/pdf/engine/PDFDocumentPrivate.h"
#include "tools/pdf/engine/PDFInvisibleText.h"
#include "tools/pdf/engine/PDFOperationSupport.h"
#include "tools/pdf/engine/PDFPageLayers.h"
#include "tools/pdf/engine/PDFText.h"

#include <set>

namespace PDFEngine {

namespace {


// Lays the text of lines over page as it is displayed; false when it cannot.
bool layText(QPDF& pdf, QPDFObjectHandle page, const QList<OCRLineObservation>& lines, const GlyphlessFont& font,
             QPDFObjectHandle& fontObject)
{
    try {
        if (!fontObject.isInitialized())
            fontObject = makeGlyphlessFontObject(pdf, font);
        const QSizeF size = pageDisplaySize(page);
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
    std::set<qint64> recognitionSet;
    for (const qint64 index : pages) {
        if (index >= 0 && index < pageCount && index < document->pageCount())
            recognitionSet.insert(index);
    }
    if (recognitionSet.empty())
        return failure(PDFEngineError::of(PDFEngineError::Case::noPagesSelected));

    const PDFEngineError writeError =
        PDFEngineError::writeFailed(BRIMORA_TEXT("Could not create searchable PDF file."));
    QPDFObjectHandle fontObject;
    for (qint64 b = 0; b < pageCount; ++b) {
        if (context.isCancelled())
            return std::unexpected(JobError::cancelled());
        if (recognitionSet.contains(b)) {
            // A page that cannot be drawn keeps no text layer; that is no failure.
            if (const auto rendered = document->renderPage(b, recognitionRenderScale, recognitionRenderLimit)) {
                if (context.isCancelled())
                    return std::unexpected(JobError::cancelled());
                const auto lines = recognizeText(rendered->image, language);
                if (!lines)
                    return failure(lines.error());
                if (!lines->isEmpty()) {
                    const auto& font = GlyphlessFont::installed();
                    if (!font)
                        return failure(missingRecognitionData());
                    if (!layText(*d.qpdf, d.pages[size_t(b)], *lines, *font, fontObject))
                        return failure(writeError);
                }
            }
        }
        report(context, double(b + 1) / double(pageCount) * 0.95);
    }

    const auto output = writeOutput(context, url, QStringLiteral("-searchable"), writeError, [&](const QString& path) {
        return writeQPDF(*d.qpdf, path, {}, [&context](double) { return !context.isCancelled(); });
    });
    if (!output)
        return std::unexpected(output.error());
    report(context, 1.0);
    return fileArtifact(*output, formatText(context.noteTemplates.ocrPagesFormat, {qint64(recognitionSet.size())}));
}

} // namespace PDFEngine
