// Noticing file drags anywhere on the desktop, start-up and the memory purge.
#include "tools/dropshelf/ScreenDropShelfController.h"

#include "navigation/AppLifecyclePreferences.h"
#include "navigation/AppNavigation.h"
#include "navigation/DropShelfHook.h"
#include "navigation/ToolRegistry.h"
#include "framework/FileURLs.h"
#include "framework/ToolModule.h"
#include "platform/DragSelection.h"
#include "platform/GlobalInputMonitor.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/dropshelf/DropShelfFiles.h"
#include "tools/dropshelf/DropShelfTiles.h"
#include "tools/dropshelf/ScreenDropShelfPanel.h"
#include "ui/drops/DragContents.h"
#include "ui/drops/DropStaging.h"

#include <QApplication>
#include <QDir>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

namespace {

// The order here is the order of the tiles; registeredTools() leaves out an id that has no module.
const QStringList previewToolIDs = {QStringLiteral("images.remove-background"), QStringLiteral("images.screenshot"),
                                    QStringLiteral("images.convert"), QStringLiteral("video.convert-video")};
const QStringList promisedImageToolIDs = {QStringLiteral("images.convert"), QStringLiteral("images.remove-background"),
                                          QStringLiteral("images.optimize"), QStringLiteral("images.screenshot")};

// Drags inside Brimora's own windows: left-button motion and the release.
class LocalDragFilter final : public QObject {
public:
    // report runs inside event delivery, before the window itself sees the event, so it should
    // stay short.
    explicit LocalDragFilter(std::function<void(ScreenDropShelfController::DragEvent)> report)
        : report_(std::move(report))
    {
    }

protected:
    // Only watches: it returns false on every path, so no event is kept from its window.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A mouse event reaches the window first, then its widgets: take it once.
        if (!watched->isWindowType())
            return false;
        if (event->type() == QEvent::MouseMove) {
            // During a move the held buttons are in buttons(), while button() names none. On a
            // release it is the other way round: button() names the one that went up and buttons()
            // no longer holds it.
            if (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)
                report_(ScreenDropShelfController::DragEvent::leftMouseDragged);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                report_(ScreenDropShelfController::DragEvent::leftMouseUp);
        }
        return false;
    }

private:
    std::function<void(ScreenDropShelfController::DragEvent)> report_;
};

// One of these formats is enough. The answer only chooses between the summaries "Web Image" and
// "Image", not which tiles appear.
bool offersWebContent(const QMimeData& mime)
{
    return mime.hasHtml() || mime.hasFormat(QStringLiteral("text/x-moz-url"))
        || mime.hasFormat(QStringLiteral("_NETSCAPE_URL")) || dragURLString(mime).has_value();
}

} // namespace

QPoint ScreenDropShelfController::pointer() const { return services_.pointer(); }

// At most one run per work is pending, since arming cancels the one before. The callback holds
// work by reference, so work must live as long as this object, which is the context of the delay.
void ScreenDropShelfController::arm(DelayedWork& work, double seconds, std::function<void()> run)
{
    cancel(work);
    work.armed = true;
    const quint64 generation = work.generation;
    services_.after(seconds, this, [this, &work, generation, run = std::move(run)] {
        if (work.generation != generation)
            return;
        // Cleared before run(), so that run() may arm the same work again without its flag being
        // wiped afterwards.
        work.armed = false;
        run();
    });
}

// A delay already handed to services_.after still fires; the new generation makes it do nothing.
// Armed at generation 5 and cancelled to 6, the callback compares 6 with 5 and returns.
void ScreenDropShelfController::cancel(DelayedWork& work)
{
    ++work.generation;
    work.armed = false;
}

