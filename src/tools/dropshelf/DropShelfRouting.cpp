// The tiles for dragged files, drops on them, and the ways out to the Studio.
#include "tools/dropshelf/DropShelfRouting.h"

#include "tools/dropshelf/ScreenDropShelfController.h"

#include "navigation/AppNavigation.h"
#include "navigation/ToolRegistry.h"
#include "framework/ToolModule.h"
#include "framework/FileURLs.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/dropshelf/DropShelfClipboard.h"
#include "tools/dropshelf/DropShelfFiles.h"
#include "tools/dropshelf/DropShelfTiles.h"
#include "tools/pdf/studio/PDFToolModule.h"

namespace {

const QStringList promisedImageToolIDs = {QStringLiteral("images.convert"), QStringLiteral("images.remove-background"),
                                          QStringLiteral("images.optimize"), QStringLiteral("images.screenshot")};

const QString clipboardToolID = QStringLiteral("files.clipboard-manager");

QString pdfStudioID() { return PDFToolModule::staticManifest().id; }

bool takesEveryDroppedFile(const QString& tab)
{
    return tab == toString(PDFStudioTab::merge) || tab == toString(PDFStudioTab::imagesToPDF);
}

QList<QUrl> pdfTabFiles(const QString& tab, const QList<QUrl>& files, const QList<QUrl>& targetedFiles)
{
    if (takesEveryDroppedFile(tab) || targetedFiles.isEmpty())
        return files;
    return targetedFiles;
}

bool opensSubtitles(QuickDropPresetKind kind)
{
    using enum QuickDropPresetKind;
    return kind == videoGenerateSRT || kind == audioGenerateSRT || kind == audioGenerateVTT || kind == audioExtractTXT;
}

} // namespace

DropShelfRouting::DropShelfRouting(ScreenDropShelfController& shelf)
    : shelf_(shelf)
{
}

void DropShelfRouting::setDraggedFileSummary(const QString& summary)
{
    draggedFileSummary_ = summary;
    Q_EMIT draggedFileSummaryChanged();
}

void DropShelfRouting::setActions(const QList<DropShelfAction>& actions)
{
    actions_ = actions;
    Q_EMIT actionsChanged();
}

QList<DropShelfAction> DropShelfRouting::tileList(const QList<QUrl>& urls) const
{
    return dropShelfTileList(shelf_.services().registry->modules(), urls, shelf_.quickOptions().repeatMemory(),
                             int(shelf_.stash().stashState().urls.size()));
}

QList<DropShelfAction> DropShelfRouting::registeredTools(const QStringList& ids) const
{
    QList<DropShelfAction> tiles;
    for (const QString& id : ids) {
        if (const std::shared_ptr<ToolModule> module = shelf_.services().registry->module(id))
            tiles.append(DropShelfAction::tool(module->manifest()));
    }
    return tiles;
}

QList<DropShelfAction> DropShelfRouting::promisedImageTiles() const
{
    QList<DropShelfAction> tiles = registeredTools(promisedImageToolIDs);
    tiles.append(pdfSubtabAction(PDFStudioTab::imagesToPDF));
    if (const std::optional<QuickDropPresetRecord> remembered =
            shelf_.quickOptions().repeatMemory().preset(QuickDropFileCategory::image, 1))
        tiles.prepend(DropShelfAction::smartRepeat(*remembered));
    tiles.append(DropShelfAction::stash(int(shelf_.stash().stashState().urls.size())));
    return tiles;
}

void DropShelfRouting::dropOnPanel(const QList<QUrl>& urls)
{
    shelf_.tileDrops().endDropReading();
    const QList<QUrl> files = existingFileURLs(urls);
    shelf_.placement().hide(true);
    if (!files.isEmpty())
        shelf_.services().navigation->routeFiles(files, std::nullopt);
}

