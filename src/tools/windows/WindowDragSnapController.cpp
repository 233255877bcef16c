/*
 * Places a window when the user drags it to a spot that has a snap target and lets go. A left
 * press records the starting state and asks for the window's frame; motion asks again at
 * intervals, and takePollResult() compares the answers to tell a move from a resize. During a move
 * the overlay shows the target, and the release applies it. The tracked state belongs to one drag:
 * resetDrag() clears it and raises the generation, by which answers meant for an earlier drag are
 * recognised.
 */
#include "tools/windows/WindowDragSnapController.h"

#include "framework/RecentPermissionStatus.h"
#include "platform/DragSelection.h"
#include "platform/GlobalInputMonitor.h"
#include "platform/HostClock.h"
#include "platform/Workspace.h"
#include "platform/x11/X11GlobalInputMonitor.h"
#include "platform/x11/X11WindowAccess.h"
#include "tools/windows/ScreenGeometryCache.h"
#include "tools/windows/WindowGeometry.h"
#include "tools/windows/WindowManager.h"
#include "tools/windows/WindowSnapTarget.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>

#include <cmath>

WindowDragSnapController::Environment WindowDragSnapController::Environment::system()
{
    Environment env;
    env.clock = &hostSeconds;
    // Asked on every left press anywhere on the screen: a fresh probe each time
    // would hold up the GUI thread for a new X connection per click.
    env.isTrusted = [trust = std::make_shared<RecentPermissionStatus>(Permission::accessibility)] {
        return trust->isGranted();
    };
    env.frontmostPID = [] { return Workspace::shared().frontmostApplicationPID(); };
    // A drag of content moves the count; a window move does not.
    env.dragSelectionCount = [] { return DragSelection::shared().changeCount(); };
    env.pointer = [] { return QPointF(QCursor::pos()); };
    env.screens = &cachedScreenAreas;
    env.makeMonitor = [] { return GlobalInputMonitor::create(); };
    // The poll function shares ownership of the poller, so the poller lives as long as a copy of
    // that function does.
    auto poller = std::make_shared<WindowDragSnapPoller>();
    env.poll = [poller](const DragSnapPollRequest& request, QObject* receiver,
                        std::function<void(const DragSnapPollResult&)> deliver) {
        poller->poll(request, receiver, std::move(deliver));
    };
    env.applySnap = [](const ManagedWindow& window, std::optional<qint32> pid, WindowAction action,
                       const QRectF& startFrame, const QRectF& targetFrame) {
        WindowManager::shared().applySnap(window, pid, action, startFrame, targetFrame);
    };
    return env;
}

WindowDragSnapController::WindowDragSnapController(Environment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)), overlay_(this)
{
}

WindowDragSnapController::~WindowDragSnapController()
{
    stop();
    // stop() returns early when there is no monitor and leaves the event filter alone, so the
    // filter is taken off separately.
    listenForEscape(false);
}

void WindowDragSnapController::start()
{
    // A second start changes nothing. If no monitor can be made, monitor_ stays empty and a later
    // start tries again.
    if (monitor_ || !env_.makeMonitor)
        return;
    monitor_ = env_.makeMonitor();
    if (!monitor_)
        return;
    // Motion only matters once a poll is due.
    monitor_->setDragReportSpacing(std::chrono::milliseconds(int(pollSpacing * 1000)));
    connect(monitor_.get(), &GlobalInputMonitor::buttonPressed, this, [this](Qt::MouseButton button, QPoint) {
        if (button == Qt::LeftButton)
            leftMouseDown();
    });
    connect(monitor_.get(), &GlobalInputMonitor::buttonReleased, this, [this](Qt::MouseButton button, QPoint) {
        if (button == Qt::LeftButton)
            leftMouseUp();
    });
    connect(monitor_.get(), &GlobalInputMonitor::leftButtonDragged, this, &WindowDragSnapController::leftMouseDragged);
    connect(monitor_.get(), &GlobalInputMonitor::escapePressed, this, [this] {
        if (listeningForEscape_)
            escapePressed();
    });
    monitor_->start();
}

void WindowDragSnapController::stop()
{
    if (!monitor_)
        return;
    monitor_->stop();
    // Cutting the connections first means that nothing the monitor still emits before its deferred
    // deletion reaches this object.
    monitor_->disconnect(this);
    // Its report may be the one running now.
    monitor_.release()->deleteLater();
}