void ScreenDropShelfController::start()
{
    // A second call would connect the setting's signal twice and prune staged files that are in
    // use by now.
    if (started_)
        return;
    started_ = true;
    // Nothing staged by an earlier run is still in use.
    prune({}, 0);
    lastDragChangeCount_ = dragSelection_->changeCount();
    setDragWatching(lifecycle().screenDropShelfEnabled());
    connect(&lifecycle(), &AppLifecyclePreferences::screenDropShelfEnabledChanged, this,
            &ScreenDropShelfController::setDragWatching);
    // The hook is reached without an instance and may be called after this object is gone, hence
    // the QPointer.
    DropShelfHook::setPresentForDraggedFiles([self = QPointer(this)](const QList<QUrl>& files) {
        if (self)
            self->presentForDraggedFiles(files);
    });
}

// May be called repeatedly with the same value: each part is made only if absent and taken down
// only if present.
void ScreenDropShelfController::setDragWatching(bool enabled)
{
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
        // A disconnected handle tests as false, which is how switching on again knows that it has
        // to connect anew.
        disconnect(dragSelectionChanges_);
        activeDragTimer_.stop();
        return;
    }
    // Whatever changed the drag selection while watching was off must not count as a new drag.
    lastDragChangeCount_ = dragSelection_->changeCount();
    if (!dragSelectionChanges_) {
        // A drag of content takes the drag selection as it begins: the shelf
        // looks when the window system says so, and reads no pointer motion
        // (a window moved or text selected would wake it at every step).
        dragSelectionChanges_ =
            connect(dragSelection_, &DragSelection::changed, this, &ScreenDropShelfController::pollDragState);
    }
    if (!dragMonitor_) {
        dragMonitor_ = services_.makeInputMonitor();
        // Without a monitor, releases over other applications are not reported, but the drag
        // selection's signal and the local filter still work.
        if (dragMonitor_) {
            dragMonitor_->ignoreDrags();
            connect(dragMonitor_.get(), &GlobalInputMonitor::buttonReleased, this, [this](Qt::MouseButton button, QPoint) {
                if (button == Qt::LeftButton)
                    handleDragEvent(DragEvent::leftMouseUp);
            });
            dragMonitor_->start();
        }
    }
    // Installed on the application object, the filter sees the events of every object in the GUI
    // thread, hence its own test for windows.
    if (!localDragFilter_ && qApp) {
        localDragFilter_ = std::make_unique<LocalDragFilter>([self = QPointer(this)](DragEvent event) {
            if (self)
                self->handleDragEvent(event);
        });
        qApp->installEventFilter(localDragFilter_.get());
    }
}

void ScreenDropShelfController::handleDragEvent(DragEvent event)
{
    if (!lifecycle().screenDropShelfEnabled())
        return;
    // An ordinary click ends here, with nothing shown and no drag polled. Any other release polls
    // at once, without regard to the spacing, so the end of a drag is not missed.
    if (event == DragEvent::leftMouseUp) {
        if (!activeDragTimer_.isActive() && !isVisible_)
            return;
        pollDragState();
        return;
    }
    // Motion comes at the rate of the pointer, for every drag: one clock read until the spacing passed.
    const double time = now();
    // A negative timestamp lets the first motion through at once.
    if (lastDragPollTimestamp_ >= 0 && time - lastDragPollTimestamp_ < dragEventSpacing)
        return;
    lastDragPollTimestamp_ = time;
    pollDragState();
    // Read again after the poll, which may itself have changed what is shown.
    if (isVisible_ && !isPreviewMode_ && stage_.kind() == ShelfStage::Kind::dropTargets)
        startDragPollTimer();
}

void ScreenDropShelfController::startDragPollTimer()
{
    // Starting a running timer would begin its interval anew, and steady motion could then put the
    // next tick off again and again.
    if (!activeDragTimer_.isActive())
        activeDragTimer_.start();
}

