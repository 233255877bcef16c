// The file stash: files held across drags, their batch actions and the ZIP export.
#include "tools/dropshelf/DropShelfStash.h"

#include "framework/ToolIDs.h"
#include "framework/ToolManifest.h"
#include "tools/dropshelf/DropShelfServices.h"
#include "tools/dropshelf/DropShelfPlacement.h"
#include "tools/dropshelf/DropShelfDismissal.h"
#include "tools/dropshelf/DropShelfDragWatcher.h"
#include "tools/dropshelf/DropShelfTileDrops.h"
#include "tools/dropshelf/QuickJobRunner.h"
#include "tools/dropshelf/DropShelfQuickOptions.h"
#include "tools/dropshelf/DropShelfRouting.h"
#include "tools/dropshelf/DropShelfStudioOpener.h"

#include "navigation/AppNavigation.h"
#include "navigation/ToolRegistry.h"
#include "framework/FileURLs.h"
#include "platform/DragSelection.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/dropshelf/DropShelfFiles.h"
#include "tools/pdf/engine/PDFOptions.h"

#include <QDir>
#include <QSet>

namespace {

// Key by which held files are compared. cleanPath folds ".", ".." and doubled slashes, so
// "/a/./b.pdf" and "/a/b.pdf" count as one file. It works on the text alone: a symbolic link and
// its target stay two entries.
QString standardizedPath(const QUrl& url) { return QDir::cleanPath(url.toLocalFile()); }

} // namespace

DropShelfStash::DropShelfStash(const DropShelfServices& services, DropShelfPlacement& placement,
                               DropShelfDismissal& dismissal, DropShelfDragWatcher& dragWatcher,
                               DropShelfTileDrops& tileDrops, QuickJobRunner& jobs, DropShelfQuickOptions& quickOptions,
                               DropShelfRouting& routing, const DropShelfStudioOpener& opener)
    : services_(services)
    , placement_(placement)
    , dismissal_(dismissal)
    , dragWatcher_(dragWatcher)
    , tileDrops_(tileDrops)
    , jobs_(jobs)
    , quickOptions_(quickOptions)
    , routing_(routing)
    , opener_(opener)
{
    // The stash's own jobs log with the shelf.
    addKnownToolManifest({.id = ToolID::dropShelf, .logCategory = lcDropShelf});
}

// Emits on each call, even when the new state equals the old one. Callers that may have changed
// nothing compare first, to spare listeners a needless signal.
void DropShelfStash::setStashState(const FileStashState& state)
{
    stashState_ = state;
    Q_EMIT stashStateChanged();
}

bool DropShelfStash::isShowing() const
{
    return placement_.isVisible() && placement_.stage().kind() == ShelfStage::Kind::stash;
}

void DropShelfStash::stashFiles(const QList<QUrl>& files)
{
    // Comes before any stage change: it zeroes the count of drops being read and cancels their
    // watchdog, since the files are here now.
    tileDrops_.endDropReading();
    // The additions go into a copy, so the comparison below can tell whether anything is new, and
    // a batch of ten files sends one signal, not ten.
    FileStashState state = stashState_;
    QSet<QString> held;
    for (const QUrl& url : state.urls)
        held.insert(standardizedPath(url));
    for (const QUrl& url : existingFileURLs(files)) {
        if (held.contains(standardizedPath(url)))
            continue;
        // Recording the new path as well catches repeats inside one batch: the same file given
        // twice adds one row.
        held.insert(standardizedPath(url));
        state.urls.append(url);
    }
    if (state != stashState_)
        setStashState(state);
    if (stashState_.urls.isEmpty())
        placement_.hide(true);
    else
        presentStash();
}

void DropShelfStash::presentStash()
{
    // The stash holds references only, so a file may have been moved or deleted since it was
    // added. Pruning a copy keeps the signal for the case where something did vanish.
    FileStashState state = stashState_;
    removeMissingFiles(state.urls);
    if (state != stashState_)
        setStashState(state);
    if (stashState_.urls.isEmpty()) {
        // An empty stash closes the panel only if the stash is what it shows; a panel on another
        // stage stays up.
        if (isShowing())
            placement_.hide(true);
        return;
    }
    dismissal_.stopAutoDismiss();
    jobs_.resetQuickSession();
    dismissal_.removeDismissMonitors();
    dragWatcher_.stopDragPoll();
    tileDrops_.clearTargetedTiles();
    // Taken after the pruning, so the summary covers just the files that the stage will list.
    routing_.setDraggedFileSummary(dropShelfFileSummary(stashState_.urls));
    // The stash never takes the keyboard focus.
    placement_.show(ShelfStage::stash(), false);
}

