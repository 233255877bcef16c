// What a drop on a tool, PDF tab or repeat tile leads to: a preset run at once,
// the tool in the Studio, or a list of quick option cards.
#include "tools/dropshelf/DropShelfQuickOptions.h"

#include "framework/ToolIDs.h"
#include "tools/dropshelf/DropShelfServices.h"
#include "tools/dropshelf/DropShelfPlacement.h"
#include "tools/dropshelf/QuickJobRunner.h"
#include "tools/dropshelf/PDFPasswordPrompter.h"
#include "tools/dropshelf/DropShelfStudioOpener.h"

#include "navigation/AppNavigation.h"
#include "navigation/FileRouting.h"
#include "navigation/ToolRegistry.h"
#include "framework/FileURLs.h"
#include "framework/ToolModule.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/dropshelf/DropShelfFiles.h"
#include "tools/dropshelf/QuickDropOptions.h"
#include "tools/dropshelf/QuickImageActions.h"
#include "tools/dropshelf/QuickPDFActions.h"
#include "tools/dropshelf/QuickVideoActions.h"
#include "tools/pdf/engine/PDFRecords.h"
#include "tools/pdf/studio/PDFToolModule.h"

#include <QDateTime>

namespace {

QString quickOptionsPDFToolID() { return PDFToolModule::staticManifest().id; }

} // namespace

// The references are kept, so all of these objects must outlive this one. The repeat memory works
// on the shared settings.
DropShelfQuickOptions::DropShelfQuickOptions(const DropShelfServices& services, DropShelfPlacement& placement,
                                             QuickJobRunner& jobs, PDFPasswordPrompter& passwords,
                                             const DropShelfStudioOpener& opener)
    : services_(services)
    , placement_(placement)
    , jobs_(jobs)
    , passwords_(passwords)
    , opener_(opener)
    , repeatMemory_(std::make_unique<QuickDropRepeatMemory>(*services.settings))
{
}

DropShelfQuickOptions::~DropShelfQuickOptions() = default;

