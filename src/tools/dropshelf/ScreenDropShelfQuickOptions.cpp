// What a drop on a tool, PDF tab or repeat tile leads to: a preset run at once,
// the tool in the Studio, or a list of quick option cards.
#include "tools/dropshelf/ScreenDropShelfController.h"

#include "navigation/AppNavigation.h"
#include "navigation/FileRouting.h"
#include "navigation/ToolRegistry.h"
#include "framework/FileURLs.h"
#include "framework/ToolModule.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/dropshelf/DropShelfFiles.h"
#include "tools/dropshelf/QuickDropOptions.h"
#include "tools/pdf/engine/PDFRecords.h"
#include "tools/pdf/studio/PDFToolModule.h"

#include <QDateTime>

namespace {

using Kind = QuickDropPresetKind;

// One card in a list, in display order. For a Studio row only the id is used: its texts, symbol
// and recommended mark come from the studioOption passed to optionsFor.
struct Row {
    const char* id;
    Kind kind; // ignored for the Studio rows
    bool recommended;
    bool opensStudio = false;
};

// Titles, subtitles and symbols come from the kinds' own table, so a card and
// the repeat tile it leads to always say the same.
QList<QuickDropOption> optionsFor(ScreenDropShelfController& shelf, std::initializer_list<Row> rows,
                                  std::optional<QuickDropFileCategory> category, const QList<QUrl>& files,
                                  const std::function<void()>& openInStudio,
                                  const QuickDropOption& studioOption = {})
{
    // Taken once, so all records of one list carry the same time.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QuickDropOption> options;
    for (const Row& row : rows) {
        if (row.opensStudio) {
            // The caller's option supplies the texts and symbol; the row adds its id, and the
            // action becomes the way to the Studio instead of a preset run.
            QuickDropOption option = studioOption;
            option.id = QLatin1String(row.id);
            option.action = openInStudio;
            options.append(option);
            continue;
        }
        // The category comes from the list, not from looking at the files again. Each list in
        // quickDropOptions names one; the other overload serves a call without a category.
        const QuickDropPresetRecord record = category ? QuickDropPresetRecord::make(row.kind, *category, now)
                                                      : QuickDropPresetRecord::make(row.kind, now);
        QuickDropOption option;
        option.id = QLatin1String(row.id);
        option.title = record.titleKey;
        option.subtitle = record.subtitleKey;
        option.symbol = record.symbol;
        option.isRecommended = row.recommended;
        // Record and files are copied, because the card is clicked long after this function has
        // returned. The shelf is held weakly, so a card that outlives it does nothing.
        option.action = [self = QPointer(&shelf), record, files] {
            if (self)
                self->runOptionPreset(record, files);
        };
        options.append(option);
    }
    return options;
}

QString pdfStudioID() { return PDFToolModule::staticManifest().id; }

} // namespace

