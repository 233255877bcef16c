// The tiles for dragged files, drops on them, and the ways out to the Studio.
#include "tools/dropshelf/ScreenDropShelfController.h"

#include "navigation/AppNavigation.h"
#include "navigation/ToolRegistry.h"
#include "framework/FileURLs.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/dropshelf/DropShelfClipboard.h"
#include "tools/dropshelf/DropShelfFiles.h"
#include "tools/dropshelf/DropShelfTiles.h"
#include "tools/pdf/studio/PDFToolModule.h"

namespace {

// Has to equal the id under which the clipboard tool is registered, as it is passed to openTool as
// it stands.
const QString clipboardToolID = QStringLiteral("files.clipboard-manager");

QString pdfStudioID() { return PDFToolModule::staticManifest().id; }

bool takesEveryDroppedFile(const QString& tab)
{
    return tab == toString(PDFStudioTab::merge) || tab == toString(PDFStudioTab::imagesToPDF);
}

// With two PDFs and an image dropped, and the PDFs targeted, the compress tab gets two files and
// merge gets all three. An empty target list also falls back to the whole drop.
QList<QUrl> pdfTabFiles(const QString& tab, const QList<QUrl>& files, const QList<QUrl>& targetedFiles)
{
    if (takesEveryDroppedFile(tab) || targetedFiles.isEmpty())
        return files;
    return targetedFiles;
}

// The presets that turn speech into text, from video or audio. Their way to the Studio leads to
// the subtitles tab instead of the tool's default one.
bool opensSubtitles(QuickDropPresetKind kind)
{
    using enum QuickDropPresetKind;
    return kind == videoGenerateSRT || kind == audioGenerateSRT || kind == audioGenerateVTT || kind == audioExtractTXT;
}

} // namespace

// Reads the tools, repeat memory and stash count at the time of the call, so a list made earlier
// does not follow their changes.
QList<DropShelfAction> ScreenDropShelfController::tileList(const QList<QUrl>& urls) const
{
    return dropShelfTileList(registry().modules(), urls, *repeatMemory_, int(stashState_.urls.size()));
}

// Ends the drag state first, then hands the files to the tile. Each accessor, such as record() or
// manifest(), is read only under its own kind.
void ScreenDropShelfController::performDrop(const QList<QUrl>& urls, const DropShelfAction& tile)
{
    endDropReading();
    const QList<QUrl> files = existingFileURLs(urls);
    cancel(pendingHide_);
    clearTargetedTiles();
    // Forgets the cards of an earlier drop, so their session cannot be attached to a preset run
    // from this one.
    lastQuickSession_.reset();
    // None of the dropped files exists, so there is nothing to act on.
    if (files.isEmpty()) {
        hide(true);
        return;
    }
    switch (tile.kind()) {
    case DropShelfAction::Kind::smartRepeat:
        runRememberedPreset(*tile.record(), files);
        break;
    case DropShelfAction::Kind::tool:
        presentToolQuickOptions(*tile.manifest(), files);
        break;
    case DropShelfAction::Kind::pdfSubtab:
        presentPDFQuickOptions(tile.subtab()->tabRaw, tile.subtab()->theme, files);
        break;
    case DropShelfAction::Kind::stash:
        stashFiles(files);
        break;
    case DropShelfAction::Kind::copyToClipboard:
        copyToClipboard(files);
        break;
    case DropShelfAction::Kind::openStudio:
        hide(true);
        navigation().routeFiles(files);
        break;
    }
}

// The click counterpart of performDrop: it opens the tile's destination without files.
void ScreenDropShelfController::activateTile(const DropShelfAction& tile)
{
    // Outside the preview tiles act through drops only.
    if (!isPreviewMode_)
        return;
    // Comes before the switch, because the stash tile shows the shelf again and a later hide would
    // close it.
    hide(true);
    switch (tile.kind()) {
    case DropShelfAction::Kind::smartRepeat: {
        const QuickDropPresetRecord& record = *tile.record();
        // A preset from a PDF tab returns to that tab, others to their tool.
        if (record.pdfSubtabRaw)
            navigation().openTool(pdfStudioID(), {}, record.pdfSubtabRaw);
        else
            navigation().openTool(record.toolID);
        break;
    }
    case DropShelfAction::Kind::tool:
        navigation().openTool(tile.manifest()->id);
        break;
    case DropShelfAction::Kind::pdfSubtab:
        navigation().openTool(pdfStudioID(), {}, tile.subtab()->tabRaw);
        break;
    case DropShelfAction::Kind::stash:
        presentStash();
        break;
    case DropShelfAction::Kind::copyToClipboard:
        navigation().openTool(clipboardToolID);
        break;
    case DropShelfAction::Kind::openStudio:
        navigation().showMainWindow();
        break;
    }
}

