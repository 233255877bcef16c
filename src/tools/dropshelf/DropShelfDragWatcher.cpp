// Noticing file drags anywhere on the desktop, and start-up.
#include "tools/dropshelf/DropShelfDragWatcher.h"

#include "framework/ToolIDs.h"
#include "tools/dropshelf/DropShelfSettings.h"
#include "navigation/DropShelfHook.h"
#include "framework/FileURLs.h"
#include "platform/DragSelection.h"
#include "platform/GlobalInputMonitor.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/dropshelf/DropShelfFiles.h"
#include "tools/dropshelf/DropShelfServices.h"
#include "tools/dropshelf/DropShelfPlacement.h"
#include "tools/dropshelf/DropShelfDismissal.h"
#include "tools/dropshelf/DropShelfTileDrops.h"
#include "tools/dropshelf/DropShelfRouting.h"
#include "tools/dropshelf/QuickJobRunner.h"
#include "tools/dropshelf/ScreenDropShelfPanel.h"
#include "ui/drops/DragContents.h"
#include "ui/drops/DropStaging.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>

namespace {

const QStringList previewToolIDs = {ToolID::removeBackground, ToolID::screenshot, ToolID::convertImages,
                                    ToolID::convertVideo};

// Drags inside Brimora's own windows: left-button motion and the release.
class LocalDragFilter final : public QObject {
public:
    explicit LocalDragFilter(std::function<void(DropShelfDragWatcher::DragEvent)> report)
        : report_(std::move(report))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A mouse event reaches the window first, then its widgets: take it once.
        if (!watched->isWindowType())
            return false;
        if (event->type() == QEvent::MouseMove) {
            if (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)
                report_(DropShelfDragWatcher::DragEvent::leftMouseDragged);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                report_(DropShelfDragWatcher::DragEvent::leftMouseUp);
        }
        return false;
    }

private:
    std::function<void(DropShelfDragWatcher::DragEvent)> report_;
};

bool offersWebContent(const QMimeData& mime)
{
    return mime.hasHtml() || mime.hasFormat(QStringLiteral("text/x-moz-url"))
        || mime.hasFormat(QStringLiteral("_NETSCAPE_URL")) || dragURLString(mime).has_value();
}

} // namespace

DropShelfDragWatcher::DropShelfDragWatcher(const DropShelfServices& services, DropShelfPlacement& placement,
                                           DropShelfDismissal& dismissal, DropShelfTileDrops& tileDrops,
                                           DropShelfRouting& routing, QuickJobRunner& jobs)
    : services_(services)
    , placement_(placement)
    , dismissal_(dismissal)
    , tileDrops_(tileDrops)
    , routing_(routing)
    , jobs_(jobs)
{
    activeDragTimer_.setInterval(dragPollMs);
    activeDragTimer_.setTimerType(Qt::CoarseTimer);
    connect(&activeDragTimer_, &QTimer::timeout, this, &DropShelfDragWatcher::pollDragState);
}

DropShelfDragWatcher::~DropShelfDragWatcher() = default;

bool DropShelfDragWatcher::showsDragTargets() const
{
    return placement_.isVisible() && !placement_.isPreviewMode()
        && placement_.stage().kind() == ShelfStage::Kind::dropTargets;
}

bool DropShelfDragWatcher::showsStash() const
{
    return placement_.isVisible() && placement_.stage().kind() == ShelfStage::Kind::stash;
}

void DropShelfDragWatcher::start()
{
    if (started_)
        return;
    started_ = true;
    // Nothing staged by an earlier run is still in use.
    pruneStaging({}, 0);
    lastDragChangeCount_ = services_.dragSelection->changeCount();
    DropShelfSettings& shelfSettings = *services_.shelfSettings;
    setDragWatching(shelfSettings.screenDropShelfEnabled());
    connect(&shelfSettings, &DropShelfSettings::screenDropShelfEnabledChanged, this,
            &DropShelfDragWatcher::setDragWatching);
    DropShelfHook::setPresentForDraggedFiles([self = QPointer(this)](const QList<QUrl>& files) {
        if (self)
            self->presentForDraggedFiles(files);
    });
}