// Builds the cards for one list, with exactly one card recommended in each. The openInStudio
// callback reaches a card only in textRecognition and pdfSplit, the two lists with a Studio row;
// in the others it goes unused here, and the session carries it separately.
QList<QuickDropOption> quickDropOptions(ScreenDropShelfController& shelf, QuickDropOptionList list,
                                        const QList<QUrl>& files, const std::function<void()>& openInStudio)
{
    using enum QuickDropOptionList;
    const auto image = QuickDropFileCategory::image;
    switch (list) {
    case imageFormats:
        return optionsFor(shelf,
                          {{"webp", Kind::imageConvertWebP, true},
                           {"png", Kind::imageConvertPNG, false},
                           {"jpeg", Kind::imageConvertJPEG, false},
                           {"heic", Kind::imageConvertHEIC, false},
                           {"tiff", Kind::imageConvertTIFF, false}},
                          image, files, openInStudio);
    case backgroundStyles:
        return optionsFor(shelf,
                          {{"transparent", Kind::removeBgTransparent, true},
                           {"white", Kind::removeBgWhite, false},
                           {"black", Kind::removeBgBlack, false},
                           {"blurred", Kind::removeBgBlurred, false}},
                          image, files, openInStudio);
    // The levels run from light to strong, so the recommended card is the second one rather than
    // the first.
    case optimizationLevels:
        return optionsFor(shelf,
                          {{"sharp", Kind::imageOptimizeSharp, false},
                           {"balanced", Kind::imageOptimizeBalanced, true},
                           {"max", Kind::imageOptimizeMax, false},
                           {"stripmeta", Kind::imageStripMetadata, false}},
                          image, files, openInStudio);
    // The second row repeats imageOCRCopy only to fill the field. As opensStudio is true, clicking
    // it calls openInStudio and no text recognition preset runs.
    case textRecognition:
        return optionsFor(shelf,
                          {{"ocrCopy", Kind::imageOCRCopy, true},
                           {"openScreenshotStudio", Kind::imageOCRCopy, false, true}},
                          image, files, openInStudio,
                          {{}, BRIMORA_TEXT("Open Screenshot Studio"), BRIMORA_TEXT("Annotate & Mockup"),
                           QStringLiteral("camera.viewfinder"), false, {}});
    case videoPresets:
        return optionsFor(shelf,
                          {{"mp4hevc", Kind::videoMP4HEVC, true},
                           {"compress25", Kind::videoCompress25MB, false},
                           {"extractm4a", Kind::videoExtractM4A, false},
                           {"videosubtitles", Kind::videoGenerateSRT, false},
                           {"videogif", Kind::videoToGIF, false},
                           {"videostripmeta", Kind::videoStripMetadata, false}},
                          QuickDropFileCategory::video, files, openInStudio);
    case subtitleFormats:
        return optionsFor(shelf,
                          {{"audiosrt", Kind::audioGenerateSRT, true},
                           {"audiovtt", Kind::audioGenerateVTT, false},
                           {"audiotxt", Kind::audioExtractTXT, false}},
                          QuickDropFileCategory::audio, files, openInStudio);
    // As with image optimization, the recommended card sits in the middle of the scale.
    case pdfCompression:
        return optionsFor(shelf,
                          {{"highQuality", Kind::pdfCompressHigh, false},
                           {"balanced", Kind::pdfCompressBalanced, true},
                           {"smallest", Kind::pdfCompressSmall, false}},
                          QuickDropFileCategory::pdf, files, openInStudio);
    case pdfImageFormats:
        return optionsFor(shelf,
                          {{"png200", Kind::pdfToImagesPNG200, true},
                           {"jpeg200", Kind::pdfToImagesJPEG200, false},
                           {"heic200", Kind::pdfToImagesHEIC200, false},
                           {"png300", Kind::pdfToImagesPNG300, false}},
                          QuickDropFileCategory::pdf, files, openInStudio);
    case pdfText:
        return optionsFor(shelf,
                          {{"extractCopy", Kind::pdfOCRExtractCopy, true},
                           {"saveTXT", Kind::pdfOCRSaveTXT, false},
                           {"searchablePDF", Kind::pdfSearchable, false}},
                          QuickDropFileCategory::pdf, files, openInStudio);
    // Both rows name pdfSplitAll, but only splitAll runs it; openGrid takes the Studio path and
    // ignores the kind.
    case pdfSplit:
        return optionsFor(shelf,
                          {{"splitAll", Kind::pdfSplitAll, true}, {"openGrid", Kind::pdfSplitAll, false, true}},
                          QuickDropFileCategory::pdf, files, openInStudio,
                          {{}, BRIMORA_TEXT("Open Page Grid"), BRIMORA_TEXT("Reorder, rotate & select"),
                           QStringLiteral("square.grid.2x2.fill"), false, {}});
    // The category is image although the result is a PDF, since it describes the files that go in.
    case pageSizes:
        return optionsFor(shelf,
                          {{"original", Kind::imagesToPDFOriginal, true},
                           {"a4", Kind::imagesToPDFA4, false},
                           {"letter", Kind::imagesToPDFLetter, false}},
                          image, files, openInStudio);
    }
    // Reached only when the value matches none of the cases; the list then has no cards.
    return {};
}

// Gives a URL only for exactly one file that loads, is not an image and is locked. Two locked
// PDFs, or one that cannot be loaded, give nothing. A PDF that is encrypted but opens without a
// password does not count here, unlike in the protect tab below.
std::optional<QUrl> singleLockedPDFURL(const QList<QUrl>& urls)
{
    if (urls.size() != 1)
        return std::nullopt;
    const std::optional<PDFFileInfo> info = PDFFileInfo::load(urls.first());
    if (info && !info->isImage && info->isLocked)
        return urls.first();
    return std::nullopt;
}

