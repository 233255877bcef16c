// The PDF quick actions: images to PDF, merge, compression, pages as images,
// text to the clipboard or a text file, searchable copies and one-page splits.
#include "tools/dropshelf/QuickPDFActions.h"

#include "tools/dropshelf/PDFPasswordPrompter.h"

#include "navigation/FileRouting.h"
#include "framework/ContentType.h"
#include "framework/FileURLs.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/dropshelf/DropShelfFiles.h"
#include "tools/dropshelf/QuickDropFileActions.h"
#include "tools/pdf/engine/PDFEngine.h"
#include "tools/pdf/engine/PDFText.h"
#include "tools/pdf/studio/PDFToolModule.h"
#include "ui/controls/PlainTextClipboard.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace {

QString pdfActionToolID() { return PDFToolModule::staticManifest().id; }
QString pdfActionFileName(const QUrl& url) { return QFileInfo(url.toLocalFile()).fileName(); }

// The dropped files that exist and PDF Studio takes, else every dropped file.
QList<QUrl> pdfActionInputs(const QList<QUrl>& dropped)
{
    // Existence is checked before acceptance, and an empty result falls back to the raw drop, so
    // the list is empty only when the drop was. A drop with no usable PDF still reaches the job,
    // whose own checks can then report the file.
    const QList<QUrl> pdfs = acceptedURLs(PDFToolModule::staticManifest(), existingFileURLs(dropped));
    return pdfs.isEmpty() ? dropped : pdfs;
}

// The page count of a PDF to work on, or cannotOpen naming it; a locked one
// says so, since a page count cannot be read without its password.
std::expected<qint64, JobError> readablePageCount(const QUrl& url)
{
    const std::optional<PDFFileInfo> info = PDFFileInfo::load(url);
    // The lock is tested before the page count: a locked file that reports no pages would
    // otherwise come back as cannotOpen and hide that a password is what it needs.
    if (info && info->isLocked)
        return std::unexpected(PDFEngineError::lockedPDF(pdfActionFileName(url)).jobError());
    // No info at all and a page count below 1 end in the same error, so a caller that gets a value
    // has at least one page to work on.
    if (!info || info->pageCount < 1)
        return std::unexpected(PDFEngineError::cannotOpen(pdfActionFileName(url)).jobError());
    return info->pageCount;
}

QList<qint64> everyPage(qint64 count)
{
    QList<qint64> pages;
    for (qint64 i = 0; i < count; ++i)
        pages.append(i);
    return pages;
}

// Walks the PDFs in order, each with its page count and its share of the
// progress; stops at a cancellation or the first failure.
std::expected<void, JobError> forEachReadablePDF(
    const QList<QUrl>& inputs, const JobContext& job,
    const std::function<std::expected<void, JobError>(qsizetype index, qint64 pageCount, const JobContext& fileJob)>& each)
{
    // The callback runs synchronously inside this loop, which is why callers may hand in lambdas
    // that capture their local lists by reference. An empty input list makes no call and counts as
    // success.
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        if (job.isCancelled())
            return std::unexpected(JobError::cancelled());
        // Each file is checked just before its turn, not all up front, so an unreadable third PDF
        // stops the walk after the first two have been processed.
        const auto pages = readablePageCount(inputs[i]);
        if (!pages)
            return std::unexpected(pages.error());
        // The callback gets the index as well as a context of its own, whose progress covers just
        // this file's slice. Its error is passed on unchanged and later files are not touched.
        if (auto done = each(i, *pages, perFileJobContext(job, i, inputs.size())); !done)
            return done;
    }
    return {};
}

JobEngine::WorkResult oneArtifact(std::expected<Artifact, JobError> artifact)
{
    if (!artifact)
        return std::unexpected(artifact.error());
    return QList<Artifact>{*artifact};
}

} // namespace

