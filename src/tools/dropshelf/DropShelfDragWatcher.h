#pragma once

#include "tools/dropshelf/DropShelfDelayedWork.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <memory>

class GlobalInputMonitor;
class QMimeData;
class DropShelfDismissal;
class DropShelfPlacement;
class DropShelfRouting;
class DropShelfTileDrops;
class QuickJobRunner;
struct DropShelfServices;

// Start-up and drag watching: notices file drags anywhere on the desktop from
// the drag selection's changes and the left button, shows the drop targets
// for what is dragged, and hides them a grace after the drag ends elsewhere.
class DropShelfDragWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr double dragEventSpacing = 0.08;
    static constexpr int dragPollMs = 150;
    static constexpr double hideGrace = 0.12;
    static constexpr double nearHideGrace = 0.35;
    static constexpr int nearPanelMargin = 28;
    static constexpr double purgeKeepsYoungerThan = 900;
    enum class DragEvent { leftMouseDragged, leftMouseUp };

    DropShelfDragWatcher(const DropShelfServices& services, DropShelfPlacement& placement,
                         DropShelfDismissal& dismissal, DropShelfTileDrops& tileDrops, DropShelfRouting& routing,
                         QuickJobRunner& jobs);
    ~DropShelfDragWatcher() override;

    void start();
    bool isStarted() const { return started_; }
    void setDragWatching(bool enabled);
    bool isWatchingDrags() const { return dragMonitor_ != nullptr; }
    void handleDragEvent(DragEvent event);
    void pollDragState();
    void startDragPollTimer();
    void stopDragPoll() { activeDragTimer_.stop(); }
    bool isDragPollRunning() const { return activeDragTimer_.isActive(); }
    qint64 lastDragChangeCount() const { return lastDragChangeCount_; }

    // Files a part of Brimora starts dragging out (a pin's drag handle).
    void presentForDraggedFiles(const QList<QUrl>& files);
    void showPreview();

    void schedulePendingHide();
    void cancelPendingHide() { pendingHide_.cancel(); }
    bool isPendingHideArmed() const { return pendingHide_.isArmed(); }

    bool isDraggingOutFromStash() const { return isDraggingOutFromStash_; }
    void setDraggingOutFromStash(bool dragging) { isDraggingOutFromStash_ = dragging; }
    // A drag of stashed files out of the panel has ended: it is taken as already seen.
    void endDragOutFromStash();

    // Prunes the drop staging folder off the GUI thread, keeping the files given.
    void pruneStaging(const QList<QUrl>& keeping, double minimumAgeSeconds);

private:
    bool showsDragTargets() const;
    bool showsStash() const;
    void showForDragContents(const QMimeData& mime);
    void runPendingHide();

    const DropShelfServices& services_;
    DropShelfPlacement& placement_;
    DropShelfDismissal& dismissal_;
    DropShelfTileDrops& tileDrops_;
    DropShelfRouting& routing_;
    QuickJobRunner& jobs_;
    bool started_ = false;
    std::unique_ptr<GlobalInputMonitor> dragMonitor_;
    QMetaObject::Connection dragSelectionChanges_;
    std::unique_ptr<QObject> localDragFilter_;
    qint64 lastDragChangeCount_ = 0;
    double lastDragPollTimestamp_ = -1;
    // The drag poll; it only runs while drop targets show for a drag.
    QTimer activeDragTimer_;
    DropShelfDelayedWork pendingHide_;
    bool isDraggingOutFromStash_ = false;
};
