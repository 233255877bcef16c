/*
 * Empties the Trash folders on a worker and reports the outcome on the status line. It shares the
 * cleaning flag with the rest of the store, so isBusy() holds until finishEmptyTrash() runs on the
 * GUI thread.
 */
#include "tools/disk/store/FreeUpSpaceStore.h"

#include "services/localization/TextFormat.h"
#include "tools/disk/TrashEmptying.h"

void FreeUpSpaceStore::emptyTrash()
{
    if (isCleaning_)
        return;
    isCleaning_ = true;
    statusMessage_.reset();
    Q_EMIT changed();
    runFreeUpSpaceWork([this, guard = QPointer(this)] {
        bool succeeded = true;
        for (const QString& trash : TrashEmptying::trashFolders()) {
            TrashEmptying::Outcome outcome = TrashEmptying::emptyTrashFolder(trash);
            // Some items may fail because their folders are closed to writing, so those are opened
            // up and the folder is emptied once more. Only the second outcome then counts.
            if (outcome.failures > 0) {
                TrashEmptying::openUpOwnFolders(trash);
                outcome = TrashEmptying::emptyTrashFolder(trash);
            }
            // One failure marks the whole run as failed, yet the remaining folders are still
            // emptied.
            succeeded = succeeded && outcome.failures == 0;
        }
        postToStore(guard, [this, succeeded] { finishEmptyTrash(succeeded); });
    });
}

void FreeUpSpaceStore::finishEmptyTrash(bool succeeded)
{
    isCleaning_ = false;
    if (succeeded) {
        statusMessage_ = text("Trash emptied.");
        refreshVolumeSpace();
    } else {
        statusMessage_ = formatText(text("Trash: %@"), {text("Some items could not be deleted.")});
    }
    Q_EMIT changed();
}