// Matches by standardized path, so a URL spelled differently from the held one still removes it. A
// URL that is not held ends at the comparison, with no signal and no change to the panel.
void DropShelfStash::removeFromStash(const QUrl& url)
{
    const QString target = standardizedPath(url);
    FileStashState state = stashState_;
    state.urls.removeIf([&](const QUrl& held) { return standardizedPath(held) == target; });
    if (state == stashState_)
        return;
    setStashState(state);
    // The stage is tested apart from visibility because the two branches differ: repositioning
    // also needs a visible panel, while the hide needs only the stash stage.
    const bool showing = placement_.stage().kind() == ShelfStage::Kind::stash;
    if (!stashState_.urls.isEmpty()) {
        // The panel's height follows the number of rows.
        if (placement_.isVisible() && showing)
            placement_.repositionPanel();
    } else if (showing) {
        placement_.hide(true);
    }
}

void DropShelfStash::clearStash(bool hideIfShowing)
{
    setStashState({});
    if (hideIfShowing && isShowing())
        placement_.hide(true);
}

// Prunes vanished files first, then either hands the rest to a quick options page or, for the ZIP
// export, starts a job. Pruning can empty the stash, in which case the panel hides and no action
// runs.
void DropShelfStash::runStashBatchAction(FileStashBatchAction action)
{
    FileStashState state = stashState_;
    removeMissingFiles(state.urls);
    if (state != stashState_)
        setStashState(state);
    const QList<QUrl> files = stashState_.urls;
    if (files.isEmpty()) {
        placement_.hide(true);
        return;
    }
    using enum FileStashBatchAction;
    // Every case but compressZip returns, so the code after the switch belongs to the export. A
    // new action without its own case would also end up there.
    switch (action) {
    case mergePDF:
        return quickOptions_.presentPDFQuickOptions(toString(PDFStudioTab::merge), theme(action), files);
    case imagesToPDF:
        return quickOptions_.presentPDFQuickOptions(toString(PDFStudioTab::imagesToPDF), theme(action), files);
    case compressPDF:
        return quickOptions_.presentPDFQuickOptions(toString(PDFStudioTab::compress), theme(action), files);
    case optimizeImages:
    case convertImages:
    case removeBackground:
    case videoStudio:
        // A tool that is not registered offers nothing; the stash stays.
        if (const std::shared_ptr<ToolModule> module = services_.registry->module(toolID(action)))
            quickOptions_.presentToolQuickOptions(module->manifest(), files);
        return;
    case copyAll:
        return routing_.copyToClipboard(files);
    case compressZip:
        break;
    }

    const QString note = countText(LocalizationCenter::shared(), BRIMORA_TEXT("%n item(s) · ZIP"), files.size());
    QuickJobDisplay display;
    display.title = localized(titleKey(action));
    display.subtitle = dropShelfFileSummary(files);
    display.symbol = symbol(action);
    display.theme = theme(action);
    // Names no registered tool: the job keeps the stash's colours.
    display.toolID = ToolID::dropShelf;
    // The opener's closure hides the shelf before it routes these same files to the Studio window.
    display.openInStudio = opener_.studioOpener([files](AppNavigation& nav) { nav.routeFiles(files); });
    // The work holds its own copy of the list: later stash changes leave a running export alone.
    jobs_.startQuickJob(display, std::nullopt, [files, note](const JobContext& context) -> JobEngine::WorkResult {
        // A failed archive passes its JobError on unchanged. A successful one is wrapped in a list
        // of one, because a job's result is a list of artifacts.
        std::expected<Artifact, JobError> archive = archiveStashedFiles(files, note, context);
        if (!archive)
            return std::unexpected(archive.error());
        return QList<Artifact>{*archive};
    });
}