void WindowDragSnapController::resetDrag(bool hideOverlay, bool keepCancelled)
{
    // Answers still under way carry the old number and are dropped when they arrive.
    ++dragGeneration_;
    trackedPID_.reset();
    trackedWindow_.reset();
    initialWindowFrame_.reset();
    isWindowMoving_ = false;
    pollInFlight_ = false;
    // cancel() keeps the flag, so the rest of the drag stays ignored; a press or release clears
    // it.
    if (!keepCancelled)
        cancelledThisDrag_ = false;
    activeAction_.reset();
    activeTargetRect_.reset();
    listenForEscape(false);
    if (hideOverlay)
        overlay_.hide(false);
}

void WindowDragSnapController::setSuppressed(bool suppressed)
{
    suppressed_ = suppressed;
    if (suppressed)
        cancel();
}

// The reset comes first, so that even a refused press leaves nothing of the previous drag behind.
void WindowDragSnapController::leftMouseDown()
{
    resetDrag(true, false);
    if (suppressed_ || !env_.isTrusted()) {
        cancelledThisDrag_ = true;
        ignoreRestOfDrag();
        return;
    }
    dragStartSelectionCount_ = env_.dragSelectionCount();
    // Setting both times makes the first poll during motion wait a full pollSpacing after the
    // press.
    dragStartedAt_ = lastPollTimestamp_ = env_.clock();
    listenForEscape(true);
    // This first poll only learns the window and its starting frame; with isDragging false its
    // answer can't start a move.
    pollWindow(env_.frontmostPID(), false);
}

void WindowDragSnapController::leftMouseDragged()
{
    if (cancelledThisDrag_)
        return;
    // A changed count means that content, not a window, is being dragged.
    if (env_.dragSelectionCount() != dragStartSelectionCount_) {
        cancel();
        return;
    }
    const double t = env_.clock();
    // Until a move is recognised, polling goes on only for windowMoveStartWindow seconds after the
    // press. A drag that has not moved a window by then is cancelled, while a recognised move is
    // polled for as long as it lasts.
    if (isWindowMoving_ || t - dragStartedAt_ < windowMoveStartWindow) {
        if (pollInFlight_ || t - lastPollTimestamp_ < pollSpacing)
            return;
        lastPollTimestamp_ = t;
        // Within a move the window manager keeps the dragged window in front:
        // asking which one is, two round trips, would tell nothing new.
        pollWindow(isWindowMoving_ ? std::nullopt : env_.frontmostPID(), true);
        return;
    }
    cancel();
}

void WindowDragSnapController::cancel()
{
    // Set before the reset, which is told to keep it.
    cancelledThisDrag_ = true;
    resetDrag(true, true);
    ignoreRestOfDrag();
}

void WindowDragSnapController::ignoreRestOfDrag()
{
    if (monitor_)
        monitor_->ignoreDragUntilNextPress();
}

void WindowDragSnapController::pollWindow(std::optional<qint32> pid, bool isDragging)
{
    // Without a given process the tracked one is polled again; with neither there is nothing to
    // ask about.
    const std::optional<qint32> polled = pid ? pid : trackedPID_;
    if (!polled || !env_.poll)
        return;
    pollInFlight_ = true;
    env_.poll(pollRequest(*polled, isDragging), this,
              [this](const DragSnapPollResult& result) { takePollResult(result); });
}

DragSnapPollRequest WindowDragSnapController::pollRequest(qint32 pid, bool isDragging) const
{
    return {.pid = pid,
            .trackedPID = trackedPID_,
            .trackedWindow = trackedWindow_,
            .initialFrame = initialWindowFrame_,
            .isWindowMoving = isWindowMoving_,
            .isDragging = isDragging,
            .generation = dragGeneration_};
}

void WindowDragSnapController::takePollResult(const DragSnapPollResult& result)
{
    pollInFlight_ = false;
    // Polls of an older drag still come back after the reset.
    if (result.generation != dragGeneration_ || cancelledThisDrag_)
        return;
    // The answer to the press arrives here too, so the window and starting frame are stored before
    // the check that ends handling for anything but a drag.
    trackedPID_ = result.pid;
    trackedWindow_ = result.trackedWindow;
    initialWindowFrame_ = result.initialFrame;
    if (!result.isDragging || !result.initialFrame || !result.currentFrame)
        return;
    if (isWindowMoving_) {
        // A size change means the user is resizing, not moving.
        if (sizeChange(result) >= resizeDistance)
            cancel();
        else
            updatePreview(result.pointer);
    } else if (isMove(result)) {
        isWindowMoving_ = true;
        updatePreview(result.pointer);
    }
}