// Decides from two facts, the change count and the left button. With 7 as the last count: 7 and
// pressed is the same drag, which is followed; 8 and pressed is a new one, whose contents are
// read; 8 and not pressed only moves the last count to 8. Once the button is up, shown targets get
// a delayed hide.
void ScreenDropShelfController::pollDragState()
{
    // A drag out of the stash also changes the drag selection and would otherwise be taken for a
    // new drag into the shelf.
    if (isDraggingOutFromStash_)
        return;
    const qint64 count = dragSelection_->changeCount();
    const bool showsDragTargets = isVisible_ && !isPreviewMode_ && stage_.kind() == ShelfStage::Kind::dropTargets;
    // No new drag and nothing shown or polled: pressed or not, there is nothing
    // to do, so the button is not asked for (a round trip on every drag step).
    if (count == lastDragChangeCount_ && !showsDragTargets && !activeDragTimer_.isActive())
        return;
    const bool pressed = dragSelection_->isLeftButtonPressed();

    if (pressed && count == lastDragChangeCount_) {
        // The same drag goes on: follow the pointer to another screen at once.
        if (!showsDragTargets)
            return;
        QScreen* screen = screenUnderMouse();
        // Compares geometry, not pointers, so screens covering the same area cause no move. The
        // animation is stopped first so that it cannot write over the new frame, and the opacity
        // is set because a fade cut short could leave the panel half transparent.
        if (screen && activeScreen_ && panel_ && activeScreen_->geometry() != screen->geometry()) {
            activeScreen_ = screen;
            stopAnimation();
            panel_->setGeometry(panelFrame(*screen, position(), stage_, int(actions_.size())));
            panel_->setWindowOpacity(1);
        }
        return;
    }
    if (pressed) {
        // Noted before the returns below, so a drag passed over because of the stash is not
        // examined again at every poll.
        lastDragChangeCount_ = count;
        cancel(pendingHide_);
        if ((isVisible_ && stage_.kind() == ShelfStage::Kind::stash) || !lifecycle().screenDropShelfEnabled())
            return;
        // What hovers is read on a worker; it counts only while no newer drag began.
        dragSelection_->readContents(this, [this, count](std::shared_ptr<QMimeData> mime) {
            // The first test catches a newer drag that was already polled, the second one that was
            // not. If the read began at 8 and the selection is at 9 by now, these contents are
            // dropped.
            if (count != lastDragChangeCount_ || count != dragSelection_->changeCount())
                return;
            // Asked a second time because the stash may have opened, or the setting gone off,
            // while the worker was reading.
            if ((isVisible_ && stage_.kind() == ShelfStage::Kind::stash) || !lifecycle().screenDropShelfEnabled())
                return;
            showForDragContents(*mime);
        });
        return;
    }
    // A change made without a pressed button (a program's own write) is absorbed, never shown.
    lastDragChangeCount_ = count;
    // Arming again at every tick would push the hide back each time, and it would never run.
    if (showsDragTargets && !pendingHide_.armed)
        schedulePendingHide();
    // While the targets are shown the timer keeps going, so that a hide which runPendingHide()
    // declined can be armed again.
    if (!showsDragTargets)
        activeDragTimer_.stop();
}

// File URLs win over media content. With neither, the tile list stays empty.
void ScreenDropShelfController::showForDragContents(const QMimeData& mime)
{
    const DroppedFileURLs dropped = readDroppedFileURLs(mime);
    QList<DropShelfAction> tiles;
    QString summary;
    if (!dropped.fileURLs.isEmpty()) {
        tiles = tileList(dropped.fileURLs);
        summary = dropShelfFileSummary(dropped.fileURLs);
    } else if (dropped.hasMediaContent) {
        tiles = promisedImageTiles();
        if (dropped.suggestedName && !dropped.suggestedName->isEmpty())
            summary = *dropped.suggestedName;
        else
            summary = localized(offersWebContent(mime) ? BRIMORA_TEXT("Web Image") : BRIMORA_TEXT("Image"));
    }
    // Nothing has been changed up to here, so content without a tile leaves the shelf as it was.
    if (tiles.isEmpty())
        return;
    resetQuickSession();
    removeDismissMonitors();
    clearTargetedTiles();
    setDraggedFileSummary(summary);
    setStage(ShelfStage::dropTargets());
    setActions(tiles);
    showDropTargets(false);
    startDragPollTimer();
}

// Keeps the order of ids and skips unknown ones, so the result can be shorter than ids or empty.
QList<DropShelfAction> ScreenDropShelfController::registeredTools(const QStringList& ids) const
{
    QList<DropShelfAction> tiles;
    for (const QString& id : ids) {
        if (const std::shared_ptr<ToolModule> module = registry().module(id))
            tiles.append(DropShelfAction::tool(module->manifest()));
    }
    return tiles;
}