// Puts everything the cards need into one session and shows it without taking the keyboard. show()
// also keeps a copy in lastQuickSession_, which runOptionPreset hands to runPreset when a card is
// clicked.
void ScreenDropShelfController::showQuickOptions(const QString& titleKey, const QString& promptKey,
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
    show(ShelfStage::quickOptions(std::move(session)), false);
}

// Picks the list by the tool's id. A tool without a list of its own opens in the Studio right
// away. All paths work on the selection that filesToOpen makes from the drop, not on the raw
// files.
void ScreenDropShelfController::presentToolQuickOptions(const ToolManifest& manifest, const QList<QUrl>& files)
{
    const QList<QUrl> selection = filesToOpen(manifest, files);
    const ToolTheme theme = ToolTheme::forToolID(manifest.id);
    const QString summary = dropShelfFileSummary(selection);
    // Captures copies of the manifest and selection, since the callback it makes is stored in the
    // session and runs after this method has returned.
    const auto opener = [this, manifest, selection](std::optional<QString> subtab) {
        return studioOpener([manifest, selection, subtab](AppNavigation& nav) {
            nav.openTool(manifest.id, selection, subtab);
        });
    };
    const std::function<void()> openInStudio = opener(std::nullopt);
    // Captures by reference, which works only because it is called before this method returns. Do
    // not store it.
    const auto present = [&](const QString& promptKey, QuickDropOptionList list) {
        showQuickOptions(manifest.title, promptKey, manifest.symbol, theme, selection, summary,
                         quickDropOptions(*this, list, selection, openInStudio), openInStudio);
    };

    const QString& id = manifest.id;
    if (id == QLatin1String("images.convert")) {
        present(BRIMORA_TEXT("Choose target format"), QuickDropOptionList::imageFormats);
    } else if (id == QLatin1String("images.remove-background")) {
        present(BRIMORA_TEXT("Choose background style"), QuickDropOptionList::backgroundStyles);
    } else if (id == QLatin1String("images.optimize")) {
        present(BRIMORA_TEXT("Choose optimization level"), QuickDropOptionList::optimizationLevels);
    } else if (id == QLatin1String("images.screenshot")) {
        present(BRIMORA_TEXT("Quick OCR or Screenshot Studio"), QuickDropOptionList::textRecognition);
    } else if (id == QLatin1String("video.convert-video")) {
        // The video tool also takes audio, for which the video presets make no sense. Two audio
        // files get the subtitle list; one audio and one video file get the video presets, and so
        // does an empty selection.
        if (!selection.isEmpty() && !containsNonAudioFile(selection)) {
            const std::function<void()> subtitles = opener(QStringLiteral("subtitles"));
            // The same opener serves the cards and the session, so leaving for the Studio lands on
            // the subtitles tab. The last argument gives the session that same tab as its
            // follow-up.
            showQuickOptions(manifest.title, BRIMORA_TEXT("Choose subtitle format"),
                             QStringLiteral("captions.bubble.fill"), theme, selection, summary,
                             quickDropOptions(*this, QuickDropOptionList::subtitleFormats, selection, subtitles),
                             subtitles, QStringLiteral("subtitles"));
        } else {
            present(BRIMORA_TEXT("Choose video preset"), QuickDropOptionList::videoPresets);
        }
    } else {
        // The shelf starts hiding before the tool opens, the same order as in studioOpener.
        hide(true);
        navigation().openTool(id, selection);
    }
}