double WindowDragSnapController::sizeChange(const DragSnapPollResult& result)
{
    if (!result.initialFrame || !result.currentFrame)
        return 0;
    const QRectF& initial = *result.initialFrame;
    const QRectF& current = *result.currentFrame;
    // Width and height changes add up without their signs: 10 wider and 4 lower gives 14, so one
    // can't cancel out the other.
    return std::abs(current.width() - initial.width()) + std::abs(current.height() - initial.height());
}

bool WindowDragSnapController::isMove(const DragSnapPollResult& result)
{
    if (!result.isDragging || !result.initialFrame || !result.currentFrame)
        return false;
    const QPointF moved = result.currentFrame->topLeft() - result.initialFrame->topLeft();
    // The straight-line distance of the top left corner counts: 3 across and 4 down is 5. Resizing
    // from the left or top edge shifts that corner as well, which is why the size must also have
    // stayed nearly the same.
    return std::hypot(moved.x(), moved.y()) >= moveDistance && sizeChange(result) < resizeDistance;
}

void WindowDragSnapController::updatePreview(const std::optional<QPoint>& pointer)
{
    const QList<X11ScreenArea> screens = env_.screens();
    if (screens.isEmpty())
        return;
    // The pointer read along with the frame is preferred, but it has to be converted to logical
    // coordinates first; env_.pointer() is the fallback.
    const QPointF at = pointer ? QPointF(logicalGlobalPosition(*pointer, currentLogicalScreens())) : env_.pointer();
    const std::optional<WindowSnapTarget> snap = snapTargetAt(at, screens);
    if (!snap) {
        // Forgetting the target when the pointer leaves it keeps a later release from snapping to
        // the last preview.
        activeAction_.reset();
        activeTargetRect_.reset();
        overlay_.hide(false);
        return;
    }
    activeAction_ = snap->action;
    activeTargetRect_ = snap->frame;
    overlay_.show(snap->action, snap->frame);
}

void WindowDragSnapController::leftMouseUp()
{
    // On a busy machine the polls' answers may all come after the last motion:
    // at an edge, one more read of the frame decides whether this was a move.
    if (!isWindowMoving_ && !cancelledThisDrag_ && trackedPID_ && trackedWindow_ && initialWindowFrame_
        && env_.poll) {
        const QList<X11ScreenArea> screens = env_.screens();
        if (const auto snap = screens.isEmpty() ? std::nullopt : snapTargetAt(env_.pointer(), screens)) {
            // Built before the reset, which clears the tracked window and starting frame that the
            // request copies.
            const DragSnapPollRequest request = pollRequest(*trackedPID_, true);
            const std::optional<qint32> pid = trackedPID_;
            resetDrag(true, false);
            // The request still carries the generation from before the reset, so the answer is
            // checked against this number and not its own. It goes to this callback and not
            // through takePollResult().
            const quint64 released = dragGeneration_;
            env_.poll(request, this, [this, released, pid, snap = *snap](const DragSnapPollResult& result) {
                // A new press since the release owns the pointer now.
                if (dragGeneration_ != released || !result.trackedWindow || !isMove(result) || !env_.applySnap)
                    return;
                env_.applySnap(*result.trackedWindow, pid, snap.action, *result.initialFrame, snap.frame);
            });
            return;
        }
    }
    // Everything needed is copied out before resetDrag() clears it, and the drag is already over
    // when applySnap runs.
    const bool snapping = isWindowMoving_ && !cancelledThisDrag_ && activeAction_;
    const auto window = trackedWindow_;
    const auto pid = trackedPID_;
    const auto start = initialWindowFrame_;
    const auto action = activeAction_;
    const auto target = activeTargetRect_;
    resetDrag(true, false);
    if (snapping && window && start && target && action && env_.applySnap)
        env_.applySnap(*window, pid, *action, *start, *target);
}

bool WindowDragSnapController::escapePressed()
{
    // With no move or preview going on, false lets the key travel on to whoever it was meant for.
    if (!activeAction_ && !isWindowMoving_)
        return false;
    // The window stays where the user has dragged it: further motion, late answers and the release
    // all check this flag and place nothing.
    cancelledThisDrag_ = true;
    activeAction_.reset();
    activeTargetRect_.reset();
    overlay_.hide(false);
    return true;
}

void WindowDragSnapController::listenForEscape(bool on)
{
    // Acting only on a change keeps installing and removing the filter in pairs.
    if (on == listeningForEscape_ || !QCoreApplication::instance())
        return;
    listeningForEscape_ = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool WindowDragSnapController::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true from here swallows the key press. Repeats of a held key are passed on like
    // other events.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
        return escapePressed();
    return QObject::eventFilter(watched, event);
}