// A remembered preset comes first, then the registered tools, images to PDF and the stash. With
// all four tools registered that makes 6 tiles, or 7 with a preset. The list is never empty, since
// the last two do not depend on the registry.
QList<DropShelfAction> ScreenDropShelfController::promisedImageTiles() const
{
    QList<DropShelfAction> tiles = registeredTools(promisedImageToolIDs);
    tiles.append(pdfSubtabAction(PDFStudioTab::imagesToPDF));
    if (const std::optional<QuickDropPresetRecord> remembered = repeatMemory_->preset(QuickDropFileCategory::image, 1))
        tiles.prepend(DropShelfAction::smartRepeat(*remembered));
    tiles.append(DropShelfAction::stash(int(stashState_.urls.size())));
    return tiles;
}

// The same stage as showForDragContents(), but the files are known, so no worker reads them.
// Recording the count makes pollDragState() treat this drag as a known one and merely follow it.
void ScreenDropShelfController::presentForDraggedFiles(const QList<QUrl>& urls)
{
    if (!lifecycle().screenDropShelfEnabled() || isDraggingOutFromStash_
        || (isVisible_ && stage_.kind() == ShelfStage::Kind::stash))
        return;
    const QList<QUrl> files = existingFileURLs(urls);
    if (files.isEmpty())
        return;
    const QList<DropShelfAction> tiles = tileList(files);
    if (tiles.isEmpty())
        return;
    cancel(pendingHide_);
    // Our own drag took the drag selection; its change is not a new drag.
    lastDragChangeCount_ = dragSelection_->settledChangeCount();
    setDraggedFileSummary(dropShelfFileSummary(files));
    resetQuickSession();
    removeDismissMonitors();
    clearTargetedTiles();
    setStage(ShelfStage::dropTargets());
    setActions(tiles);
    showDropTargets(false);
    startDragPollTimer();
}

// No poll timer is started, as there is no drag to follow. pollDragState() and runPendingHide()
// both leave out preview mode, so the end of some drag does not close it.
void ScreenDropShelfController::showPreview()
{
    const QList<DropShelfAction> tiles = registeredTools(previewToolIDs);
    if (tiles.isEmpty())
        return;
    resetQuickSession();
    clearTargetedTiles();
    setStage(ShelfStage::dropTargets());
    setActions(tiles);
    setDraggedFileSummary(localized(BRIMORA_TEXT("Preview Mode")));
    showDropTargets(true);
}

void ScreenDropShelfController::setTileTargeted(QObject* tile, bool targeted)
{
    // Each tile is listed once however often it reports, and taking out a tile that is not listed
    // does nothing.
    if (targeted && !targetedTiles_.contains(tile))
        targetedTiles_.append(tile);
    else if (!targeted)
        targetedTiles_.removeAll(tile);
}

void ScreenDropShelfController::clearTargetedTiles()
{
    if (targetedTiles_.isEmpty())
        return;
    targetedTiles_.clear();
    Q_EMIT tileTargetsCleared();
}

// Checks the listed tiles against the pointer instead of relying on their own reports. A tile
// stays only if it is a visible widget with the pointer inside it, and one signal covers however
// many were removed.
void ScreenDropShelfController::dropStaleTileTargets()
{
    const QPoint at = pointer();
    const qsizetype before = targetedTiles_.size();
    targetedTiles_.removeIf([at](const QObject* tile) {
        const auto* widget = qobject_cast<const QWidget*>(tile);
        return !widget || !widget->isVisible() || !widget->rect().contains(widget->mapFromGlobal(at));
    });
    if (targetedTiles_.size() != before)
        Q_EMIT tileTargetsCleared();
}