// Copies the job's context and replaces only the progress callback, so a file reporting 0 to 1
// moves the whole job through its own slice. Half of the second of four files (index 1, fraction
// 0.5) gives (1 + 0.5) / 4 = 0.375.
JobContext perFileJobContext(const JobContext& job, qsizetype index, qsizetype count)
{
    JobContext context = job;
    // The original callback is captured by value, so the new context does not depend on the
    // lifetime of job. It may be unset, hence the test before the call; a count of 0 divides by 1,
    // and the clamp keeps an overshooting fraction within 0 to 1.
    context.onProgress = [progress = job.onProgress, index, count](double fraction) {
        if (progress)
            progress(std::clamp((double(index) + fraction) / double(std::max<qsizetype>(count, 1)), 0.0, 1.0));
    };
    return context;
}

QList<QUrl> pdfMergeInputs(const QList<QUrl>& dropped, const QList<QUrl>& pdfInputs)
{
    // pdfInputs serves only as a yes or no here: without a single PDF the drop goes through
    // unfiltered. Otherwise the list is built from dropped, so images keep their place between the
    // PDFs; a.png, b.pdf, notes.txt becomes a.png, b.pdf.
    if (pdfInputs.isEmpty())
        return dropped;
    QList<QUrl> inputs;
    for (const QUrl& url : dropped) {
        const std::optional<ContentType> type = contentType(url);
        if (type && (type->conforms(ContentType::pdf()) || type->conforms(ContentType::image())))
            inputs.append(url);
    }
    return inputs;
}

QString joinExtractedTexts(const QList<std::pair<QString, QString>>& namedTexts)
{
    QStringList blocks;
    for (const auto& [name, text] : namedTexts) {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            continue;
        // The heading depends on how many texts came in, blank ones included, so a lone survivor
        // among two still says which file it is from: (a.pdf, "Hi") and (b.pdf, " ") give "###
        // a.pdf", a line break and "Hi". A single text stays without a heading.
        blocks << (namedTexts.size() < 2 ? trimmed : QStringLiteral("### ") + name + QLatin1Char('\n') + trimmed);
    }
    // With nothing but blank texts this is an empty string, which startPDFTextJob takes as the
    // sign that no text was found.
    return blocks.join(QStringLiteral("\n\n"));
}

void QuickPDFActions::startImagesToPDFJob(PDFPageSizePreset pageSize, const QuickActionContext& context)
{
    QList<QUrl> images = imageURLs(context.droppedFiles);
    if (images.isEmpty())
        images = context.droppedFiles;
    const char* label = pageSize == PDFPageSizePreset::a4       ? "A4"
                      : pageSize == PDFPageSizePreset::letter ? "US Letter"
                                                              : "Match Image";
    const double margin = pageSize == PDFPageSizePreset::original ? 0.0 : 24.0;
    // QuickJobDisplay is filled by position and its first three fields are all strings, so
    // swapping them would still compile. The empty last field means there is no result builder,
    // and the runner has to finish the job without one.
    const QuickJobDisplay display{localized(BRIMORA_TEXT("Images → PDF")), localized(QLatin1String(label)),
                                  QStringLiteral("doc.richtext.fill"), context.theme, pdfActionToolID(),
                                  context.previousSession, context.openInStudio, {}};
    jobs_.startQuickJob(display, std::nullopt, [images, pageSize, margin](const JobContext& job) {
        return oneArtifact(PDFEngine::imagesToPDF(images, pageSize, margin, job));
    });
}

void QuickPDFActions::startPDFMergeJob(const QuickActionContext& context)
{
    // The filtered list is built directly instead of through pdfActionInputs, whose fallback to
    // the whole drop would hide from pdfMergeInputs that no PDF was found.
    const QList<QUrl> pdfs = acceptedURLs(PDFToolModule::staticManifest(), existingFileURLs(context.droppedFiles));
    const QList<QUrl> inputs = pdfMergeInputs(context.droppedFiles, pdfs);
    const QuickJobDisplay display{localized(BRIMORA_TEXT("Merge PDF")),
                                  formatText(localized(BRIMORA_TEXT("Merge PDF (%d)")), {qint64(inputs.size())}),
                                  QStringLiteral("doc.on.doc.fill"), context.theme, pdfActionToolID(),
                                  context.previousSession, context.openInStudio, {}};
    jobs_.startQuickJob(display, std::nullopt,
                  [inputs](const JobContext& job) { return oneArtifact(PDFEngine::merge(inputs, job)); });
}

