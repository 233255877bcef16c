// The image quick actions: conversion, optimisation, metadata stripping,
// background removal and text recognition with copy, and the completed cards
// they make of their jobs.
#include "tools/dropshelf/QuickImageActions.h"


#include "framework/ByteCountFormatter.h"
#include "framework/ToolIDs.h"
#include "framework/jobs/ItemMemoryBudget.h"
#include "imaging/OrientedImage.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/dropshelf/DropShelfFiles.h"
#include "tools/dropshelf/QuickDropImageResults.h"
#include "tools/images/engine/ImageConversionEngine.h"
#include "tools/metadata/ImageMetadataAudit.h"
#include "tools/metadata/ImageMetadataCleaner.h"
#include "tools/metadata/VideoMetadataCleaner.h"
#include "tools/pdf/engine/PDFEngine.h"
#include "tools/pdf/engine/PDFText.h"
#include "ui/controls/PlainTextClipboard.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace {

using Tracker = MetadataCleanBatchTracker;

// The last path component of a local file; a URL that is not a local file gives an empty string.
QString fileName(const QUrl& url) { return QFileInfo(url.toLocalFile()).fileName(); }

// Returns the text key and not the translated label; startBackgroundRemovalJob() passes it through
// localized().
QString backgroundFillLabel(BackgroundRemoval::BackgroundFill fill)
{
    switch (fill) {
    case BackgroundRemoval::BackgroundFill::transparent:
        return BRIMORA_TEXT("Transparent");
    case BackgroundRemoval::BackgroundFill::white:
        return BRIMORA_TEXT("White");
    case BackgroundRemoval::BackgroundFill::black:
        return BRIMORA_TEXT("Black");
    case BackgroundRemoval::BackgroundFill::blurred:
        return BRIMORA_TEXT("Blur Bg");
    }
    // Reached only by a value outside the cases above. Without a default case the compiler can
    // warn when a new fill is added to the enum but not here.
    return {};
}

} // namespace

// Fills what the cards of this file share: theme, artifacts, source and the way into the studio.
// Title, summary and symbol stay unset, so each caller has to supply them before the result is
// shown.
QuickDropResult quickActionResultBase(const QuickActionContext& context,
                                      const QList<Artifact>& files)
{
    QuickDropResult result;
    result.theme = context.theme;
    result.artifacts = files;
    // The first input stands for the whole batch. The test matters because first() must not be
    // called on an empty list; without inputs the source stays unset.
    if (!context.inputs.isEmpty())
        result.sourceURLForTextSave = context.inputs.first();
    result.openInStudioTitleKey = BRIMORA_TEXT("Open in Studio");
    result.openInStudio = context.openInStudio;
    return result;
}

// Counts the files that were really produced, so a batch of five with two failures reads as three
// converted. The tracker supplies only the removed metadata categories. No file at all gives no
// card.
std::optional<QuickDropResult> makeImageConvertResult(const QList<Artifact>& outputs, const Tracker::Totals& totals,
                                                      const QuickActionContext& context)
{
    const QList<Artifact> files = fileArtifacts(outputs);
    if (files.isEmpty())
        return std::nullopt;
    QuickDropResult result = quickActionResultBase(context, files);
    result.removedCategories = totals.categories;
    result.title = countText(LocalizationCenter::shared(), BRIMORA_TEXT("Converted %n image(s)"), qint64(files.size()));
    // Dereferences the URL without a test, so it relies on fileArtifacts() returning only
    // artifacts that carry one.
    result.summary = files.size() == 1 ? fileName(*files.first().url) : filesReadySummary(files.size());
    result.symbol = context.preset.symbol;
    return result;
}

