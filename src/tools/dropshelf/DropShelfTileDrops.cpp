#include "tools/dropshelf/DropShelfTileDrops.h"

#include "tools/dropshelf/ScreenDropShelfController.h"

#include <QWidget>

#include <algorithm>

DropShelfTileDrops::DropShelfTileDrops(ScreenDropShelfController& shelf)
    : shelf_(shelf)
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
    const QPoint at = shelf_.services().pointer();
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
    shelf_.dragWatcher().cancelPendingHide();
    shelf_.dragWatcher().stopDragPoll();
    materializationWatchdog_.arm(shelf_.services().after, this, dropWatchdog, [this] {
        if (!isMaterializingDrop_)
            return;
        pendingDropMaterializationCount_ = 0;
        setMaterializingDrop(false);
        const DropShelfPlacement& placement = shelf_.placement();
        if (placement.isVisible() && placement.stage().kind() == ShelfStage::Kind::dropTargets)
            shelf_.placement().hide(true);
    });
}

void DropShelfTileDrops::endDropMaterialization(bool hideIfIdle)
{
    pendingDropMaterializationCount_ = std::max(pendingDropMaterializationCount_ - 1, 0);
    setMaterializingDrop(pendingDropMaterializationCount_ > 0);
    if (!isMaterializingDrop_)
        materializationWatchdog_.cancel();
    const DropShelfPlacement& placement = shelf_.placement();
    if (hideIfIdle && !isMaterializingDrop_ && placement.isVisible()
        && placement.stage().kind() == ShelfStage::Kind::dropTargets)
        shelf_.placement().hide(true);
}

void DropShelfTileDrops::endDropReading()
{
    materializationWatchdog_.cancel();
    pendingDropMaterializationCount_ = 0;
    setMaterializingDrop(false);
}
