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
    const QString trash = TrashEmptying::trashFolder();
    runFreeUpSpaceWork([this, guard = QPointer(this), trash] {
        TrashEmptying::Outcome outcome = TrashEmptying::emptyTrashFolder(trash);
        if (outcome.failures > 0) {
            TrashEmptying::openUpOwnFolders(trash);
            outcome = TrashEmptying::emptyTrashFolder(trash);
        }
        const bool succeeded = outcome.failures == 0;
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
