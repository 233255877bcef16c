/*
 * Extracts text from a chosen page range of a PDF and publishes it whole, in chunks and with a
 * statistics note. runTextExtraction checks the range, prepares the job and its task, and
 * performTextExtraction runs the engine on a worker and applies the result. The text fields are
 * filled before the running flag is cleared, so whoever waits for the flag finds the new text in
 * place.
 */
#include "tools/pdf/store/PDFStudioStore.h"

#include "framework/jobs/JobContext.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/futures/WaitingWork.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/pdf/engine/PDFEngine.h"
#include "tools/pdf/engine/PDFText.h"

#include <QtConcurrent>

// Joining the chunks with newlines gives the text back. Three lines "a", "b", "c" at 2 per chunk
// give "a\nb" and "c". A chunk size below 1 returns an empty list, since the loop could not
// advance.
QStringList splitTextIntoChunks(const QString& text, qsizetype linesPerChunk)
{
    if (text.isEmpty() || linesPerChunk < 1)
        return {};
    const QStringList lines = text.split(QLatin1Char('\n'));
    QStringList chunks;
    for (qsizetype start = 0; start < lines.size(); start += linesPerChunk)
        chunks.append(lines.mid(start, linesPerChunk).join(QLatin1Char('\n')));
    return chunks;
}

void PDFStudioStore::runTextExtraction(const PDFFileInfo& file, const OutputPolicy& outputPolicy)
{
    cancel(ocrTask_);
    const auto pages = PDFEngine::parsePageRange(ocrRangeText_, file.pageCount);
    if (!pages) {
        // The earlier text and the state of a run stay as they are.
        setOcrErrorMessage(pages.error().localizedMessage());
        return;
    }
    setOcrErrorMessage(std::nullopt);
    setIsRunningOCR(true);

    const Task task = newTask();
    JobContext context;
    context.outputPolicy = outputPolicy;
    context.noteTemplates = {QStringLiteral("%n page(s)"), QStringLiteral("Page %d"), QStringLiteral("%n OCR page(s)"),
                             QStringLiteral("Saved %@"), QStringLiteral("Processed")};
    // The job watches the stop token, while the callback looks at the task's own token.
    context.stopToken = task.stop.get_token();
    ocrTask_ = task;
    performTextExtraction(file.url, *pages, ocrMode_, ocrLanguage_, context, task);
}

void PDFStudioStore::performTextExtraction(const QUrl& url, const QList<qint64>& pages, PDFOCRMode mode,
                                           PDFOCRLanguage language, const JobContext& context, const Task& task)
{
    // The arguments are captured by value, as the worker outlives this call and its references.
    auto run = runLong(
        [url, pages, mode, language, context] { return PDFEngine::extractText(url, pages, mode, language, context); });
    thenWhileAlive(run, this, [this, url, task](const std::expected<PDFOCRResult, JobError>& result) {
        // Whoever stopped the run has set the fields already: a newer run, another file or the purge.
        if (task.token->load())
            return;
        if (!activePDF_ || activePDF_->url != url)
            return;
        if (!result) {
            // A cancelled job ends the run without an error message.
            if (!result.error().isCancellation())
                setOcrErrorMessage(result.error().userFacingMessage());
            setIsRunningOCR(false);
            return;
        }
        setExtractedText(result->fullText);
        setOcrTextChunks(splitTextIntoChunks(result->fullText, ocrLinesPerChunk));
        setOcrStatsNote(formatText(countText(LocalizationCenter::shared(), BRIMORA_TEXT("%n page(s) · %d OCR"),
                                             result->pageCount),
                                   {result->ocrPagesCount}));
        // Text of nothing but whitespace counts as not found, though it has been stored above.
        if (result->fullText.trimmed().isEmpty())
            setOcrErrorMessage(localized(QStringLiteral("No readable text found on selected pages.")));
        setIsRunningOCR(false);
    });
}