// Copies first, then shows a result card listing each file as an artifact. Going through show()
// also starts the card's automatic dismissal.
void ScreenDropShelfController::copyToClipboard(const QList<QUrl>& files)
{
    copyFilesToClipboard(files);
    QuickDropResult result;
    result.title = localized(BRIMORA_TEXT("Copied to Clipboard"));
    result.summary = dropShelfFileSummary(files);
    result.symbol = QStringLiteral("doc.on.clipboard.fill");
    result.theme = ToolTheme::forToolID(clipboardToolID);
    for (const QUrl& file : files) {
        Artifact artifact;
        artifact.kind = ArtifactKind::file;
        artifact.url = file;
        artifact.contentType = contentTypeForExtension(file);
        result.artifacts.append(artifact);
    }
    result.clipboardFilesCopied = true;
    result.openInStudioTitleKey = BRIMORA_TEXT("Open Clipboard");
    result.openInStudio = studioOpener([](AppNavigation& nav) { nav.openTool(clipboardToolID); });
    show(ShelfStage::completed(std::move(result)), false);
}

// Makes a callback that hides the shelf and then navigates. The shelf is held weakly, and
// navigation still happens if it is gone. The navigation object is a plain pointer and must
// outlive the callback.
std::function<void()> ScreenDropShelfController::studioOpener(std::function<void(AppNavigation&)> open)
{
    return [self = QPointer(this), nav = &navigation(), open = std::move(open)] {
        if (self)
            self->hide(true);
        open(*nav);
    };
}

void ScreenDropShelfController::openToolFromShelf(const ToolManifest& manifest, const QList<QUrl>& files,
                                                  const std::optional<QString>& subtab)
{
    hide(true);
    navigation().openTool(manifest.id, files, subtab);
}

void ScreenDropShelfController::openPDFTabFromShelf(const QString& tab, const QList<QUrl>& files,
                                                    const QList<QUrl>& targetedFiles)
{
    hide(true);
    navigation().openTool(pdfStudioID(), pdfTabFiles(tab, files, targetedFiles), tab);
}

// Builds the same callback a button would store and calls it at once, so both ways lead to the
// same place.
void ScreenDropShelfController::openPresetInStudio(const QuickDropPresetRecord& record, const QList<QUrl>& files,
                                                   const QList<QUrl>& pdfInputs, const QList<QUrl>& toolInputs)
{
    presetStudioOpener(record, files, pdfInputs, toolInputs)();
}

// Takes both input lists because the record decides which one counts: pdfInputs for a PDF tab,
// toolInputs for any other tool. Everything is copied, as the callback may run much later.
std::function<void()> ScreenDropShelfController::presetStudioOpener(const QuickDropPresetRecord& record,
                                                                    const QList<QUrl>& files,
                                                                    const QList<QUrl>& pdfInputs,
                                                                    const QList<QUrl>& toolInputs)
{
    return studioOpener([record, files, pdfInputs, toolInputs](AppNavigation& nav) {
        if (record.pdfSubtabRaw) {
            nav.openTool(pdfStudioID(), pdfTabFiles(*record.pdfSubtabRaw, files, pdfInputs), record.pdfSubtabRaw);
            return;
        }
        nav.openTool(record.toolID, toolInputs,
                     opensSubtitles(record.kind) ? std::optional(QStringLiteral("subtitles")) : std::nullopt);
    });
}

// Names no tool; routeFiles decides where the files go.
void ScreenDropShelfController::openFilesInStudio(const QList<QUrl>& files)
{
    hide(true);
    navigation().routeFiles(files);
}

void ScreenDropShelfController::openClipboardFromShelf()
{
    hide(true);
    navigation().openTool(clipboardToolID);
}
