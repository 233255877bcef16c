/*
 * Tracks which tiles a drag is over and how many drops are still being read. A receiver's
 * callbacks raise and lower the count of pending drops, and the reading flag follows it,
 * signalling only when it flips. A watchdog resets both if a reading does not end in time.
 */
#include "tools/dropshelf/DropShelfTileDrops.h"

#include "tools/dropshelf/DropShelfServices.h"
#include "tools/dropshelf/DropShelfPlacement.h"
#include "ui/drops/StudioFileDropReceiver.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>

DropShelfTileDrops::DropShelfTileDrops(const DropShelfServices& services, DropShelfPlacement& placement)
    : services_(services)
    , placement_(placement)
{
}

void DropShelfTileDrops::setTileTargeted(QObject* tile, bool targeted)
{
    if (targeted && !targetedTiles_.contains(tile))
        targetedTiles_.append(tile);
    else if (!targeted)
        targetedTiles_.removeAll(tile);
}

void DropShelfTileDrops::clearTargetedTiles()
{
    if (targetedTiles_.isEmpty())
        return;
    targetedTiles_.clear();
    Q_EMIT tileTargetsCleared();
}

void DropShelfTileDrops::dropStaleTileTargets()
{
    // The pointer is in screen coordinates, so each tile maps it into its own. A tile 80 wide
    // whose left edge is at x 100 sees a pointer at 190 as 90, outside its rect, and is let go.
    // Hidden tiles go too.
    const QPoint at = services_.pointer();
    const qsizetype before = targetedTiles_.size();
    targetedTiles_.removeIf([at](const QObject* tile) {
        const auto* widget = qobject_cast<const QWidget*>(tile);
        return !widget || !widget->isVisible() || !widget->rect().contains(widget->mapFromGlobal(at));
    });
    if (targetedTiles_.size() != before)
        Q_EMIT tileTargetsCleared();
}

void DropShelfTileDrops::setMaterializingDrop(bool materializing)
{
    if (isMaterializingDrop_ == materializing)
        return;
    isMaterializingDrop_ = materializing;
    Q_EMIT materializingDropChanged(materializing);
}

void DropShelfTileDrops::beginDropMaterialization()
{
    ++pendingDropMaterializationCount_;
    setMaterializingDrop(true);
    Q_EMIT dropReadingStarted();
    // Armed anew with each drop. When it fires it gives up on all pending drops at once, and hides
    // the panel only if that still shows the drop targets.
    materializationWatchdog_.arm(services_.after, this, dropWatchdog, [this] {
        if (!isMaterializingDrop_)
            return;
        pendingDropMaterializationCount_ = 0;
        setMaterializingDrop(false);
        if (placement_.isVisible() && placement_.stage().kind() == ShelfStage::Kind::dropTargets)
            placement_.hide(true);
    });
}

void DropShelfTileDrops::endDropMaterialization(bool hideIfIdle)
{
    // The clamp matters because a failure can arrive after the watchdog or endDropReading has
    // already zeroed the count. With two drops pending, the first end leaves one and the panel
    // stays; the second clears the flag and cancels the watchdog.
    pendingDropMaterializationCount_ = std::max(pendingDropMaterializationCount_ - 1, 0);
    setMaterializingDrop(pendingDropMaterializationCount_ > 0);
    if (!isMaterializingDrop_)
        materializationWatchdog_.cancel();
    if (hideIfIdle && !isMaterializingDrop_ && placement_.isVisible()
        && placement_.stage().kind() == ShelfStage::Kind::dropTargets)
        placement_.hide(true);
}

void DropShelfTileDrops::endDropReading()
{
    materializationWatchdog_.cancel();
    pendingDropMaterializationCount_ = 0;
    setMaterializingDrop(false);
}

void DropShelfTileDrops::followReadingOf(StudioFileDropReceiver& receiver)
{
    // The receiver may outlive the shelf's pieces.
    const QPointer<DropShelfTileDrops> drops(this);
    // Only the start and the failure are followed here. Whoever takes the files ends a successful
    // reading, as stashFiles does through endDropReading.
    receiver.setOnDropBegan([drops] {
        if (drops)
            drops->beginDropMaterialization();
    });
    receiver.setOnDropFailed([drops] {
        if (drops)
            drops->endDropMaterialization(true);
    });
}
