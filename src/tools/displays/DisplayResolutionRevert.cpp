/*
 * Runs a countdown in one-second scheduler tasks and restores the previous display mode when it
 * reaches zero. The public countdown state and the private previous mode are set and cleared
 * together, and keeping, cancelling and reverting all end in cancelPendingRevert.
 */
#include "tools/displays/DisplayResolutionRevert.h"

DisplayResolutionRevert::DisplayResolutionRevert(PurgeScheduler& scheduler, Hooks hooks, QObject* parent)
    : QObject(parent), scheduler_(scheduler), hooks_(std::move(hooks))
{
}

void DisplayResolutionRevert::setPendingRevert(std::optional<PendingResolutionRevert> pending)
{
    if (pending == pendingRevert_)
        return;
    pendingRevert_ = std::move(pending);
    Q_EMIT pendingRevertChanged();
}

void DisplayResolutionRevert::startRevertCountdown(const ManagedDisplay& display, const QString& targetLabel,
                                                   const QString& previousModeID, const DisplayBackendMode& previous,
                                                   bool newHiDPI)
{
    // Must come first, since it clears the previous mode that the next line stores. An earlier
    // countdown is dropped without restoring its mode.
    cancelPendingRevert();
    pendingPreviousMode_ = PreviousMode{display.id, previous, display.persistentKey, newHiDPI, display.isBuiltIn};
    setPendingRevert(PendingResolutionRevert{display.id, display.name, targetLabel, previousModeID, revertSeconds});
    scheduleRevertTick();
}

void DisplayResolutionRevert::scheduleRevertTick()
{
    revertTask_ = scheduler_.schedule(1000, [this] {
        // This task has already run, so its id is forgotten before another is scheduled.
        revertTask_ = 0;
        if (!pendingRevert_)
            return;
        // Changing a copy lets setPendingRevert see a difference and emit. From 15, the fifteenth
        // tick publishes 0 and then reverts.
        PendingResolutionRevert next = *pendingRevert_;
        --next.secondsRemaining;
        setPendingRevert(next);
        if (next.secondsRemaining <= 0)
            revertPendingResolution();
        else
            scheduleRevertTick();
    });
}

void DisplayResolutionRevert::keepPendingResolution()
{
    // Runs before the cancel, which clears the key and choice passed here.
    if (pendingPreviousMode_ && !pendingPreviousMode_->isBuiltIn)
        hooks_.keepHiDPI(pendingPreviousMode_->persistentKey, pendingPreviousMode_->pendingHiDPI);
    cancelPendingRevert();
}

void DisplayResolutionRevert::cancelPendingRevert()
{
    scheduler_.cancel(revertTask_);
    revertTask_ = 0;
    setPendingRevert(std::nullopt);
    pendingPreviousMode_.reset();
}

void DisplayResolutionRevert::revertPendingResolution()
{
    // Without a matching pair of states nothing is restored; the leftovers are just cleared.
    if (!pendingRevert_ || !pendingPreviousMode_ || pendingRevert_->displayID != pendingPreviousMode_->displayID) {
        cancelPendingRevert();
        return;
    }
    // Copied because the cancel resets it. The hook then runs with no revert pending.
    const PreviousMode previous = *pendingPreviousMode_;
    cancelPendingRevert();
    hooks_.restoreMode(previous.displayID, previous.mode.id);
}
