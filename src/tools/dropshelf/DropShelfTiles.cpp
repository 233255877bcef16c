/*
 * Decides which tiles the shelf offers for a set of dragged files. The files' content types select
 * the tools that accept them, and those tools together with the files' category select a tile
 * layout. A remembered preset may go in front, and the stash tile closes the list.
 */
#include "tools/dropshelf/DropShelfTiles.h"

#include "framework/ManifestMatching.h"
#include "framework/ToolIDs.h"
#include "framework/ToolModule.h"
#include "tools/disk/pages/FreeUpSpaceTool.h"
#include "tools/dropshelf/QuickDropRepeatMemory.h"
#include "tools/pdf/studio/PDFToolModule.h"

#include <algorithm>

namespace {

struct SubtabRow {
    PDFStudioTab tab;
    const char* symbol;
    ToolThemeKey theme;
};

// Looked up by tab, so the order of rows has no effect on the order of tiles. A tab without a row
// gets the fallback look in pdfSubtabAction.
constexpr SubtabRow subtabRows[] = {
    {PDFStudioTab::merge, "doc.on.doc.fill", ToolThemeKey::pdfStudio},
    {PDFStudioTab::compress, "arrow.down.right.and.arrow.up.left", ToolThemeKey::optimizeImages},
    {PDFStudioTab::pdfToImages, "photo.on.rectangle.angled", ToolThemeKey::convertVideo},
    {PDFStudioTab::protect, "lock.shield.fill", ToolThemeKey::screenshot},
    {PDFStudioTab::ocr, "doc.text.viewfinder", ToolThemeKey::windowManager},
    {PDFStudioTab::organize, "square.grid.2x2.fill", ToolThemeKey::pdfStudio},
    {PDFStudioTab::imagesToPDF, "doc.richtext.fill", ToolThemeKey::pdfStudio},
};

// The order here is the order of the tiles.
const QStringList preferredImageTools = {ToolID::convertImages, ToolID::removeBackground, ToolID::optimizeImages,
                                         ToolID::screenshot};

QList<DropShelfAction> toolTiles(const QList<ToolManifest>& manifests)
{
    QList<DropShelfAction> tiles;
    for (const ToolManifest& manifest : manifests)
        tiles.append(DropShelfAction::tool(manifest));
    return tiles;
}

QList<DropShelfAction> imageTiles(const QList<ToolManifest>& accepting)
{
    QList<DropShelfAction> tiles;
    // Tools already placed are erased from this copy, so the remainder can follow without repeats.
    // If optimizeImages, some other tool and convertImages accept the files, the tiles run
    // convertImages, optimizeImages, the other tool, then images to PDF.
    QList<ToolManifest> rest = accepting;
    for (const QString& id : preferredImageTools) {
        const auto it = std::find_if(rest.begin(), rest.end(), [&](const ToolManifest& m) { return m.id == id; });
        if (it == rest.end())
            continue;
        tiles.append(DropShelfAction::tool(*it));
        rest.erase(it);
    }
    tiles += toolTiles(rest);
    tiles.append(pdfSubtabAction(PDFStudioTab::imagesToPDF));
    return tiles;
}

QList<ToolManifest> inVideoOrder(QList<ToolManifest> manifests)
{
    // Puts convertVideo first and sorts the others by title. Two entries that are both
    // convertVideo compare as equal, which keeps this a valid ordering for the sort.
    std::stable_sort(manifests.begin(), manifests.end(), [](const ToolManifest& a, const ToolManifest& b) {
        const bool aFirst = a.id == ToolID::convertVideo;
        const bool bFirst = b.id == ToolID::convertVideo;
        if (aFirst != bFirst)
            return aFirst;
        return !aFirst && a.title < b.title;
    });
    return manifests;
}

// The first matching rule wins, so the order of the tests matters. An empty category equals none
// of the enum values and falls through to the tests on the accepting tools.
QList<DropShelfAction> toolOrWorkflowTiles(const QList<ToolManifest>& accepting,
                                           std::optional<QuickDropFileCategory> category, int urlCount)
{
    using enum QuickDropFileCategory;
    // Holds only when PDF Studio is the sole accepting tool; its tabs then become the tiles. It
    // precedes the category tests, which would otherwise give PDFs just the merge and PDF Studio
    // tiles.
    if (accepting == QList{PDFToolModule::staticManifest()})
        return pdfSubtabActions(urlCount);
    if (category == image)
        return imageTiles(accepting);
    if (category == pdf || category == pdfOrImage)
        return {pdfSubtabAction(PDFStudioTab::merge), DropShelfAction::tool(PDFToolModule::staticManifest())};
    // A video that no tool accepts skips this and reaches the copy and open Studio tiles at the
    // end.
    if (category == video && !accepting.isEmpty())
        return toolTiles(inVideoOrder(accepting));
    if (accepting == QList{FreeUpSpaceTool::staticManifest()})
        return {DropShelfAction::tool(FreeUpSpaceTool::staticManifest()), DropShelfAction::copyToClipboard()};
    if (!accepting.isEmpty())
        return toolTiles(accepting);
    return {DropShelfAction::copyToClipboard(), DropShelfAction::openStudio()};
}

} // namespace