// Builds one of two cards from the tracker's counts: a success card once at least one image was
// optimized, or a neutral notice when the images were all optimal already. Nothing is returned
// without output files or when both counts are zero.
std::optional<QuickDropResult> makeImageOptimizeResult(const QList<Artifact>& outputs, const Tracker::Totals& totals,
                                                       const QuickActionContext& context)
{
    // This test comes before the counts are looked at, so the notice for already-optimal images
    // also depends on their artifacts being among the outputs. The job returns an artifact for
    // each successful item, whether or not it was made smaller.
    const QList<Artifact> files = fileArtifacts(outputs);
    if (files.isEmpty())
        return std::nullopt;
    const int optimized = totals.cleanedCount;
    const int alreadyOptimal = totals.alreadyCleanCount;
    QuickDropResult result = quickActionResultBase(context, files);
    result.removedCategories = totals.categories;
    if (optimized >= 1) {
        result.title = formatText(
            countText(LocalizationCenter::shared(), BRIMORA_TEXT("Optimized %n image(s) · Saved %@"), optimized),
            {sharedByteCountFormatter().string(totals.totalSavedBytes)});
        // A single optimized image is named by the file created for it, not by the first output,
        // which may belong to a skipped image. If no created URL was recorded, the general count
        // text is used instead.
        QStringList lines{optimized == 1 && !totals.createdURLs.isEmpty() ? fileName(totals.createdURLs.first())
                                                                           : filesReadySummary(optimized)};
        // With 3 optimized and 2 already optimal, the title counts 3 and the summary joins the
        // text for 3 ready files with the text for 2 skipped ones. With none skipped the summary
        // is the first part alone.
        if (alreadyOptimal >= 1)
            lines << countText(LocalizationCenter::shared(), BRIMORA_TEXT("Skipped %n already-optimal image(s)"),
                               alreadyOptimal);
        result.summary = lines.join(QStringLiteral(" · "));
        result.symbol = QStringLiteral("wand.and.stars");
        return result;
    }
    // From here on nothing was optimized, so only the already-optimal count can justify a card.
    if (alreadyOptimal < 1)
        return std::nullopt;
    if (alreadyOptimal == 1) {
        result.title = localized(BRIMORA_TEXT("Image is already at maximum optimization"));
        result.summary = localized(BRIMORA_TEXT("No new file was created because size cannot be reduced further."));
    } else {
        result.title = formatText(localized(BRIMORA_TEXT("%d images are already at maximum optimization")),
                                  {qint64(alreadyOptimal)});
        result.summary = localized(BRIMORA_TEXT("No new files were created because sizes cannot be reduced further."));
    }
    result.symbol = QStringLiteral("checkmark.seal.fill");
    // The flag also steers the job's result builder, which reveals files only for results that are
    // not neutral notices.
    result.isNeutralNotice = true;
    return result;
}

// Follows the same pattern as makeImageOptimizeResult(): success if anything was cleaned, a
// neutral notice if the files were all clean before, otherwise nothing. The videos flag changes
// only the wording, so it must match the kind of files the job was given.
std::optional<QuickDropResult> makeMetadataStripResult(const QList<Artifact>& outputs, const Tracker::Totals& totals,
                                                       bool videos,
                                                       const QuickActionContext& context)
{
    const QList<Artifact> files = fileArtifacts(outputs);
    if (files.isEmpty())
        return std::nullopt;
    const int cleaned = totals.cleanedCount;
    const int alreadyClean = totals.alreadyCleanCount;
    QuickDropResult result = quickActionResultBase(context, files);
    result.removedCategories = totals.categories;
    if (cleaned >= 1) {
        result.title = countText(LocalizationCenter::shared(),
                                 videos ? BRIMORA_TEXT("Stripped metadata from %n video(s)")
                                        : BRIMORA_TEXT("Stripped metadata from %n image(s)"),
                                 cleaned);
        // As with optimization, one cleaned file is shown by the name of the created file, because
        // the outputs may also hold files that were already clean.
        QStringList lines{cleaned == 1 && !totals.createdURLs.isEmpty() ? fileName(totals.createdURLs.first())
                                                                         : filesReadySummary(cleaned)};
        if (alreadyClean >= 1)
            lines << countText(LocalizationCenter::shared(),
                               videos ? BRIMORA_TEXT("Skipped %n already-clean video(s)")
                                      : BRIMORA_TEXT("Skipped %n already-clean image(s)"),
                               alreadyClean);
        // Files were cleaned but no category was recorded, so the card would not say what went
        // away; this general line fills the gap.
        if (totals.categories.isEmpty())
            lines << localized(BRIMORA_TEXT("Removed embedded metadata"));
        result.summary = lines.join(QStringLiteral(" · "));
        result.symbol = QStringLiteral("shield.checkmark.fill");
        return result;
    }
    if (alreadyClean < 1)
        return std::nullopt;
    // The singular text is chosen by hand because these are two separate keys, not one count text.
    // With 4 clean files the second key gets 4 as its number.
    result.title = alreadyClean == 1
                     ? localized(BRIMORA_TEXT("No metadata found — file is already clean"))
                     : formatText(localized(BRIMORA_TEXT("%d files have no metadata")), {qint64(alreadyClean)});
    result.summary =
        localized(videos ? BRIMORA_TEXT("No new file was created because container metadata is already clean.")
                         : BRIMORA_TEXT("No new file was created because image metadata is already clean."));
    result.symbol = QStringLiteral("checkmark.seal.fill");
    result.isNeutralNotice = true;
    return result;
}