// Prepares one context, remembers the preset and hands over to the image, PDF or video actions by
// kind. previousSession is the card session the run came from, or nullopt when the preset was
// started directly.
void DropShelfQuickOptions::runPreset(const QuickDropPresetRecord& record, const QList<QUrl>& files,
                                      const std::optional<QuickDropSession>& previousSession)
{
    // Used only for opening the Studio; the job itself gets toolInputs.
    QList<QUrl> pdfInputs = acceptedURLs(PDFToolModule::staticManifest(), existingFileURLs(files));
    // Used only by the two metadata jobs. When no image is found the whole drop is passed, so they
    // don't start with an empty list.
    QList<QUrl> images = imageURLs(files);
    if (images.isEmpty())
        images = files;
    const QList<QUrl> toolInputs = presetToolInputs(record, files);

    QuickActionContext context;
    context.preset = record;
    context.theme = toolThemeForID(record.toolID);
    // inputs holds the files the preset's tool accepts, droppedFiles the whole drop. With five
    // files of which three are accepted, they hold three and five.
    context.inputs = toolInputs;
    context.previousSession = previousSession;
    context.openInStudio = opener_.presetStudioOpener(record, files, pdfInputs, toolInputs);
    context.droppedFiles = files;

    // Remembered first, so a run that fails or is cancelled still gets its repeat tile.
    repeatMemory_->remember(record);
    // These helpers end when runPreset() returns, so a job that runs on must not refer to them;
    // the runner and the prompter are members' targets and stay.
    QuickImageActions image(jobs_);
    QuickPDFActions pdfs(jobs_, passwords_);
    QuickVideoActions videos(jobs_);

    using enum QuickDropPresetKind;
    // A kind without a case of its own reaches default and opens the Studio, so a forgotten new
    // kind shows up as a tool opening instead of a job running.
    switch (record.kind) {
    case imageConvertWebP:
        return image.startImageConvertJob(ImageConversion::Format::webp, context);
    case imageConvertPNG:
        return image.startImageConvertJob(ImageConversion::Format::png, context);
    case imageConvertJPEG:
        return image.startImageConvertJob(ImageConversion::Format::jpeg, context);
    case imageConvertHEIC:
        return image.startImageConvertJob(ImageConversion::Format::heic, context);
    case imageConvertTIFF:
        return image.startImageConvertJob(ImageConversion::Format::tiff, context);
    case imageOptimizeSharp:
        return image.startImageOptimizeJob(ImageOptimization::Mode::losslessPNG, 0.9, context);
    // Balanced and max share the smaller JPEG mode and differ only in the second argument, 0.8
    // against 0.6.
    case imageOptimizeBalanced:
        return image.startImageOptimizeJob(ImageOptimization::Mode::smallerJPEG, 0.8, context);
    case imageOptimizeMax:
        return image.startImageOptimizeJob(ImageOptimization::Mode::smallerJPEG, 0.6, context);
    case imageStripMetadata:
        return image.startMetadataStripJob(false, context, images);
    // Shares the image action's strip job, told apart by the first argument. A drop in which
    // imageURLs() finds nothing arrives here whole through the fallback above.
    case videoStripMetadata:
        return image.startMetadataStripJob(true, context, images);
    case removeBgTransparent:
        return image.startBackgroundRemovalJob(BackgroundRemoval::BackgroundFill::transparent, context);
    case removeBgWhite:
        return image.startBackgroundRemovalJob(BackgroundRemoval::BackgroundFill::white, context);
    case removeBgBlack:
        return image.startBackgroundRemovalJob(BackgroundRemoval::BackgroundFill::black, context);
    case removeBgBlurred:
        return image.startBackgroundRemovalJob(BackgroundRemoval::BackgroundFill::blurred, context);
    case imageOCRCopy:
        return image.startOCRCopyJob(context);
    case imagesToPDFOriginal:
        return pdfs.startImagesToPDFJob(PDFPageSizePreset::original, context);
    case imagesToPDFA4:
        return pdfs.startImagesToPDFJob(PDFPageSizePreset::a4, context);
    case imagesToPDFLetter:
        return pdfs.startImagesToPDFJob(PDFPageSizePreset::letter, context);
    case pdfMerge:
        return pdfs.startPDFMergeJob(context);
    case pdfCompressHigh:
        return pdfs.startPDFCompressJob(PDFCompressionPreset::highQuality, context);
    case pdfCompressBalanced:
        return pdfs.startPDFCompressJob(PDFCompressionPreset::balanced, context);
    case pdfCompressSmall:
        return pdfs.startPDFCompressJob(PDFCompressionPreset::smallest, context);
    case pdfToImagesPNG200:
        return pdfs.startPDFToImagesJob(PDFImageExportFormat::png, 200, 0.9, context);
    case pdfToImagesJPEG200:
        return pdfs.startPDFToImagesJob(PDFImageExportFormat::jpeg, 200, 0.85, context);
    case pdfToImagesHEIC200:
        return pdfs.startPDFToImagesJob(PDFImageExportFormat::heic, 200, 0.85, context);
    case pdfToImagesPNG300:
        return pdfs.startPDFToImagesJob(PDFImageExportFormat::png, 300, 1.0, context);
    case pdfOCRExtractCopy:
    case pdfOCRSaveTXT:
        // Both text kinds run the same job; the flag is true only for pdfOCRSaveTXT.
        return pdfs.startPDFTextJob(record.kind == pdfOCRSaveTXT, context);
    case pdfSearchable:
        return pdfs.startPDFSearchableJob(context);
    case pdfSplitAll:
        return pdfs.startPDFSplitJob(context);
    case videoMP4HEVC:
    case videoCompress25MB:
    case videoExtractM4A:
    case videoToGIF:
    case videoGenerateSRT:
    case audioGenerateSRT:
    case audioGenerateVTT:
    case audioExtractTXT:
        // The kind is passed on and told apart inside the video job, so a kind added to this group
        // must be handled there too.
        return videos.startVideoPresetJob(record.kind, context);
    default:
        context.openInStudio();
        return;
    }
}

// Packs everything the cards need into a session and shows it as a stage. Nothing runs until a
// card or the Studio is chosen.
void DropShelfQuickOptions::showQuickOptions(const QString& titleKey, const QString& promptKey,
                                             const QString& symbol, const ToolTheme& theme,
                                             const QList<QUrl>& files, const QString& summary,
                                             QList<QuickDropOption> options, std::function<void()> openInStudio,
                                             std::optional<QString> followUpSubtab)
{
    QuickDropSession session;
    session.titleKey = titleKey;
    session.promptKey = promptKey;
    session.symbol = symbol;
    session.theme = theme;
    session.urls = files;
    session.fileSummary = summary;
    session.followUpSubtab = std::move(followUpSubtab);
    session.mode = QuickDropPromptMode::choices(std::move(options));
    session.openInStudio = std::move(openInStudio);
    // The second argument is false, so showing the cards after a drop doesn't ask for the keyboard
    // focus.
    placement_.show(ShelfStage::quickOptions(std::move(session)), false);
}