void ScreenDropShelfController::schedulePendingHide()
{
    if (isMaterializingDrop_)
        return;
    // Has to come before the delay is chosen: a tile the pointer has left would otherwise select
    // the delay meant for a pointer near the panel.
    dropStaleTileTargets();
    const bool nearPanel = panel_
        && panel_->frameGeometry()
               .adjusted(-nearPanelMargin, -nearPanelMargin, nearPanelMargin, nearPanelMargin)
               .contains(pointer());
    const double delay = nearPanel || !targetedTiles_.isEmpty() ? nearHideGrace : hideGrace;
    arm(pendingHide_, delay, [this] { runPendingHide(); });
}

// The state is judged anew because time has passed since arming: a new press, a targeted tile or a
// drop being read each keeps the shelf open.
void ScreenDropShelfController::runPendingHide()
{
    dropStaleTileTargets();
    if (isVisible_ && !isPreviewMode_ && stage_.kind() == ShelfStage::Kind::dropTargets
        && !dragSelection_->isLeftButtonPressed() && targetedTiles_.isEmpty() && !isMaterializingDrop_)
        hide(true);
    // Otherwise the next poll tick arms a new one while the drag is over.
}

// Drops may overlap, so they are counted. The poll and the pending hide stop because the button is
// already up while the files are still being read.
void ScreenDropShelfController::beginDropMaterialization()
{
    ++pendingDropMaterializationCount_;
    setMaterializingDrop(true);
    cancel(pendingHide_);
    activeDragTimer_.stop();
    // Covers a read that never reports its end. Each further drop arms it anew, so the time runs
    // from the latest one, and when it is up all open drops are written off together.
    arm(materializationWatchdog_, dropWatchdog, [this] {
        if (!isMaterializingDrop_)
            return;
        pendingDropMaterializationCount_ = 0;
        setMaterializingDrop(false);
        if (isVisible_ && stage_.kind() == ShelfStage::Kind::dropTargets)
            hide(true);
    });
}

void ScreenDropShelfController::endDropMaterialization(bool hideIfIdle)
{
    // With two drops open, 2 to 1 keeps the flag on and 1 to 0 clears it. An end arriving after
    // the watchdog's reset stays at 0; at -1 the next drop would only bring the count back to 0
    // while it is still being read.
    pendingDropMaterializationCount_ = std::max(pendingDropMaterializationCount_ - 1, 0);
    setMaterializingDrop(pendingDropMaterializationCount_ > 0);
    if (!isMaterializingDrop_)
        cancel(materializationWatchdog_);
    if (hideIfIdle && !isMaterializingDrop_ && isVisible_ && stage_.kind() == ShelfStage::Kind::dropTargets)
        hide(true);
}

void ScreenDropShelfController::dropOnPanel(const QList<QUrl>& urls)
{
    // All open drops are settled at once. A watchdog still armed finds the flag off and does
    // nothing.
    pendingDropMaterializationCount_ = 0;
    setMaterializingDrop(false);
    const QList<QUrl> files = existingFileURLs(urls);
    // The shelf closes even if none of the files exists; then nothing is routed.
    hide(true);
    if (!files.isEmpty())
        navigation().routeFiles(files, std::nullopt);
}

void ScreenDropShelfController::purgeMemory()
{
    releasePanelIfHidden();
    QList<QUrl> keeping = stashState_.urls;
    keeping += services_.pinnedDragFiles();
    if (lastQuickSession_)
        keeping += lastQuickSession_->urls;
    if (const QuickDropSession* shown = stage_.session())
        keeping += shown->urls;
    // Cleaned so that differing spellings of one path match, as /a/./b and /a/b do.
    for (QUrl& url : keeping)
        url = QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile()));
    prune(keeping, purgeKeepsYoungerThan);
}

// List, folder and age are copied into the callable, so the worker never reaches into this object.
// The current time is read when the work runs, not when it is queued, so waiting in the pool
// counts towards a file's age.
void ScreenDropShelfController::prune(const QList<QUrl>& keeping, double minimumAgeSeconds)
{
    services_.runInBackground([keeping, folder = services_.stagingFolder, minimumAgeSeconds] {
        pruneDropStagingFolder(keeping, QDateTime::currentDateTime(), folder, minimumAgeSeconds);
    });
}