// The tracker is shared between the per-item work, which records into it, and the result builder,
// which reads it once the job has completed. The shared pointer keeps it alive after this method
// returns. A context copy is captured for the same reason: the caller's reference need not last as
// long as the job.
void QuickImageActions::startImageConvertJob(ImageConversion::Format format, const QuickActionContext& context)
{
    auto tracker = std::make_shared<Tracker>();
    const QString label = displayName(format);
    QuickJobDisplay display{localized(BRIMORA_TEXT("Convert Images")),
                            label,
                            context.preset.symbol,
                            context.theme,
                            ToolID::convertImages,
                            context.previousSession,
                            context.openInStudio,
                            {}};
    display.resultBuilder = [tracker, context](const Job& job) {
        return makeImageConvertResult(job.outputs(), tracker->totals(), context);
    };
    // The display title and the format label together make the job's own title, while the shelf
    // shows the two as title and subtitle.
    jobs_.startQuickBatchJob(display, display.title + QStringLiteral(" → ") + label, context.inputs, std::nullopt,
                       withMemoryBudget(decodedImageBytes, [tracker, format](const QUrl& input, const JobContext& job) -> JobEngine::WorkResult {
                           // Read first: the output no longer carries what the input did.
                           const MetadataAuditReport report = auditImageMetadata(input.toLocalFile());
                           ImageConversion conversion;
                           conversion.format = format;
                           conversion.quality = 0.85;
                           // Dropping the metadata is what makes the audited categories true as
                           // removed categories on the card. If this were turned on, the audit
                           // must no longer be recorded as cleaned.
                           conversion.keepMetadata = false;
                           std::expected<Artifact, JobError> artifact = convertImage(conversion, input, job);
                           // A failed image leaves before the tracker is touched, so its metadata
                           // is not reported as removed.
                           if (!artifact)
                               return std::unexpected(artifact.error());
                           // Saved bytes are recorded as zero because the conversion card does not
                           // show a saving; makeImageConvertResult() takes only the categories
                           // from the totals.
                           tracker->recordCleaned(report.categories, report.itemCount, 0, artifact->url);
                           return QList<Artifact>{*artifact};
                       }));
}

// Unlike conversion, an image may come through without a smaller file being made. The job
// therefore turns off the engine's reveal and leaves it to the result builder, which knows from
// the tracker which files are new.
void QuickImageActions::startImageOptimizeJob(ImageOptimization::Mode mode, double quality,
                                              const QuickActionContext& context)
{
    auto tracker = std::make_shared<Tracker>();
    QuickJobDisplay display{localized(BRIMORA_TEXT("Optimize Images")),
                            localized(context.preset.titleKey),
                            QStringLiteral("wand.and.stars"),
                            context.theme,
                            ToolID::optimizeImages,
                            context.previousSession,
                            context.openInStudio,
                            {}};
    // The builder is stored in the display and copied with it, so it holds the runner through a
    // QPointer and tests it before use.
    display.resultBuilder = [self = QPointer(&jobs_), tracker, context](const Job& job) {
        // The totals are taken once, so the card and the revealed files come from the same counts.
        const Tracker::Totals totals = tracker->totals();
        std::optional<QuickDropResult> result = makeImageOptimizeResult(job.outputs(), totals, context);
        // Only the created URLs are revealed, not the job's outputs, which also include artifacts
        // of images that were already optimal. A neutral notice has no new file to point at. Since
        // the runner calls the builder only for the active session, a job the shelf has moved on
        // from reveals nothing here.
        if (result && !result->isNeutralNotice && self)
            self->jobEngine().revealInFileManager(totals.createdURLs, false);
        return result;
    };
    jobs_.startQuickBatchJob(display, display.title + QStringLiteral(" · ") + display.subtitle, context.inputs, false,
                       withMemoryBudget(decodedImageBytes, [tracker, mode, quality](const QUrl& input, const JobContext& job) -> JobEngine::WorkResult {
                           ImageOptimization optimization;
                           optimization.mode = mode;
                           optimization.quality = quality;
                           optimization.removeMetadata = true;
                           std::expected<ImageOptimization::Result, JobError> result =
                               optimization.optimize(input, job);
                           if (!result)
                               return std::unexpected(result.error());
                           // The record tells the tracker whether this image was optimized or was
                           // already optimal, and the card's counts are built from that. Failed
                           // images have returned above and count as neither.
                           tracker->record(result->batchRecord());
                           return QList<Artifact>{result->artifact};
                       }));
}