void QuickPDFActions::startPDFCompressJob(PDFCompressionPreset preset, const QuickActionContext& context)
{
    const QList<QUrl> inputs = pdfActionInputs(context.droppedFiles);
    // True means the prompt has taken over for a single locked PDF, so this call must end without
    // starting a job. The check comes before any display or job is made, so nothing has to be
    // undone.
    if (passwords_.promptForSingleLockedPDF(inputs, toString(PDFStudioTab::compress), context.theme))
        return;
    const QString label = localized(preset == PDFCompressionPreset::highQuality ? BRIMORA_TEXT("High Quality")
                                    : preset == PDFCompressionPreset::balanced  ? BRIMORA_TEXT("Balanced")
                                                                                : BRIMORA_TEXT("Smallest File"));
    const QString alreadyOptimal = localized(BRIMORA_TEXT("Already optimal (%@)"));
    const QuickJobDisplay display{localized(BRIMORA_TEXT("Compress PDF")), label,
                                  QStringLiteral("arrow.down.right.and.arrow.up.left"), context.theme,
                                  pdfActionToolID(), context.previousSession, context.openInStudio, {}};
    jobs_.startQuickBatchJob(display, formatText(localized(BRIMORA_TEXT("Compress PDF — %@")), {label}), inputs,
                       std::nullopt, [preset, alreadyOptimal](const QUrl& input, const JobContext& job) {
                           return oneArtifact(PDFEngine::compress(input, preset, alreadyOptimal, job));
                       });
}

void QuickPDFActions::startPDFToImagesJob(PDFImageExportFormat format, double dpi, double quality,
                                          const QuickActionContext& context)
{
    const QList<QUrl> inputs = pdfActionInputs(context.droppedFiles);
    // Only a single locked PDF leads to the prompt. Among several files a locked one gets as far
    // as readablePageCount in the walk, whose error then ends the whole job.
    if (passwords_.promptForSingleLockedPDF(inputs, toString(PDFStudioTab::pdfToImages), context.theme))
        return;
    const QString formatName = toString(format).toUpper();
    const QuickJobDisplay display{localized(BRIMORA_TEXT("PDF → Images")),
                                  formatText(localized(BRIMORA_TEXT("PDF → Images (%@)")), {formatName}),
                                  QStringLiteral("photo.on.rectangle.angled"), context.theme, pdfActionToolID(),
                                  context.previousSession, context.openInStudio, {}};
    jobs_.startQuickJob(display, std::nullopt,
                  [inputs, format, dpi, quality](const JobContext& job) -> JobEngine::WorkResult {
                      // All PDFs share this list and one job, so the pages come out in file order.
                      // If a later file fails, the error is returned in place of the list and the
                      // images gathered so far are not part of the result.
                      QList<Artifact> images;
                      const auto walked = forEachReadablePDF(
                          inputs, job, [&](qsizetype i, qint64 pages, const JobContext& fileJob) -> std::expected<void, JobError> {
                              auto exported = PDFEngine::exportPagesAsImages(inputs[i], everyPage(pages), format, dpi,
                                                                             quality, fileJob);
                              if (!exported)
                                  return std::unexpected(exported.error());
                              images += *exported;
                              return {};
                          });
                      if (!walked)
                          return std::unexpected(walked.error());
                      return images;
                  });
}

