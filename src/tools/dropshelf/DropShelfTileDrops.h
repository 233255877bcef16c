#pragma once

#include "tools/dropshelf/DropShelfDelayedWork.h"

#include <QList>
#include <QObject>

class DropShelfPlacement;
class StudioFileDropReceiver;
struct DropShelfServices;

// Drops on the shelf's tiles: which tiles a drag targets, and the reading of
// dropped files that keeps the panel up until it ends or its watchdog fires.
class DropShelfTileDrops : public QObject {
    Q_OBJECT
public:
    static constexpr double dropWatchdog = 16;

    DropShelfTileDrops(const DropShelfServices& services, DropShelfPlacement& placement);

    // Tiles under a drag, each counted once while a drag targets it.
    int activeTileTargetedCount() const { return int(targetedTiles_.size()); }
    void setTileTargeted(QObject* tile, bool targeted);
    bool isTileTargeted(const QObject* tile) const { return targetedTiles_.contains(tile); }
    bool hasTargetedTiles() const { return !targetedTiles_.isEmpty(); }
    void clearTargetedTiles();
    // Drops targeted tiles the pointer has left: a source that died sends no leave.
    void dropStaleTileTargets();

    bool isMaterializingDrop() const { return isMaterializingDrop_; }
    int pendingDropMaterializationCount() const { return pendingDropMaterializationCount_; }
    void beginDropMaterialization();
    void endDropMaterialization(bool hideIfIdle);
    // A drop on the receiver keeps the panel up while its files are read.
    void followReadingOf(StudioFileDropReceiver& receiver);
    // Every reading in flight is over.
    void endDropReading();

Q_SIGNALS:
    // A drop is being read: the drag is over, whatever the pointer does next.
    void dropReadingStarted();
    void materializingDropChanged(bool);
    // Targeted tiles that no drag is over any more were let go.
    void tileTargetsCleared();

private:
    void setMaterializingDrop(bool materializing);

    const DropShelfServices& services_;
    DropShelfPlacement& placement_;
    QList<const QObject*> targetedTiles_;
    bool isMaterializingDrop_ = false;
    int pendingDropMaterializationCount_ = 0;
    DropShelfDelayedWork materializationWatchdog_;
};