void DropShelfRouting::performDrop(const QList<QUrl>& urls, const DropShelfAction& tile)
{
    shelf_.tileDrops().endDropReading();
    const QList<QUrl> files = existingFileURLs(urls);
    shelf_.dragWatcher().cancelPendingHide();
    shelf_.tileDrops().clearTargetedTiles();
    shelf_.jobs().forgetLastSession();
    if (files.isEmpty()) {
        shelf_.placement().hide(true);
        return;
    }
    switch (tile.kind()) {
    case DropShelfAction::Kind::smartRepeat:
        shelf_.quickOptions().runRememberedPreset(*tile.record(), files);
        break;
    case DropShelfAction::Kind::tool:
        shelf_.quickOptions().presentToolQuickOptions(*tile.manifest(), files);
        break;
    case DropShelfAction::Kind::pdfSubtab:
        shelf_.quickOptions().presentPDFQuickOptions(tile.subtab()->tabRaw, tile.subtab()->theme, files);
        break;
    case DropShelfAction::Kind::stash:
        shelf_.stash().stashFiles(files);
        break;
    case DropShelfAction::Kind::copyToClipboard:
        copyToClipboard(files);
        break;
    case DropShelfAction::Kind::openStudio:
        shelf_.placement().hide(true);
        shelf_.services().navigation->routeFiles(files);
        break;
    }
}

void DropShelfRouting::activateTile(const DropShelfAction& tile)
{
    // Outside the preview tiles act through drops only.
    if (!shelf_.placement().isPreviewMode())
        return;
    shelf_.placement().hide(true);
    switch (tile.kind()) {
    case DropShelfAction::Kind::smartRepeat: {
        const QuickDropPresetRecord& record = *tile.record();
        if (record.pdfSubtabRaw)
            shelf_.services().navigation->openTool(pdfStudioID(), {}, record.pdfSubtabRaw);
        else
            shelf_.services().navigation->openTool(record.toolID);
        break;
    }
    case DropShelfAction::Kind::tool:
        shelf_.services().navigation->openTool(tile.manifest()->id);
        break;
    case DropShelfAction::Kind::pdfSubtab:
        shelf_.services().navigation->openTool(pdfStudioID(), {}, tile.subtab()->tabRaw);
        break;
    case DropShelfAction::Kind::stash:
        shelf_.stash().presentStash();
        break;
    case DropShelfAction::Kind::copyToClipboard:
        shelf_.services().navigation->openTool(clipboardToolID);
        break;
    case DropShelfAction::Kind::openStudio:
        shelf_.services().navigation->showMainWindow();
        break;
    }
}

void DropShelfRouting::copyToClipboard(const QList<QUrl>& files)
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
    shelf_.placement().show(ShelfStage::completed(std::move(result)), false);
}

std::function<void()> DropShelfRouting::studioOpener(std::function<void(AppNavigation&)> open)
{
    return [self = QPointer(&shelf_.placement()), nav = shelf_.services().navigation, open = std::move(open)] {
        if (self)
            self->hide(true);
        open(*nav);
    };
}

void DropShelfRouting::openToolFromShelf(const ToolManifest& manifest, const QList<QUrl>& files,
                                         const std::optional<QString>& subtab)
{
    shelf_.placement().hide(true);
    shelf_.services().navigation->openTool(manifest.id, files, subtab);
}

void DropShelfRouting::openPDFTabFromShelf(const QString& tab, const QList<QUrl>& files,
                                           const QList<QUrl>& targetedFiles)
{
    shelf_.placement().hide(true);
    shelf_.services().navigation->openTool(pdfStudioID(), pdfTabFiles(tab, files, targetedFiles), tab);
}

void DropShelfRouting::openPresetInStudio(const QuickDropPresetRecord& record, const QList<QUrl>& files,
                                          const QList<QUrl>& pdfInputs, const QList<QUrl>& toolInputs)
{
    presetStudioOpener(record, files, pdfInputs, toolInputs)();
}

std::function<void()> DropShelfRouting::presetStudioOpener(const QuickDropPresetRecord& record,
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

void DropShelfRouting::openFilesInStudio(const QList<QUrl>& files)
{
    shelf_.placement().hide(true);
    shelf_.services().navigation->routeFiles(files);
}

void DropShelfRouting::openClipboardFromShelf()
{
    shelf_.placement().hide(true);
    shelf_.services().navigation->openTool(clipboardToolID);
}