void DropShelfDragWatcher::setDragWatching(bool enabled)
{
    DragSelection* dragSelection = services_.dragSelection;
    if (!enabled) {
        if (dragMonitor_) {
            dragMonitor_->stop();
            dragMonitor_->disconnect(this);
            // Its report may be the one running now.
            dragMonitor_.release()->deleteLater();
        }
        if (localDragFilter_) {
            qApp->removeEventFilter(localDragFilter_.get());
            localDragFilter_.reset();
        }
        disconnect(dragSelectionChanges_);
        activeDragTimer_.stop();
        return;
    }
    lastDragChangeCount_ = dragSelection->changeCount();
    if (!dragSelectionChanges_) {
        // A drag of content takes the drag selection as it begins: the shelf
        // looks when the window system says so, and reads no pointer motion
        // (a window moved or text selected would wake it at every step).
        dragSelectionChanges_ =
            connect(dragSelection, &DragSelection::changed, this, &DropShelfDragWatcher::pollDragState);
    }
    if (!dragMonitor_) {
        dragMonitor_ = services_.makeInputMonitor();
        if (dragMonitor_) {
            dragMonitor_->ignoreDrags();
            connect(dragMonitor_.get(), &GlobalInputMonitor::buttonReleased, this, [this](Qt::MouseButton button, QPoint) {
                if (button == Qt::LeftButton)
                    handleDragEvent(DragEvent::leftMouseUp);
            });
            dragMonitor_->start();
        }
    }
    if (!localDragFilter_ && qApp) {
        localDragFilter_ = std::make_unique<LocalDragFilter>([self = QPointer(this)](DragEvent event) {
            if (self)
                self->handleDragEvent(event);
        });
        qApp->installEventFilter(localDragFilter_.get());
    }
}

void DropShelfDragWatcher::handleDragEvent(DragEvent event)
{
    if (!services_.shelfSettings->screenDropShelfEnabled())
        return;
    if (event == DragEvent::leftMouseUp) {
        if (!activeDragTimer_.isActive() && !placement_.isVisible())
            return;
        pollDragState();
        return;
    }
    // Motion comes at the rate of the pointer, for every drag: one clock read until the spacing passed.
    const double time = services_.clock();
    if (lastDragPollTimestamp_ >= 0 && time - lastDragPollTimestamp_ < dragEventSpacing)
        return;
    lastDragPollTimestamp_ = time;
    pollDragState();
    if (showsDragTargets())
        startDragPollTimer();
}

void DropShelfDragWatcher::startDragPollTimer()
{
    if (!activeDragTimer_.isActive())
        activeDragTimer_.start();
}

void DropShelfDragWatcher::pollDragState()
{
    if (isDraggingOutFromStash_)
        return;
    DragSelection* dragSelection = services_.dragSelection;
    const qint64 count = dragSelection->changeCount();
    const bool showsTargets = showsDragTargets();
    // No new drag and nothing shown or polled: pressed or not, there is nothing
    // to do, so the button is not asked for (a round trip on every drag step).
    if (count == lastDragChangeCount_ && !showsTargets && !activeDragTimer_.isActive())
        return;
    const bool pressed = dragSelection->isLeftButtonPressed();

    if (pressed && count == lastDragChangeCount_) {
        // The same drag goes on: follow the pointer to another screen at once.
        if (showsTargets)
            placement_.followPointerToScreen();
        return;
    }
    if (pressed) {
        lastDragChangeCount_ = count;
        pendingHide_.cancel();
        if (showsStash() || !services_.shelfSettings->screenDropShelfEnabled())
            return;
        // What hovers is read on a worker; it counts only while no newer drag began.
        dragSelection->readContents(this, [this, count, dragSelection](std::shared_ptr<QMimeData> mime) {
            if (count != lastDragChangeCount_ || count != dragSelection->changeCount())
                return;
            if (showsStash() || !services_.shelfSettings->screenDropShelfEnabled())
                return;
            showForDragContents(*mime);
        });
        return;
    }
    // A change made without a pressed button (a program's own write) is absorbed, never shown.
    lastDragChangeCount_ = count;
    if (showsTargets && !pendingHide_.isArmed())
        schedulePendingHide();
    if (!showsTargets)
        activeDragTimer_.stop();
}