// Chooses the cards by tool id. Tools without a list of cards are opened directly.
void DropShelfQuickOptions::presentToolQuickOptions(const ToolManifest& manifest, const QList<QUrl>& files)
{
    // The narrowed selection is used throughout: for the summary, the cards and the Studio.
    const QList<QUrl> selection = filesToOpen(manifest, files);
    const ToolTheme theme = ToolTheme::forKey(manifest.themeKey);
    const QString summary = dropShelfFileSummary(selection);
    // Makes a Studio opener for a given subtab. Manifest and selection are captured by value,
    // because the opener is called after this method has returned.
    const auto opener = [this, manifest, selection](std::optional<QString> subtab) {
        return opener_.studioOpener([manifest, selection, subtab](AppNavigation& nav) {
            nav.openTool(manifest.id, selection, subtab);
        });
    };
    const std::function<void()> openInStudio = opener(std::nullopt);
    // Captures by reference, which holds because it is called only before this method returns. It
    // passes no follow-up subtab.
    const auto present = [&](const QString& promptKey, QuickDropOptionList list) {
        showQuickOptions(manifest.title, promptKey, manifest.symbol, theme, selection, summary,
                         quickDropOptions(*this, list, selection, openInStudio), openInStudio);
    };

    const QString& id = manifest.id;
    if (id == ToolID::convertImages) {
        present(BRIMORA_TEXT("Choose target format"), QuickDropOptionList::imageFormats);
    } else if (id == ToolID::removeBackground) {
        present(BRIMORA_TEXT("Choose background style"), QuickDropOptionList::backgroundStyles);
    } else if (id == ToolID::optimizeImages) {
        present(BRIMORA_TEXT("Choose optimization level"), QuickDropOptionList::optimizationLevels);
    } else if (id == ToolID::screenshot) {
        present(BRIMORA_TEXT("Quick OCR or Screenshot Studio"), QuickDropOptionList::textRecognition);
    } else if (id == ToolID::convertVideo) {
        // Two audio files get the subtitle formats; an audio file with a video gets the video
        // presets. The emptiness check sends an empty selection to the video presets too.
        if (!selection.isEmpty() && !containsNonAudioFile(selection)) {
            // A separate opener, so that the Studio opens on the subtitles subtab; the session is
            // given the same subtab for its follow-up.
            const std::function<void()> subtitles = opener(QStringLiteral("subtitles"));
            showQuickOptions(manifest.title, BRIMORA_TEXT("Choose subtitle format"),
                             QStringLiteral("captions.bubble.fill"), theme, selection, summary,
                             quickDropOptions(*this, QuickDropOptionList::subtitleFormats, selection, subtitles),
                             subtitles, QStringLiteral("subtitles"));
        } else {
            present(BRIMORA_TEXT("Choose video preset"), QuickDropOptionList::videoPresets);
        }
    } else {
        // The panel starts closing before the tool opens, since no stage will follow to replace
        // the drop targets.
        placement_.hide(true);
        services_.navigation->openTool(id, selection);
    }
}