void QuickPDFActions::startPDFTextJob(bool saveAsText, const QuickActionContext& context)
{
    const QList<QUrl> inputs = pdfActionInputs(context.droppedFiles);
    if (passwords_.promptForSingleLockedPDF(inputs, toString(PDFStudioTab::ocr), context.theme))
        return;
    const QString noText = localized(BRIMORA_TEXT("No readable text found on selected pages."));
    // Stays an untranslated key here, since countTextNonisolated needs the page total to choose
    // the wording, and that is known only when the work ends.
    const QString statsFormat = BRIMORA_TEXT("%n page(s) · %d OCR");
    const QString summary = dropShelfFileSummary(inputs);
    const std::optional<QUrl> first = inputs.isEmpty() ? std::nullopt : std::optional(inputs.first());
    QuickJobDisplay display{localized(saveAsText ? BRIMORA_TEXT("Save .TXT") : BRIMORA_TEXT("Extract & Copy")),
                            localized(BRIMORA_TEXT("Vietnamese + English")), QStringLiteral("doc.text.viewfinder"),
                            context.theme, pdfActionToolID(), context.previousSession, context.openInStudio, {}};
    // shown is copied before the builder is assigned, so it carries no builder and the display
    // does not end up holding a copy of itself. The QPointer turns null when the runner is
    // destroyed, and the builder then returns nothing.
    display.resultBuilder = [self = QPointer(&jobs_), saveAsText, noText, summary, first,
                             shown = display](const Job& job) -> std::optional<QuickDropResult> {
        if (!self)
            return std::nullopt;
        QuickDropResult result;
        result.symbol = QStringLiteral("doc.text.viewfinder");
        result.theme = shown.theme;
        result.sourceURLForTextSave = first;
        result.openInStudioTitleKey = BRIMORA_TEXT("Open in Studio");
        result.openInStudio = shown.openInStudio;
        if (saveAsText) {
            result.artifacts = fileArtifacts(job.outputs());
            if (!result.artifacts.isEmpty()) {
                result.title = localized(BRIMORA_TEXT("Complete"));
                result.summary = pdfActionFileName(*result.artifacts.first().url);
                return result;
            }
        } else {
            const QList<Artifact>& outputs = job.outputs();
            const QString text = outputs.isEmpty() ? QString() : outputs.first().text.value_or(QString()).trimmed();
            if (!text.isEmpty()) {
                result.title = localized(BRIMORA_TEXT("Copied to Clipboard"));
                const std::optional<QString>& note = outputs.first().note;
                result.summary = note && !note->isEmpty() ? *note : summary;
                result.artifacts = outputs;
                result.copiedText = text;
                return result;
            }
        }
        // Reached when neither mode found anything to show. The failure is put on the shelf first,
        // and the empty return then tells the runner to leave that stage alone.
        self->showQuickFailure(noText, shown);
        return std::nullopt;
    };
    jobs_.startQuickJob(display, first,
                  [inputs, saveAsText, noText, statsFormat](const JobContext& job) -> JobEngine::WorkResult {
                      QList<std::pair<QString, QString>> texts;
                      qint64 pageTotal = 0;
                      qint64 ocrTotal = 0;
                      const auto walked = forEachReadablePDF(
                          inputs, job, [&](qsizetype i, qint64 pages, const JobContext& fileJob) -> std::expected<void, JobError> {
                              auto result = PDFEngine::extractText(inputs[i], everyPage(pages), PDFOCRMode::smartAuto,
                                                                   PDFOCRLanguage::vietnameseAndEnglish, fileJob);
                              if (!result)
                                  return std::unexpected(result.error());
                              pageTotal += result->pageCount;
                              ocrTotal += result->ocrPagesCount;
                              // Blank texts are added too, because joinExtractedTexts decides on
                              // headings by the number of files read.
                              texts.append({pdfActionFileName(inputs[i]), result->fullText});
                              return {};
                          });
                      if (!walked)
                          return std::unexpected(walked.error());
                      const QString joined = joinExtractedTexts(texts);
                      // Finding no text is a failure of the job, not an empty success. This test
                      // also protects inputs.first() below: with no inputs nothing is joined, so
                      // the work has already returned.
                      if (joined.isEmpty())
                          return std::unexpected(PDFEngineError::ocrFailed(noText).jobError());
                      if (saveAsText)
                          return oneArtifact(PDFEngine::saveExtractedText(joined, inputs.first(), QStringLiteral("txt"), job));
                      // Queued before the work returns, so it lands before the job completes.
                      QMetaObject::invokeMethod(
                          QCoreApplication::instance(), [joined] { copyPlainTextToClipboard(joined); },
                          Qt::QueuedConnection);
                      Artifact artifact;
                      artifact.kind = ArtifactKind::text;
                      artifact.url = inputs.first();
                      artifact.text = joined;
                      // Two steps fill the pattern: the count lookup puts the page total in %n,
                      // then formatText puts the OCR total in %d. For 12 pages with 3 read by OCR,
                      // %n becomes 12 and %d becomes 3.
                      artifact.note = formatText(countTextNonisolated(statsFormat, pageTotal), {ocrTotal});
                      return QList<Artifact>{artifact};
                  });
}

