/*
 * Reads the text of chosen PDF pages, from the page itself or by recognition, and can save it as a
 * file. extractText checks the document and the page list, lets readPageText fill one slot per
 * listed page side by side, then joins the slots in the order asked for. Saving is a separate
 * step: saveExtractedText takes finished text and needs no open document.
 */
#include "framework/ContentType.h"
#include "tools/pdf/engine/PDFDocumentPrivate.h"
#include "tools/pdf/engine/PDFEngine.h"
#include "tools/pdf/engine/PDFOperationSupport.h"
#include "tools/pdf/engine/PDFText.h"

#include <QFile>

#include <vector>

namespace PDFEngine {

namespace {


// The text of one page, and whether it was recognised; nothing when the
// document gives no such page.
struct PageText {
    QString text;
    bool recognised = false;
};

// Has three outcomes: a text, an empty optional for a page the renderer does not give, and an
// error. An empty optional is skipped by extractText, while an error fails the whole extraction.
std::expected<std::optional<PageText>, JobError> readPageText(const PDFDocument& document, qint64 index,
                                                              PDFOCRMode mode, PDFOCRLanguage language,
                                                              const JobContext& context)
{
    Poppler::Document* const renderer = document.d().popplerDocument();
    const std::unique_ptr<Poppler::Page> page = renderer ? renderer->page(int(index)) : nullptr;
    if (!page)
        return std::optional<PageText>();
    // A null rectangle asks Poppler for the text of the whole page.
    const QString embedded = page->text(QRectF()).trimmed();
    // In smartAuto a page with 19 non-white characters is recognised and one with 20 keeps its own
    // text. Modes other than these two never recognise, even when the page has no text.
    const bool recognise = mode == PDFOCRMode::forceOCR
        || (mode == PDFOCRMode::smartAuto && nonWhiteCharacterCount(embedded) < embeddedTextThreshold);
    if (!recognise)
        return PageText{embedded, false};

    const auto rendered = document.renderPage(index, recognitionRenderScale, recognitionRenderLimit);
    // Unlike in makeSearchablePDF, a page that cannot be drawn is an error here, since its text
    // would be missing from the result.
    if (!rendered)
        return failure(PDFEngineError::of(PDFEngineError::Case::renderFailed));
    if (context.isCancelled())
        return std::unexpected(JobError::cancelled());
    const auto lines = recognizeText(rendered->image, language);
    if (!lines)
        return failure(lines.error());
    return PageText{lineTexts(*lines).join(QLatin1Char('\n')), true};
}

} // namespace

qint64 nonWhiteCharacterCount(const QString& text)
{
    qint64 count = 0;
    // Going through UCS-4 counts a character outside the basic plane once, not as two surrogates.
    for (const char32_t c : text.toUcs4()) {
        if (!QChar::isSpace(c))
            ++count;
    }
    return count;
}

std::expected<PDFOCRResult, JobError> extractText(const QUrl& url, const QList<qint64>& pages, PDFOCRMode mode,
                                                  PDFOCRLanguage language, const JobContext& context)
{
    auto document = PDFDocument::open(url.toLocalFile());
    if (!document)
        return failure(PDFEngineError::cannotOpen(fileName(url)));
    if (document->isLocked())
        return failure(PDFEngineError::lockedPDF(fileName(url)));
    if (document->pageCount() < 1)
        return failure(PDFEngineError::of(PDFEngineError::Case::emptyPDF));
    const QList<qint64> indexes = validPageIndexes(pages, *document);
    if (indexes.isEmpty())
        return failure(PDFEngineError::of(PDFEngineError::Case::noPagesSelected));

    const qint64 total = indexes.size();
    // Pages are read side by side, each into its own slot, and joined in order.
    const std::expected<std::optional<PageText>, JobError> nothing{std::optional<PageText>()};
    // One slot per position rather than per page, so a page listed twice is read twice and the
    // threads share no slot.
    std::vector<std::expected<std::optional<PageText>, JobError>> read(size_t(total), nothing);
    forEachPage(*document, total, context, [&](const PDFDocument& reader, qint64 position) {
        auto& slot = read[size_t(position)];
        slot = readPageText(reader, indexes[position], mode, language, context);
        return slot.has_value();
    });
    // Checked before the slots are read, because a cancelled run can leave some at their initial
    // "no page" value, which would pass for a shorter text.
    if (context.isCancelled())
        return std::unexpected(JobError::cancelled());
    QStringList texts;
    qint64 recognised = 0;
    for (qint64 position = 0; position < total; ++position) {
        const auto& page = read[size_t(position)];
        if (!page)
            return std::unexpected(page.error());
        if (*page) {
            recognised += (*page)->recognised ? 1 : 0;
            // Headers show 1-based numbers: index 4 is headed "=== 5 ===". They depend on how many
            // pages were asked for, so they stay even if just one of several gave text.
            const QString header =
                total > 1 ? QStringLiteral("=== %1 ===\n").arg(indexes[position] + 1) : QString();
            texts.append(header + (*page)->text);
        }
    }
    // total counts the listed pages, including any that gave no text.
    return PDFOCRResult{texts.join(QStringLiteral("\n\n")), total, recognised};
}

std::expected<Artifact, JobError> saveExtractedText(const QString& text, const QUrl& pdf, const QString& pathExtension,
                                                    const JobContext& context)
{
    auto output = context.makeOutput(pdf, QStringLiteral("-text"), pathExtension);
    if (!output)
        return std::unexpected(output.error());
    QFile file(output->path());
    const QByteArray bytes = text.toUtf8();
    // QFile buffers its writes, so a full disk may show only at the flush; the byte count catches
    // a short write.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        return std::unexpected(JobError::systemFailure(file.errorString()));
    }
    // Closed before place(), so the file is complete when it gets its final location.
    file.close();
    const auto url = output->place();
    if (!url)
        return std::unexpected(url.error());
    report(context, 1.0);
    Artifact artifact;
    artifact.kind = ArtifactKind::file;
    artifact.url = *url;
    // An extension without a known type is filed as plain data.
    artifact.contentType = contentTypeForExtension(*url).value_or(ContentType::data());
    artifact.note = pathExtension.toUpper();
    return artifact;
}

} // namespace PDFEngine