// Runs either the video or the image cleaner over its inputs. For videos the inputs come from the
// context and imageInputs is ignored; for images only imageInputs is processed, whatever else the
// context holds.
void QuickImageActions::startMetadataStripJob(bool videos, const QuickActionContext& context,
                                              const QList<QUrl>& imageInputs)
{
    auto tracker = std::make_shared<Tracker>();
    const QString subtitle = localized(videos ? BRIMORA_TEXT("Lossless · Clean container")
                                              : BRIMORA_TEXT("Lossless · EXIF, GPS, Prompt, C2PA"));
    QuickJobDisplay display{localized(BRIMORA_TEXT("Strip Metadata")),
                            subtitle,
                            QStringLiteral("shield.lefthalf.filled"),
                            context.theme,
                            videos ? ToolID::convertVideo : ToolID::optimizeImages,
                            context.previousSession,
                            context.openInStudio,
                            {}};
    // The copy carries the inputs that are really processed, so the card's source is one of them.
    // If the context holds a.pdf and b.png and imageInputs only b.png, the card refers to b.png
    // and not to a.pdf. The caller's context stays unchanged.
    QuickActionContext bound = context;
    bound.inputs = videos ? context.inputs : imageInputs;
    display.resultBuilder = [self = QPointer(&jobs_), tracker, bound, videos](const Job& job) {
        const Tracker::Totals totals = tracker->totals();
        std::optional<QuickDropResult> result = makeMetadataStripResult(job.outputs(), totals, videos, bound);
        // The same rule as for optimization: reveal only new files, and only when the card reports
        // a success.
        if (result && !result->isNeutralNotice && self)
            self->jobEngine().revealInFileManager(totals.createdURLs, false);
        return result;
    };
    // Both cleaners return the same result type, so one function can record and return for either.
    // It captures the tracker by value and so shares its ownership with the result builder.
    JobEngine::PerItem clean = [tracker, videos](const QUrl& input, const JobContext& job) -> JobEngine::WorkResult {
        std::expected<MetadataCleanResult, JobError> result =
            videos ? cleanVideoMetadata(input, job) : cleanImageMetadata(input, job);
        if (!result)
            return std::unexpected(result.error());
        tracker->record(*result);
        return QList<Artifact>{result->artifact};
    };
    // The memory budget is estimated from decoded image sizes, which says nothing about a video,
    // so video cleaning runs without it. Only the chosen branch of the conditional is evaluated,
    // so the function is moved from once.
    jobs_.startQuickBatchJob(display, display.title + QStringLiteral(" · ") + subtitle, bound.inputs, false,
                       videos ? std::move(clean) : withMemoryBudget(decodedImageBytes, std::move(clean)));
}

// Sets no result builder, so the runner's finishWithoutBuilder() makes the card from the output
// files. There is no tracker either, since no counts of cleaned or skipped images are needed.
void QuickImageActions::startBackgroundRemovalJob(BackgroundRemoval::BackgroundFill fill,
                                                  const QuickActionContext& context)
{
    const QString label = localized(backgroundFillLabel(fill));
    const QuickJobDisplay display{localized(BRIMORA_TEXT("Remove Background")),
                                  label,
                                  QStringLiteral("person.crop.rectangle"),
                                  context.theme,
                                  ToolID::removeBackground,
                                  context.previousSession,
                                  context.openInStudio,
                                  {}};
    jobs_.startQuickBatchJob(display, display.title + QStringLiteral(" · ") + label, context.inputs, std::nullopt,
                       withMemoryBudget(decodedImageBytes, [fill](const QUrl& input, const JobContext& job) -> JobEngine::WorkResult {
                           BackgroundRemoval::Settings settings;
                           // Cropping is off, so this action asks only for the background to be
                           // changed and not for a tighter frame.
                           settings.cropToSubject = false;
                           settings.backgroundFill = fill;
                           settings.blurRadius = 18.0;
                           std::expected<Artifact, JobError> artifact =
                               BackgroundRemoval::removeBackground(settings, input, job);
                           if (!artifact)
                               return std::unexpected(artifact.error());
                           return QList<Artifact>{*artifact};
                       }));
}