DropShelfAction pdfSubtabAction(PDFStudioTab tab)
{
    const QString raw = toString(tab);
    for (const SubtabRow& row : subtabRows) {
        if (row.tab == tab)
            return DropShelfAction::pdfSubtab(raw, raw, QLatin1String(row.symbol), ToolTheme::forKey(row.theme));
    }
    // The stamp tab has no tile of its own; it still opens PDF Studio.
    return DropShelfAction::pdfSubtab(raw, raw, QStringLiteral("doc.richtext.fill"),
                                      ToolTheme::forKey(PDFToolModule::staticManifest().themeKey));
}

// Two or more files get merge, but not protect or organize, which are offered for a single file.
QList<DropShelfAction> pdfSubtabActions(int pdfCount)
{
    using enum PDFStudioTab;
    const QList<PDFStudioTab> tabs = pdfCount > 1 ? QList{merge, compress, pdfToImages, ocr}
                                                  : QList{compress, pdfToImages, protect, ocr, organize};
    QList<DropShelfAction> tiles;
    for (PDFStudioTab tab : tabs)
        tiles.append(pdfSubtabAction(tab));
    return tiles;
}

QList<DropShelfAction> dropShelfTileList(const QList<std::shared_ptr<ToolModule>>& modules, const QList<QUrl>& urls,
                                         const QuickDropRepeatMemory& memory, int stashCount)
{
    QList<ContentType> types;
    for (const QUrl& url : urls) {
        // A URL without a known type is left out of the types but still counts in urlCount: three
        // URLs, one of them untyped, give two types and a count of three.
        if (const std::optional<ContentType> type = contentType(url))
            types.append(*type);
    }
    QList<ToolManifest> accepting;
    if (!types.isEmpty()) {
        // Tools that take the whole mix come first. Only when there are none, as may happen with a
        // PDF beside a video, do tools that take some of the files get a tile.
        accepting = toolManifestsAcceptingAll(modules, types);
        if (accepting.isEmpty())
            accepting = toolManifestsAcceptingAny(modules, types);
    }
    const auto urlCount = int(urls.size());
    const std::optional<QuickDropFileCategory> category = classifyQuickDropFiles(types);
    QList<DropShelfAction> tiles = toolOrWorkflowTiles(accepting, category, urlCount);
    if (category) {
        // The memory is asked by category and file count together. Without a category there is
        // nothing to look up, so no repeat tile appears.
        const std::optional<QuickDropPresetRecord> remembered = memory.preset(*category, urlCount);
        // Several PDFs already get the merge tile.
        if (remembered && remembered->kind != QuickDropPresetKind::pdfMerge)
            tiles.prepend(DropShelfAction::smartRepeat(*remembered));
    }
    // Added after every layout, so even files that no tool accepts can be stashed.
    tiles.append(DropShelfAction::stash(stashCount));
    return tiles;
}
