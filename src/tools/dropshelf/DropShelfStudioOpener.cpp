/*
 * Builds the closures that lead from the shelf to the Studio window. Each one hides the shelf if
 * it still exists, then runs an opening step on the navigation. For a preset, that step chooses
 * between a PDF Studio tab and the preset's own tool, and picks the file list to match.
 */
#include "tools/dropshelf/DropShelfStudioOpener.h"

#include "navigation/AppNavigation.h"
#include "tools/dropshelf/DropShelfPlacement.h"
#include "tools/dropshelf/DropShelfServices.h"
#include "tools/pdf/engine/PDFOptions.h"
#include "tools/pdf/studio/PDFToolModule.h"

#include <QPointer>

namespace {

bool takesEveryDroppedFile(const QString& tab)
{
    return tab == toString(PDFStudioTab::merge) || tab == toString(PDFStudioTab::imagesToPDF);
}

bool opensSubtitles(QuickDropPresetKind kind)
{
    using enum QuickDropPresetKind;
    return kind == videoGenerateSRT || kind == audioGenerateSRT || kind == audioGenerateVTT || kind == audioExtractTXT;
}

} // namespace

DropShelfStudioOpener::DropShelfStudioOpener(const DropShelfServices& services, DropShelfPlacement& placement)
    : services_(services)
    , placement_(placement)
{
}

QString DropShelfStudioOpener::pdfStudioID() { return PDFToolModule::staticManifest().id; }

QList<QUrl> DropShelfStudioOpener::pdfTabFiles(const QString& tab, const QList<QUrl>& files,
                                               const QList<QUrl>& targetedFiles)
{
    // With three dropped files of which two are targeted, merge gets all three and compress gets
    // the two. With none targeted, compress gets all three.
    if (takesEveryDroppedFile(tab) || targetedFiles.isEmpty())
        return files;
    return targetedFiles;
}

std::function<void()> DropShelfStudioOpener::studioOpener(std::function<void(AppNavigation&)> open) const
{
    // Captures no "this": the navigation is copied out of the services and the placement is
    // watched by a QPointer, so the closure can run after this object is gone.
    return [self = QPointer(&placement_), nav = services_.navigation, open = std::move(open)] {
        if (self)
            self->hide(true);
        open(*nav);
    };
}

void DropShelfStudioOpener::openPresetInStudio(const QuickDropPresetRecord& record, const QList<QUrl>& files,
                                               const QList<QUrl>& pdfInputs, const QList<QUrl>& toolInputs) const
{
    presetStudioOpener(record, files, pdfInputs, toolInputs)();
}

std::function<void()> DropShelfStudioOpener::presetStudioOpener(const QuickDropPresetRecord& record,
                                                                const QList<QUrl>& files,
                                                                const QList<QUrl>& pdfInputs,
                                                                const QList<QUrl>& toolInputs) const
{
    return studioOpener([record, files, pdfInputs, toolInputs](AppNavigation& nav) {
        // A preset with a PDF tab opens PDF Studio whatever its toolID says. Other presets open
        // their own tool, on the subtitles tab if they produce a transcript.
        if (record.pdfSubtabRaw) {
            nav.openTool(pdfStudioID(), pdfTabFiles(*record.pdfSubtabRaw, files, pdfInputs), record.pdfSubtabRaw);
            return;
        }
        nav.openTool(record.toolID, toolInputs,
                     opensSubtitles(record.kind) ? std::optional(QStringLiteral("subtitles")) : std::nullopt);
    });
}
