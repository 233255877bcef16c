/*
 * Scans a folder tree in the background and lets the user walk into it and send items to the
 * Trash. A scan or drill starts on the GUI thread, runs through runFreeUpSpaceWork() and comes
 * back through postToStore() to an apply method, which drops it unless its id is still the active
 * one. The scanned tree and the path stack hold their own copies of the nodes, so a drill or a
 * removal has to be written into both.
 */
#include "tools/disk/store/FreeUpSpaceStore.h"

#include "framework/ByteCountFormatter.h"
#include "services/localization/CountText.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/disk/CleanupEngine.h"
#include "tools/disk/SpaceExplorerEngine.h"

#include <QFileInfo>

namespace {

// Used for full scans and drills alike. A folder that comes back with totals but no children is
// scanned again by drill() once the user enters it.
constexpr int explorerDepth = 2;

} // namespace

// Starting again while a scan runs replaces it: the old one is asked to stop, and whatever it
// still posts fails the run id test.
void FreeUpSpaceStore::startExplorerScan()
{
    // A drill still running would otherwise append its folder to the path of the new tree.
    cancelDrill();
    if (explorerScanTask_)
        explorerScanTask_->request_stop();
    const QUuid runID = QUuid::createUuid();
    activeExplorerRunID_ = runID;
    isExploring_ = true;
    scanProgress_ = {};
    Q_EMIT changed();

    // Copies of a stop_source share one stop state, so request_stop() on the member reaches the
    // token the worker holds.
    std::stop_source task;
    explorerScanTask_ = task;
    // Copied here so that a later setExplorerRoot() cannot change what the worker scans or what
    // its result is filed under.
    const QUrl root = explorerRoot_;
    runFreeUpSpaceWork([this, guard = QPointer(this), task, runID, root] {
        const auto progress = [this, guard, runID](const ScanProgress& figures) {
            // The figures are posted because the store's fields belong to the GUI thread. The id
            // is tested on arrival, as a newer scan may have begun in between.
            postToStore(guard, [this, runID, figures] {
                if (activeExplorerRunID_ != runID)
                    return;
                scanProgress_ = figures;
                Q_EMIT changed();
            });
        };
        const auto outcome = SpaceExplorerEngine::scan(root, explorerDepth, progress, task.get_token());
        // The only error the scanner gives is its cancellation, which ends silently.
        const std::optional<DiskScan> scan = outcome ? std::optional(*outcome) : std::nullopt;
        postToStore(guard, [this, runID, scan, root] { applyExplorerScan(runID, scan, root); });
    });
}

void FreeUpSpaceStore::applyExplorerScan(const QUuid& runID, const std::optional<DiskScan>& scan, const QUrl& root)
{
    if (activeExplorerRunID_ != runID)
        return;
    isExploring_ = false;
    // Without a result the former tree and path stay on show; only the busy state ends.
    if (!scan) {
        Q_EMIT changed();
        return;
    }
    diskScan_ = scan;
    pathStack_ = {scan->root};
    // Read for the scanned root whatever tab is open by now, whereas refreshVolumeSpace() would
    // take the home folder outside the explorer tab.
    volumeSpace_ = VolumeSpace::read(root);
    Q_EMIT changed();
    const QString subtitle = scan->root.name + QStringLiteral(": ") + sharedByteCountFormatter().string(scan->root.size)
                             + QStringLiteral(" · ")
                             + countText(services_.l10n, BRIMORA_TEXT("%n file(s) scanned"), scan->root.fileCount);
    showCompletionToast(text("Space Explorer Scan Complete"), subtitle, toolSymbol, Tab::explorer);
}

void FreeUpSpaceStore::cancelExplorerScan()
{
    cancelDrill();
    // An empty id equals no run id, so a result already queued is dropped even if the stop came
    // too late for the worker.
    activeExplorerRunID_.reset();
    if (explorerScanTask_) {
        explorerScanTask_->request_stop();
        explorerScanTask_.reset();
    }
    isExploring_ = false;
    Q_EMIT changed();
}