// Leads each PDF tab one of four ways: merge runs at once, tabs in the table and images to PDF
// show cards, protect asks for a password, and the rest open in the Studio. Every branch ends in a
// return, so the last line serves only tabs that matched nothing.
void ScreenDropShelfController::presentPDFQuickOptions(const QString& tab, const ToolTheme& theme,
                                                       const QList<QUrl>& files)
{
    const ToolManifest& pdfManifest = PDFToolModule::staticManifest();
    // The dropped files that exist and that the PDF tool accepts. An empty accepts list means no
    // filter, not that nothing is accepted.
    QList<QUrl> targeted = existingFileURLs(files);
    if (!pdfManifest.accepts.isEmpty())
        targeted = acceptedURLs(pdfManifest, targeted);
    // Merge and images to PDF get the whole drop; other tabs get the accepted files, or the whole
    // drop when none was accepted.
    const std::function<void()> openInStudio = studioOpener([tab, files, targeted](AppNavigation& nav) {
        const bool everyFile = tab == toString(PDFStudioTab::merge) || tab == toString(PDFStudioTab::imagesToPDF);
        nav.openTool(pdfStudioID(), everyFile || targeted.isEmpty() ? files : targeted, tab);
    });
    // Falls back to the whole drop, so this is empty only when the drop itself was.
    const QList<QUrl> sessionFiles = targeted.isEmpty() ? files : targeted;

    struct ListTab {
        PDFStudioTab tab;
        QuickDropOptionList list;
        const char* prompt;
        const char* symbol;
    };
    // Tabs that differ only in list, prompt and symbol. A new tab of this sort needs a row here
    // and a case in quickDropOptions.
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
        // Files whose type cannot be determined are left out of the classification but are still
        // passed to the merge.
        QList<ContentType> types;
        for (const QUrl& file : files)
            if (const std::optional<ContentType> type = contentType(file))
                types.append(*type);
        // Only two categories are possible for a merge, so any other classification is recorded as
        // pdf.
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
        // A locked PDF needs its password before a preset can read it. When the prompt is shown it
        // replaces the cards, so nothing more may be shown here.
        if (promptForSingleLockedPDF(sessionFiles, tab, theme))
            return;
        // The tab's raw value also serves as the title key of the session.
        showQuickOptions(tab, QLatin1String(entry.prompt), QLatin1String(entry.symbol), theme, sessionFiles,
                         dropShelfFileSummary(sessionFiles),
                         quickDropOptions(*this, entry.list, sessionFiles, openInStudio), openInStudio);
        return;
    }
    if (tab == toString(PDFStudioTab::protect)) {
        // first() below needs at least one file.
        if (sessionFiles.isEmpty()) {
            openInStudio();
            return;
        }
        // An encrypted file that opens without a password still has its protection to remove.
        const std::optional<PDFFileInfo> info = PDFFileInfo::load(sessionFiles.first());
        // Only the first file decides how the prompt looks, though all files go along with it. If
        // its details cannot be loaded, it counts as not locked.
        const bool locked = info && (info->isLocked || info->isEncrypted);
        presentPDFPasswordPrompt({sessionFiles.first(), sessionFiles, locked, std::nullopt, theme, tab,
                                  dropShelfFileSummary(sessionFiles)});
        return;
    }
    if (tab == toString(PDFStudioTab::imagesToPDF)) {
        // Filters the raw drop rather than the targeted files. With three images and one PDF, the
        // cards work on the three images, while the summary and the way to the Studio cover all
        // four files.
        QList<QUrl> images = imageURLs(files);
        if (images.isEmpty())
            images = files;
        showQuickOptions(tab, BRIMORA_TEXT("Choose PDF page size"), QStringLiteral("doc.richtext.fill"), theme, images,
                         dropShelfFileSummary(files),
                         quickDropOptions(*this, QuickDropOptionList::pageSizes, images, openInStudio), openInStudio);
        return;
    }
    openInStudio();
}

// A repeat tile runs without cards, so there is no session to pass on.
void ScreenDropShelfController::runRememberedPreset(const QuickDropPresetRecord& record, const QList<QUrl>& files)
{
    runPreset(record, files, std::nullopt);
}

// Passes the session of the cards the user chose from. performDrop clears it on each drop, so it
// cannot stem from an earlier one.
void ScreenDropShelfController::runOptionPreset(const QuickDropPresetRecord& record, const QList<QUrl>& files)
{
    runPreset(record, files, lastQuickSession_);
}

// Narrows the files to those the preset's tool accepts. With two images and a text file, a tool
// that accepts only images gets the two images. With the text file alone nothing is left, and the
// list comes back unfiltered.
QList<QUrl> ScreenDropShelfController::presetToolInputs(const QuickDropPresetRecord& record,
                                                        const QList<QUrl>& files) const
{
    for (const std::shared_ptr<ToolModule>& module : registry().modules()) {
        const ToolManifest& manifest = module->manifest();
        if (manifest.id != record.toolID)
            continue;
        QList<QUrl> inputs = existingFileURLs(files);
        if (!manifest.accepts.isEmpty())
            inputs = acceptedURLs(manifest, inputs);
        return inputs.isEmpty() ? files : inputs;
    }
    // No registered tool has the record's id, so there is nothing to filter by.
    return files;
}