// Merge runs at once, the tabs in the table show cards, protect asks for a password, imagesToPDF
// offers page sizes, and any other tab opens the Studio.
void DropShelfQuickOptions::presentPDFQuickOptions(const QString& tab, const ToolTheme& theme,
                                                   const QList<QUrl>& files)
{
    const ToolManifest& pdfManifest = PDFToolModule::staticManifest();
    QList<QUrl> targeted = existingFileURLs(files);
    // An empty accepts list means no restriction, so filtering is skipped.
    if (!pdfManifest.accepts.isEmpty())
        targeted = acceptedURLs(pdfManifest, targeted);
    const std::function<void()> openInStudio = opener_.studioOpener([tab, files, targeted](AppNavigation& nav) {
        // Merge and imagesToPDF get the whole drop, the other tabs only accepted files. If the
        // manifest accepts two of three files, merge opens with three and compress with two. When
        // none is accepted, every tab gets the whole drop.
        const bool everyFile = tab == toString(PDFStudioTab::merge) || tab == toString(PDFStudioTab::imagesToPDF);
        nav.openTool(quickOptionsPDFToolID(), everyFile || targeted.isEmpty() ? files : targeted, tab);
    });
    // Empty only when the drop itself is empty, which the protect branch below relies on.
    const QList<QUrl> sessionFiles = targeted.isEmpty() ? files : targeted;

    // One row for each tab that differs only in its cards, prompt and symbol. Another such tab
    // needs just a row here, not a branch.
    struct ListTab {
        PDFStudioTab tab;
        QuickDropOptionList list;
        const char* prompt;
        const char* symbol;
    };
    static const ListTab lists[] = {
        {PDFStudioTab::compress, QuickDropOptionList::pdfCompression, "Choose compression level",
         "arrow.down.right.and.arrow.up.left"},
        {PDFStudioTab::pdfToImages, QuickDropOptionList::pdfImageFormats, "Choose image format",
         "photo.on.rectangle.angled"},
        {PDFStudioTab::ocr, QuickDropOptionList::pdfText, "Choose text & OCR action", "doc.text.viewfinder"},
        {PDFStudioTab::organize, QuickDropOptionList::pdfSplit, "Split instantly or open page grid",
         "square.grid.2x2.fill"},
    };

    if (tab == toString(PDFStudioTab::merge)) {
        // Files whose type can't be told are left out and don't affect the category.
        QList<ContentType> types;
        for (const QUrl& file : files)
            if (const std::optional<ContentType> type = contentType(file))
                types.append(*type);
        // Only a pdfOrImage result is kept; any other, including that for an empty type list,
        // becomes pdf. The category goes into the record that runPreset() remembers.
        const auto category = classifyQuickDropFiles(types) == QuickDropFileCategory::pdfOrImage
                                ? QuickDropFileCategory::pdfOrImage
                                : QuickDropFileCategory::pdf;
        runPreset(QuickDropPresetRecord::make(QuickDropPresetKind::pdfMerge, category, QDateTime::currentDateTimeUtc()),
                  files, std::nullopt);
        return;
    }
    for (const ListTab& entry : lists) {
        if (tab != toString(entry.tab))
            continue;
        // When the prompter takes over a single locked PDF it returns true, and the cards must not
        // replace its prompt.
        if (passwords_.promptForSingleLockedPDF(sessionFiles, tab, theme))
            return;
        // The tab's name serves as the title key.
        showQuickOptions(tab, QLatin1String(entry.prompt), QLatin1String(entry.symbol), theme, sessionFiles,
                         dropShelfFileSummary(sessionFiles),
                         quickDropOptions(*this, entry.list, sessionFiles, openInStudio), openInStudio);
        return;
    }
    if (tab == toString(PDFStudioTab::protect)) {
        // first() below needs at least one file, so an empty drop goes to the Studio instead.
        if (sessionFiles.isEmpty()) {
            openInStudio();
            return;
        }
        // An encrypted file that opens without a password still has its protection to remove.
        const std::optional<PDFFileInfo> info = PDFFileInfo::load(sessionFiles.first());
        // A file whose info can't be loaded counts as not locked. Only the first file is examined,
        // even when several were dropped.
        const bool locked = info && (info->isLocked || info->isEncrypted);
        passwords_.presentPDFPasswordPrompt({sessionFiles.first(), sessionFiles, locked, std::nullopt, theme, tab,
                                  dropShelfFileSummary(sessionFiles)});
        return;
    }
    if (tab == toString(PDFStudioTab::imagesToPDF)) {
        QList<QUrl> images = imageURLs(files);
        if (images.isEmpty())
            images = files;
        // The cards work on the images alone while the summary counts the whole drop: three images
        // and a text file give cards for three and a summary of four. Without any image, both use
        // the whole drop.
        showQuickOptions(tab, BRIMORA_TEXT("Choose PDF page size"), QStringLiteral("doc.richtext.fill"), theme, images,
                         dropShelfFileSummary(files),
                         quickDropOptions(*this, QuickDropOptionList::pageSizes, images, openInStudio), openInStudio);
        return;
    }
    openInStudio();
}

// Sends no previous session, because a remembered preset is run directly and not from a card.
void DropShelfQuickOptions::runRememberedPreset(const QuickDropPresetRecord& record, const QList<QUrl>& files)
{
    runPreset(record, files, std::nullopt);
}

// The last session is read before runPreset() begins, so it is the one in place before the new job
// starts.
void DropShelfQuickOptions::runOptionPreset(const QuickDropPresetRecord& record, const QList<QUrl>& files)
{
    runPreset(record, files, jobs_.lastQuickSession());
}

// Finds the tool by the record's id and keeps the existing files its manifest accepts, or all
// existing ones if it lists no types.
QList<QUrl> DropShelfQuickOptions::presetToolInputs(const QuickDropPresetRecord& record,
                                                    const QList<QUrl>& files) const
{
    for (const std::shared_ptr<ToolModule>& module : services_.registry->modules()) {
        const ToolManifest& manifest = module->manifest();
        if (manifest.id != record.toolID)
            continue;
        QList<QUrl> inputs = existingFileURLs(files);
        if (!manifest.accepts.isEmpty())
            inputs = acceptedURLs(manifest, inputs);
        // If nothing passes, the whole drop is returned unfiltered, so the result is empty only
        // for an empty drop and may hold files the tool doesn't accept.
        return inputs.isEmpty() ? files : inputs;
    }
    // No registered tool has the id, so there is no manifest to filter by.
    return files;
}