// Reads the images in order as one job and not as a batch, because their text ends up as one
// string on the clipboard. One image that cannot be opened or recognized fails the whole job, and
// the text of the images before it is then not copied.
void QuickImageActions::startOCRCopyJob(const QuickActionContext& context)
{
    // Inputs and texts are prepared here, so that the work and the result builder hold their own
    // copies and do not depend on the caller's context.
    const QList<QUrl> inputs = context.inputs;
    const QString noText = localized(BRIMORA_TEXT("No readable text found on selected pages."));
    const QString summary = dropShelfFileSummary(inputs);
    QuickJobDisplay display{localized(BRIMORA_TEXT("Screenshots & OCR")),
                            localized(BRIMORA_TEXT("Vietnamese + English")),
                            QStringLiteral("text.viewfinder"),
                            context.theme,
                            ToolID::screenshot,
                            context.previousSession,
                            context.openInStudio,
                            {}};
    // The capture copies the display before the builder is assigned to it, so the copy has an
    // empty builder and the function does not contain itself. The failure card needs only the
    // display's symbol, theme, session and studio action.
    display.resultBuilder = [self = QPointer(&jobs_), context, noText, summary, shown = display](const Job& job)
        -> std::optional<QuickDropResult> {
        if (!self)
            return std::nullopt;
        const QStringList texts = artifactTexts(job.outputs());
        const QString text = texts.isEmpty() ? QString() : texts.first().trimmed();
        // Finding no text still counts as a completed job, so the failure has to be shown from
        // here. Returning nothing afterwards tells finishQuickJob() not to put a completed card
        // over it.
        if (text.isEmpty()) {
            self->showQuickFailure(noText, shown);
            return std::nullopt;
        }
        // The base gets no files because this job's output is a text artifact; the outputs are
        // assigned directly below.
        QuickDropResult result = quickActionResultBase(context, {});
        result.title = localized(BRIMORA_TEXT("Copied to Clipboard"));
        result.summary = summary;
        result.symbol = QStringLiteral("text.viewfinder");
        result.artifacts = job.outputs();
        result.copiedText = text;
        return result;
    };
    jobs_.startQuickJob(display, inputs.isEmpty() ? std::nullopt : std::optional(inputs.first()),
                  [inputs](const JobContext& job) -> JobEngine::WorkResult {
                      QStringList texts;
                      // Kept at one or more so that the progress division never has a zero
                      // divisor.
                      const auto count = double(std::max<qsizetype>(inputs.size(), 1));
                      for (qsizetype i = 0; i < inputs.size(); ++i) {
                          // Cancellation is checked once per image, before it is loaded. A request
                          // made during recognition takes effect at the next image, or not at all
                          // if this was the last.
                          if (job.isCancelled())
                              return std::unexpected(JobError::cancelled());
                          const std::optional<QImage> image = PDFEngine::loadImage(inputs[i], 3200);
                          if (!image)
                              return std::unexpected(JobError::failure(PDFEngineError::cannotOpen(fileName(inputs[i]))));
                          const auto lines = PDFEngine::recognizeText(*image, PDFOCRLanguage::vietnameseAndEnglish);
                          if (!lines)
                              return std::unexpected(JobError::failure(lines.error()));
                          const QString text = PDFEngine::lineTexts(*lines).join(QLatin1Char('\n')).trimmed();
                          // Blank pages are left out so that they add no empty paragraphs: texts
                          // A, blank and B join as A and B with a single empty line between them.
                          if (!text.isEmpty())
                              texts << text;
                          // The share of images done, counting this one: after the second of four
                          // images it is 2 / 4 = 0.5.
                          job.reportProgress(std::clamp(double(i + 1) / count, 0.0, 1.0));
                      }
                      const QString joined = texts.join(QStringLiteral("\n\n"));
                      // Qt's clipboard may be used only from the GUI thread, so the copy is posted
                      // to the application object's thread. If nothing was recognized, the call is
                      // skipped and the clipboard keeps what it had.
                      if (const QString copied = joined.trimmed(); !copied.isEmpty()) {
                          // Queued before the work returns, so it lands before the job completes.
                          QMetaObject::invokeMethod(
                              QCoreApplication::instance(), [copied] { copyPlainTextToClipboard(copied); },
                              Qt::QueuedConnection);
                      }
                      // The artifact is returned even when its text is empty, because the result
                      // builder tells from that text whether to show the copied card or the
                      // failure. The source image's URL goes along as the origin of the text.
                      Artifact artifact;
                      artifact.kind = ArtifactKind::text;
                      if (!inputs.isEmpty())
                          artifact.url = inputs.first();
                      artifact.text = joined;
                      artifact.note = QStringLiteral("OCR");
                      return QList<Artifact>{artifact};
                  });
}
