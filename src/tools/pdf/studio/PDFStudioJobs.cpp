/*
 * Turns PDF actions into jobs on the job engine. Each function first builds its localized title,
 * then wraps its arguments in a lambda that calls the matching PDFEngine operation and hands that
 * to the engine, returning the Job pointer it gets back. Two small adapters bring single-artifact
 * and multi-artifact results into the one result type the job engine takes. The localization
 * center is used only while the job is being set up and is never captured, so any translated text
 * the work needs has to be resolved beforehand.
 */
#include "tools/pdf/studio/PDFStudioJobs.h"

#include "framework/ToolIDs.h"
#include "framework/jobs/JobEngine.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/pdf/engine/PDFEngine.h"
#include "tools/pdf/engine/PDFText.h"

namespace PDFStudioJobs {

namespace {

// The shared path for the jobs that run as one unit of work. The two empty optionals and the true
// match what compress passes to submitBatch, so a change here probably belongs there too.
Job* submit(JobEngine& engine, const QString& title, JobEngine::Work work)
{
    return engine.submit(title, ToolID::pdfStudio, std::nullopt, std::nullopt, true, std::move(work));
}

// Adapts an operation that yields one artifact: success becomes a list of exactly one entry, and
// an error is passed on unchanged.
JobEngine::WorkResult one(std::expected<Artifact, JobError> artifact)
{
    // The check has to come first, since dereferencing an expected that holds an error is
    // undefined.
    if (!artifact)
        return std::unexpected(artifact.error());
    return QList<Artifact>{*artifact};
}

// Same adaptation for operations that already yield a list. The list is passed through with its
// order and length kept, so an empty one still counts as success.
JobEngine::WorkResult many(std::expected<QList<Artifact>, JobError> artifacts)
{
    if (!artifacts)
        return std::unexpected(artifacts.error());
    return *artifacts;
}

} // namespace

Job* merge(JobEngine& engine, const LocalizationCenter& l10n, const QList<QUrl>& inputs)
{
    const QString title = formatText(l10n.localized(QStringLiteral("Merge %d PDF files")), {qint64(inputs.size())});
    // Captured by value because the lambda can run after this function has returned, when a
    // reference to the caller's list might dangle. QList shares its data until one side changes,
    // so the copy is cheap.
    return submit(engine, title, [inputs](const JobContext& context) { return one(PDFEngine::merge(inputs, context)); });
}

Job* exportSelectedPages(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
                         const QList<PDFPageItem>& pages, qint64 count)
{
    // The title is filled in two steps: countText deals with %n, then formatText puts the file
    // name in place of %@. Since the name goes in last, a file name that contains "%n" is not
    // mistaken for the count.
    const QString title =
        formatText(countText(l10n, BRIMORA_TEXT("Extract %n page(s) — %@"), count), {source.fileName()});
    // The count goes into the title only; the work gets the whole page list. A wrong count would
    // therefore mislabel the job without changing its output.
    return submit(engine, title, [source, pages](const JobContext& context) {
        return one(PDFEngine::exportOrganized(source, pages, true, context));
    });
}

Job* splitSelectedPages(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
                        const QList<PDFPageItem>& pages, qint64 count)
{
    const QString title =
        formatText(countText(l10n, BRIMORA_TEXT("Split %n page(s) — %@"), count), {source.fileName()});
    return submit(engine, title, [source, pages](const JobContext& context) {
        // Goes through many because a split returns a list of artifacts, where the export above
        // returns a single one.
        return many(PDFEngine::split(source, pages, true, context));
    });
}

Job* saveOrganizedPDF(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
                      const QList<PDFPageItem>& pages)
{
    const QString title = formatText(l10n.localized(QStringLiteral("Save organized PDF — %@")), {source.fileName()});
    return submit(engine, title, [source, pages](const JobContext& context) {
        // The same engine call as in exportSelectedPages, but with false as the flag; that
        // argument is all that separates the two operations.
        return one(PDFEngine::exportOrganized(source, pages, false, context));
    });
}

Job* splitAllPages(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
                   const QList<PDFPageItem>& pages)
{
    // No separate count is needed here: the title uses the size of the full list, in keeping with
    // the false passed to split below.
    const QString title =
        formatText(countText(l10n, BRIMORA_TEXT("Split %n page(s) — %@"), pages.size()), {source.fileName()});
    return submit(engine, title, [source, pages](const JobContext& context) {
        return many(PDFEngine::split(source, pages, false, context));
    });
}

Job* compress(JobEngine& engine, const LocalizationCenter& l10n, const QList<QUrl>& inputs,
              PDFCompressionPreset preset)
{
    // Looked up now so that the work carries a finished string. Its own %@ is left unfilled and
    // goes to the engine as it is.
    const QString alreadyOptimal = l10n.localized(QStringLiteral("Already optimal (%@)"));
    const QString title = countText(l10n, BRIMORA_TEXT("Compress %n PDF(s)"), qint64(inputs.size()));
    // The only job here that bypasses submit: the engine gets the input list itself and calls the
    // work with one input at a time, so the lambda captures just what all items share.
    return engine.submitBatch(
        title, ToolID::pdfStudio, inputs, [](const QUrl& input) { return input.fileName(); }, std::nullopt,
        std::nullopt, true,
        [preset, alreadyOptimal](const QUrl& input, const JobContext& context) {
            return one(PDFEngine::compress(input, preset, alreadyOptimal, context));
        });
}

Job* protect(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
             const PDFProtectionSettings& settings, const QString& currentPassword)
{
    const QString title = formatText(l10n.localized(QStringLiteral("Protect PDF — %@")), {source.fileName()});
    // Capturing settings by value needs the complete type, which the header only forward-declares.
    return submit(engine, title, [source, settings, currentPassword](const JobContext& context) {
        return one(PDFEngine::protect(source, settings, currentPassword, context));
    });
}

Job* unlock(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source, const QString& password)
{
    const QString title = formatText(l10n.localized(QStringLiteral("Unlock PDF — %@")), {source.fileName()});
    return submit(engine, title, [source, password](const JobContext& context) {
        return one(PDFEngine::unlock(source, password, context));
    });
}

Job* exportPagesAsImages(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
                         const QList<qint64>& pageIndexes, PDFImageExportFormat format, double dpi, double quality)
{
    // Here %@ takes the format's name, not the source file's name, and the count comes from the
    // index list itself.
    const QString title = formatText(
        countText(l10n, BRIMORA_TEXT("Export %n page(s) to %@"), qint64(pageIndexes.size())), {formatName(format)});
    return submit(engine, title, [source, pageIndexes, format, dpi, quality](const JobContext& context) {
        return many(PDFEngine::exportPagesAsImages(source, pageIndexes, format, dpi, quality, context));
    });
}

Job* imagesToPDF(JobEngine& engine, const LocalizationCenter& l10n, const QList<QUrl>& images,
                 PDFPageSizePreset preset, double margin)
{
    // The text has no %@, so countText alone finishes the title.
    const QString title = countText(l10n, BRIMORA_TEXT("Create PDF (%n image(s))"), images.size());
    return submit(engine, title, [images, preset, margin](const JobContext& context) {
        return one(PDFEngine::imagesToPDF(images, preset, margin, context));
    });
}

Job* saveExtractedText(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source, const QString& text,
                       const QString& pathExtension)
{
    // The two %@ are filled in list order: "txt" and a.pdf give "Save TXT — a.pdf". Upper case is
    // for the title only; the work passes the extension on as it was given.
    const QString title = formatText(l10n.localized(QStringLiteral("Save %@ — %@")),
                                     {pathExtension.toUpper(), source.fileName()});
    return submit(engine, title, [source, text, pathExtension](const JobContext& context) {
        return one(PDFEngine::saveExtractedText(text, source, pathExtension, context));
    });
}

Job* makeSearchablePDF(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source,
                       const QList<qint64>& pageIndexes, PDFOCRLanguage language)
{
    const QString title = formatText(l10n.localized(QStringLiteral("Searchable PDF (OCR) — %@")), {source.fileName()});
    return submit(engine, title, [source, pageIndexes, language](const JobContext& context) {
        // The result is one document however many page indexes are passed, hence one and not many.
        return one(PDFEngine::makeSearchablePDF(source, pageIndexes, language, context));
    });
}

Job* stamp(JobEngine& engine, const LocalizationCenter& l10n, const QUrl& source, const PDFStampOptions& options)
{
    const QString title = formatText(l10n.localized(QStringLiteral("Stamp PDF — %@")), {source.fileName()});
    // The options are a snapshot: the settings can go on changing while this job waits or runs,
    // and the copy keeps the values it was submitted with.
    return submit(engine, title, [source, options](const JobContext& context) {
        return one(PDFEngine::stamp(source, options, context));
    });
}

} // namespace PDFStudioJobs