// Enters a folder: at once if its children are known, otherwise after a scan of that folder alone.
// Files are ignored.
void FreeUpSpaceStore::drill(const DiskNode& node)
{
    if (!node.isDirectory)
        return;
    cancelDrill();
    if (!node.children.isEmpty()) {
        pathStack_.append(node);
        Q_EMIT changed();
        return;
    }
    // Nothing to gain from a scan here. Both figures must be zero or less to skip it: a folder
    // with no files but a size of 4096 is still scanned.
    if (!node.isReadable || (node.fileCount <= 0 && node.size <= 0))
        return;
    const QUuid drillID = QUuid::createUuid();
    activeDrillID_ = drillID;
    isDrilling_ = true;
    Q_EMIT changed();

    std::stop_source task;
    drillTask_ = task;
    const QUrl folder = node.url;
    runFreeUpSpaceWork([this, guard = QPointer(this), task, drillID, folder] {
        const auto outcome = SpaceExplorerEngine::scan(folder, explorerDepth, {}, task.get_token());
        // cancelDrill() has already reset the state, so there is nothing to report. A stop that
        // arrives after this test is caught by the drill id instead.
        if (task.stop_requested())
            return;
        const std::optional<DiskNode> fresh = outcome ? std::optional(outcome->root) : std::nullopt;
        postToStore(guard, [this, fresh, drillID, folder] { applyDrillResult(fresh, drillID, folder); });
    });
}

void FreeUpSpaceStore::applyDrillResult(const std::optional<DiskNode>& node, const QUuid& drillID,
                                        const QUrl& folderURL)
{
    if (activeDrillID_ != drillID)
        return;
    activeDrillID_.reset();
    drillTask_.reset();
    isDrilling_ = false;
    // A failed scan only ends the drill and leaves the path where it was.
    if (node) {
        const QString path = standardizedPath(folderURL);
        if (diskScan_)
            diskScan_->root = diskScan_->root.replacing(folderURL, path, *node);
        // Each ancestor on the path holds its own copy of the subtree and needs the fresh node
        // too, or going back would show the folder without children. Drilling into C from the path
        // A, B refreshes A and B, then appends C to give A, B, C.
        for (DiskNode& stacked : pathStack_)
            stacked = stacked.replacing(folderURL, path, *node);
        pathStack_.append(*node);
    }
    Q_EMIT changed();
}

// Does no harm when no drill runs, though it still emits changed().
void FreeUpSpaceStore::cancelDrill()
{
    activeDrillID_.reset();
    if (drillTask_) {
        drillTask_->request_stop();
        drillTask_.reset();
    }
    isDrilling_ = false;
    Q_EMIT changed();
}

std::optional<DiskNode> FreeUpSpaceStore::currentExplorerNode() const
{
    if (!pathStack_.isEmpty())
        return pathStack_.last();
    if (diskScan_)
        return diskScan_->root;
    return std::nullopt;
}

void FreeUpSpaceStore::trashNode(const DiskNode& node)
{
    if (!node.canTrash)
        return;
    const QUrl url = node.url;
    const QString name = node.name;
    // Reached from the scanned folder down, so a folder swapped for a link since
    // the scan sends nothing outside the scanned tree to the Trash.
    const QString root = diskScan_ ? standardizedPath(diskScan_->root.url) : QString();
    runFreeUpSpaceWork([this, guard = QPointer(this), url, name, root] {
        const QString path = standardizedPath(url);
        // An empty reason means the move succeeded; any other text is shown to the user as the
        // cause.
        const QString reason = CleanupEngine::moveToTrash(root, path);
        if (reason.isEmpty())
            postToStore(guard, [this, url, path, name] { applyTrashedNode(url, path, folderPrefix(path), name); });
        else
            postToStore(guard, [this, name, reason] {
                setStatusMessage(formatText(text("Could not trash %@: %@"), {name, reason}));
            });
    });
}

void FreeUpSpaceStore::applyTrashedNode(const QUrl& url, const QString& path, const QString& prefix,
                                        const QString& name)
{
    if (diskScan_) {
        diskScan_->root = diskScan_->root.removing(url, path);
        diskScan_->largestFiles = SpaceExplorerEngine::pruneNodes(diskScan_->largestFiles, path, prefix);
    }
    // Entries for the trashed item leave the path first; those that remain then lose it from their
    // own copies of the tree.
    pathStack_ = SpaceExplorerEngine::pruneNodes(pathStack_, path, prefix);
    for (DiskNode& stacked : pathStack_)
        stacked = stacked.removing(url, path);
    refreshVolumeSpace();
    statusMessage_ = formatText(text("Moved %@ to Trash."), {name});
    Q_EMIT changed();
}
