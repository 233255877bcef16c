/*
 * Runs the store's cleanup scans and removals as background work and applies their results to the
 * store's state. A scan goes from startCleanupScan() to applyCleanupScan(), which replaces the
 * findings and resets the selection. Cleaning goes from cleanSelected() to finishCleaning(), which
 * starts a silent scan so that the findings match the disk again. Scans may replace one another,
 * with a run ID deciding whose result counts, while a second cleaning is refused until the first
 * has finished.
 */
#include "tools/disk/store/FreeUpSpaceStore.h"

#include "framework/ByteCountFormatter.h"
#include "services/localization/TextFormat.h"
#include "tools/disk/CleanupEngine.h"

#include <QDir>
#include <QPointer>

namespace {

qint64 itemBytes(const QList<CleanupItem>& items)
{
    qint64 total = 0;
    for (const CleanupItem& item : items)
        total += item.size;
    return total;
}

} // namespace

void FreeUpSpaceStore::startCleanupScan(bool showToast)
{
    if (cleanupScanTask_)
        cleanupScanTask_->request_stop();
    const QUuid runID = QUuid::createUuid();
    // Stopping the old scan is not enough: it may have passed its last stop check with its result
    // already on the way. The new ID makes applyCleanupScan() drop that result.
    activeCleanupRunID_ = runID;
    isScanning_ = true;
    // The silent rescan after cleaning keeps the line that reports the cleaning.
    if (showToast)
        statusMessage_.reset();
    Q_EMIT changed();

    std::stop_source task;
    // Copies of a stop source share one stop state, so a later request through the member reaches
    // the copy held by the work.
    cleanupScanTask_ = task;
    const QString home = QDir::homePath();
    // A given clock is read here, on the GUI thread; the system clock anew per category.
    const QDateTime started = now();
    runFreeUpSpaceWork([this, guard = QPointer(this), task, runID, showToast, home, started, clock = services_.clock] {
        const std::stop_token stop = task.get_token();
        QList<CleanupFinding> findings;
        for (const CleanupCategory& category : CleanupCategory::catalog(home))
            findings.append(CleanupEngine::scan(category, clock ? started : QDateTime::currentDateTime(), stop));
        // A stopped scan may hold partial findings, so they are not posted.
        if (stop.stop_requested())
            return;
        postToStore(guard, [this, runID, findings, showToast] { applyCleanupScan(runID, findings, showToast); });
    });
}

void FreeUpSpaceStore::applyCleanupScan(const QUuid& runID, const QList<CleanupFinding>& findings, bool showToast)
{
    if (activeCleanupRunID_ != runID)
        return;
    findings_ = findings;
    // Each scan starts the selection afresh from the defaults; earlier choices are not carried
    // over. A category without bytes is not preselected, even if it is a default.
    selectedCategoryIDs_.clear();
    qint64 total = 0;
    for (const CleanupFinding& finding : findings) {
        const qint64 bytes = itemBytes(finding.items);
        total += bytes;
        if (bytes > 0 && finding.category.selectedByDefault)
            selectedCategoryIDs_.insert(finding.category.id);
    }
    // Exclusions belong to the replaced findings, so they go with them.
    excludedItemURLs_.clear();
    isScanning_ = false;
    refreshVolumeSpace();
    // "category" takes no "(s)": one finding has a sentence of its own.
    const QString message = findings.size() == 1
                                ? formatText(text("Found %@ in 1 category."), {sharedByteCountFormatter().string(total)})
                                : formatText(text("Found %@ across %d categories."),
                                             {sharedByteCountFormatter().string(total), qint64(findings.size())});
    // In a silent rescan the message is built but not shown, which leaves the cleaning's result in
    // place.
    if (showToast)
        statusMessage_ = message;
    Q_EMIT changed();
    if (showToast)
        showCompletionToast(text("Cleanup Scan Complete"), message, toolSymbol, Tab::cleanup);
}

std::tuple<qint64, qint64, qint64> FreeUpSpaceStore::selectedTotals() const
{
    qint64 trash = 0;
    qint64 permanent = 0;
    // Built from the same plan as cleanSelected(), so the totals follow the same selection and
    // exclusions. Entries of 30 bytes for the Trash and 20 permanent give {30, 20, 50}.
    for (const CleanupPlanEntry& entry : cleanupPlan(findings_, selectedCategoryIDs_, excludedItemURLs_))
        (entry.category.removal == CleanupCategory::Removal::permanent ? permanent : trash) += itemBytes(entry.items);
    return {trash, permanent, trash + permanent};
}

void FreeUpSpaceStore::cleanSelected()
{
    if (isCleaning_)
        return;
    // The plan is copied into the work, so later changes to the selection do not affect a running
    // cleaning.
    const QList<CleanupPlanEntry> plan = cleanupPlan(findings_, selectedCategoryIDs_, excludedItemURLs_);
    if (plan.isEmpty())
        return;
    isCleaning_ = true;
    statusMessage_.reset();
    Q_EMIT changed();
    runFreeUpSpaceWork([this, guard = QPointer(this), plan] {
        qint64 trashed = 0;
        qint64 deleted = 0;
        std::optional<QString> firstFailure;
        // A failure does not end the loop: later entries are still removed and counted, but only
        // the first failure's text is kept for the message.
        for (const CleanupPlanEntry& entry : plan) {
            const CleanupRemovalResult result = CleanupEngine::remove(entry.items, entry.category);
            trashed += result.trashedBytes;
            deleted += result.deletedBytes;
            if (!firstFailure && !result.failures.isEmpty())
                firstFailure = result.failures.first();
        }
        postToStore(guard, [this, trashed, deleted, firstFailure] { finishCleaning(trashed, deleted, firstFailure); });
    });
}

void FreeUpSpaceStore::finishCleaning(qint64 trashed, qint64 deleted, const std::optional<QString>& failure)
{
    isCleaning_ = false;
    QString message = formatText(text("Moved %@ to Trash, deleted %@ permanently."),
                                 {sharedByteCountFormatter().string(trashed), sharedByteCountFormatter().string(deleted)});
    if (failure)
        message += QLatin1Char(' ') + *failure;
    // Must be set before the rescan below, whose changed() signal announces it together with the
    // cleared isCleaning_.
    statusMessage_ = message;
    refreshVolumeSpace();
    startCleanupScan(false);
}