void QuickPDFActions::startPDFSearchableJob(const QuickActionContext& context)
{
    const QList<QUrl> inputs = pdfActionInputs(context.droppedFiles);
    if (passwords_.promptForSingleLockedPDF(inputs, toString(PDFStudioTab::ocr), context.theme))
        return;
    const QuickJobDisplay display{localized(BRIMORA_TEXT("Create Searchable PDF (OCR)")),
                                  localized(BRIMORA_TEXT("Vietnamese + English")),
                                  QStringLiteral("doc.text.magnifyingglass"), context.theme, pdfActionToolID(),
                                  context.previousSession, context.openInStudio, {}};
    jobs_.startQuickBatchJob(display, display.title, inputs, std::nullopt,
                       [](const QUrl& input, const JobContext& job) -> JobEngine::WorkResult {
                           // This job runs per file and does not go through forEachReadablePDF, so
                           // it makes the same check itself; a locked or unreadable PDF returns
                           // its own error here.
                           const auto pages = readablePageCount(input);
                           if (!pages)
                               return std::unexpected(pages.error());
                           return oneArtifact(PDFEngine::makeSearchablePDF(input, everyPage(*pages),
                                                                           PDFOCRLanguage::vietnameseAndEnglish, job));
                       });
}

void QuickPDFActions::startPDFSplitJob(const QuickActionContext& context)
{
    const QList<QUrl> inputs = pdfActionInputs(context.droppedFiles);
    if (passwords_.promptForSingleLockedPDF(inputs, toString(PDFStudioTab::organize), context.theme))
        return;
    const QuickJobDisplay display{localized(BRIMORA_TEXT("Split All Pages")), dropShelfFileSummary(inputs),
                                  QStringLiteral("rectangle.split.3x1.fill"), context.theme, pdfActionToolID(),
                                  context.previousSession, context.openInStudio, {}};
    jobs_.startQuickJob(display, std::nullopt, [inputs](const JobContext& job) -> JobEngine::WorkResult {
        QList<Artifact> pages;
        const auto count = double(std::max<qsizetype>(inputs.size(), 1));
        const auto walked = forEachReadablePDF(
            inputs, job, [&](qsizetype i, qint64 pageCount, const JobContext& fileJob) -> std::expected<void, JobError> {
                // Locked, unreadable or empty: the document says which.
                auto opened = PDFDocument::openForCopying(inputs[i]);
                if (!opened)
                    return std::unexpected(opened.error().jobError());
                // One writer serves all pages of a PDF and shares ownership of the document, which
                // is moved out of opened; opened must not be used after this.
                PDFEngine::SinglePageWriter writer(std::make_shared<PDFDocument>(std::move(*opened)), inputs[i]);
                for (qint64 j = 0; j < pageCount; ++j) {
                    // The walk looks for a cancellation only between files, so a long PDF needs
                    // this check before every page.
                    if (job.isCancelled())
                        return std::unexpected(JobError::cancelled());
                    PDFPageItem item;
                    item.originalIndex = j;
                    if (auto written = writer.write(item, fileJob, pages); !written)
                        return std::unexpected(written.error());
                    // Reported on job rather than fileJob, because the file index is already
                    // worked in and fileJob would scale it a second time. Page 3 of 4 in the
                    // second of two files gives (0.75 + 1) / 2 = 0.875.
                    job.reportProgress(std::clamp((double(j + 1) / double(pageCount) + double(i)) / count, 0.0, 1.0));
                }
                return {};
            });
        if (!walked)
            return std::unexpected(walked.error());
        return pages;
    });
}