void DropShelfDragWatcher::showForDragContents(const QMimeData& mime)
{
    const DroppedFileURLs dropped = readDroppedFileURLs(mime);
    QList<DropShelfAction> tiles;
    QString summary;
    if (!dropped.fileURLs.isEmpty()) {
        tiles = routing_.tileList(dropped.fileURLs);
        summary = dropShelfFileSummary(dropped.fileURLs);
    } else if (dropped.hasMediaContent) {
        tiles = routing_.promisedImageTiles();
        if (dropped.suggestedName && !dropped.suggestedName->isEmpty())
            summary = *dropped.suggestedName;
        else
            summary = localized(offersWebContent(mime) ? BRIMORA_TEXT("Web Image") : BRIMORA_TEXT("Image"));
    }
    if (tiles.isEmpty())
        return;
    dismissal_.stopAutoDismiss();
    jobs_.resetQuickSession();
    dismissal_.removeDismissMonitors();
    tileDrops_.clearTargetedTiles();
    routing_.setDraggedFileSummary(summary);
    placement_.setStage(ShelfStage::dropTargets());
    routing_.setActions(tiles);
    placement_.showDropTargets(false);
    startDragPollTimer();
}

void DropShelfDragWatcher::presentForDraggedFiles(const QList<QUrl>& urls)
{
    if (!services_.shelfSettings->screenDropShelfEnabled() || isDraggingOutFromStash_ || showsStash())
        return;
    const QList<QUrl> files = existingFileURLs(urls);
    if (files.isEmpty())
        return;
    const QList<DropShelfAction> tiles = routing_.tileList(files);
    if (tiles.isEmpty())
        return;
    pendingHide_.cancel();
    // Our own drag took the drag selection; its change is not a new drag.
    lastDragChangeCount_ = services_.dragSelection->settledChangeCount();
    routing_.setDraggedFileSummary(dropShelfFileSummary(files));
    dismissal_.stopAutoDismiss();
    jobs_.resetQuickSession();
    dismissal_.removeDismissMonitors();
    tileDrops_.clearTargetedTiles();
    placement_.setStage(ShelfStage::dropTargets());
    routing_.setActions(tiles);
    placement_.showDropTargets(false);
    startDragPollTimer();
}

void DropShelfDragWatcher::showPreview()
{
    const QList<DropShelfAction> tiles = routing_.registeredTools(previewToolIDs);
    if (tiles.isEmpty())
        return;
    dismissal_.stopAutoDismiss();
    jobs_.resetQuickSession();
    tileDrops_.clearTargetedTiles();
    placement_.setStage(ShelfStage::dropTargets());
    routing_.setActions(tiles);
    routing_.setDraggedFileSummary(localized(BRIMORA_TEXT("Preview Mode")));
    placement_.showDropTargets(true);
}

void DropShelfDragWatcher::schedulePendingHide()
{
    if (tileDrops_.isMaterializingDrop())
        return;
    tileDrops_.dropStaleTileTargets();
    const ScreenDropShelfPanel* panel = placement_.panel();
    const bool nearPanel = panel
        && panel->frameGeometry()
               .adjusted(-nearPanelMargin, -nearPanelMargin, nearPanelMargin, nearPanelMargin)
               .contains(services_.pointer());
    const double delay = nearPanel || tileDrops_.hasTargetedTiles() ? nearHideGrace : hideGrace;
    pendingHide_.arm(services_.after, this, delay, [this] { runPendingHide(); });
}

void DropShelfDragWatcher::runPendingHide()
{
    tileDrops_.dropStaleTileTargets();
    if (showsDragTargets() && !services_.dragSelection->isLeftButtonPressed() && !tileDrops_.hasTargetedTiles()
        && !tileDrops_.isMaterializingDrop())
        placement_.hide(true);
    // Otherwise the next poll tick arms a new one while the drag is over.
}

void DropShelfDragWatcher::endDragOutFromStash()
{
    isDraggingOutFromStash_ = false;
    // Read after a round trip, so the drag that just ended is counted.
    lastDragChangeCount_ = services_.dragSelection->settledChangeCount();
}

void DropShelfDragWatcher::pruneStaging(const QList<QUrl>& keeping, double minimumAgeSeconds)
{
    services_.runInBackground([keeping, folder = services_.stagingFolder, minimumAgeSeconds] {
        pruneDropStagingFolder(keeping, QDateTime::currentDateTime(), folder, minimumAgeSeconds);
    });
}
