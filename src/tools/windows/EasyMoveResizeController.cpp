/*
 * Moves or resizes the window under the pointer during a modifier drag. The grab reports presses,
 * motion and releases: an accepted press opens activeSession_, motion is turned into frames for
 * applyQueue_, and the release snaps, finishes or replays a click. A press that starts nothing
 * waits in passedPress_ and is replayed when its button is released. Apart from destruction, a
 * session ends through takeSession, which also stops the timer, hides the overlay and gives up the
 * Escape grab.
 */
#include "tools/windows/EasyMoveResizeController.h"

#include "framework/PermissionProbe.h"
#include "platform/HostClock.h"
#include "platform/SyntheticInput.h"
#include "platform/x11/X11WindowAccess.h"
#include "tools/windows/ScreenGeometryCache.h"
#include "tools/windows/WindowManager.h"
#include "tools/windows/WindowSnapTarget.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

double length(const QPointF& d) { return std::hypot(d.x(), d.y()); }

} // namespace

EasyMoveResizeController::Environment EasyMoveResizeController::Environment::system()
{
    Environment env;
    env.clock = &hostSeconds;
    env.frameSeconds = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // A rate below 1 counts as unknown and yields 0, which leaves dragSpacing to decide in
        // writeSpacing.
        const double rate = screen ? screen->refreshRate() : 0;
        return rate >= 1 ? 1 / rate : 0.0;
    };
    env.isTrusted = [] { return permissionStatus(Permission::accessibility) == PermissionStatus::granted; };
    env.windowUnderPointer = [](const QPointF& at) { return ::windowUnderPointer(at); };
    env.screens = &cachedScreenAreas;
    env.makeGrab = [] { return ModifierDragGrab::create(); };
    env.writer = EasyMoveApplyQueue::systemWriter();
    // Shared by the lambda, so the input object lives as long as some copy of the environment
    // does.
    std::shared_ptr<SyntheticInput> input = SyntheticInput::create();
    env.postClick = [input](bool rightButton, const QPointF& at) { ::postClick(*input, rightButton, at); };
    env.applySnap = [](const ManagedWindow& window, qint32 pid, WindowAction action, const QRectF& startFrame,
                       const QRectF& targetFrame) {
        WindowManager::shared().applySnap(window, pid, action, startFrame, targetFrame);
    };
    env.dropPendingPlacement = [](qint32 pid) { WindowManager::shared().dropPendingPlacement(pid); };
    return env;
}

EasyMoveResizeController::EasyMoveResizeController(Environment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)), overlay_(this), applyQueue_(env_.writer)
{
    heldMoveTimer_.setSingleShot(true);
    heldMoveTimer_.setTimerType(Qt::PreciseTimer);
    // Writes the last held pointer when no further report comes, so the window still reaches the
    // place where the pointer stopped.
    connect(&heldMoveTimer_, &QTimer::timeout, this, [this] {
        if (!activeSession_ || !heldPointer_)
            return;
        // Stamped with the time the pointer was reported, not now: a grab that
        // spaces its reports from that time then finds its next report due,
        // instead of each report being held in turn and written a frame late.
        activeSession_->lastAppliedTimestamp = heldReportedAt_;
        updateGesture(false, *heldPointer_);
    });
}

EasyMoveResizeController::~EasyMoveResizeController()
{
    if (activeSession_)
        applyQueue_.finish(activeSession_->window, std::nullopt);
    removeGrab();
}

// Brings the grab in line with the setting, the permission and the preset. A changed preset
// releases the old grab before the new one is taken; switching off also ends a running gesture.
void EasyMoveResizeController::refreshActivation()
{
    if (isEnabledSetting && env_.isTrusted && env_.isTrusted()) {
        if (grab_ && grabbedPreset_ != modifierPreset)
            removeGrab();
        if (!grab_)
            installGrab();
        return;
    }
    if (activeSession_)
        abandonGesture();
    else
        overlay_.hide(true);
    // Without the grab the release of this button would not be reported, so the press must not
    // linger.
    passedPress_.reset();
    removeGrab();
}

// grab_ is set only after grabbing has succeeded. A failure leaves it null, and the next
// refreshActivation tries again.
void EasyMoveResizeController::installGrab()
{
    if (!env_.makeGrab)
        return;
    std::unique_ptr<ModifierDragGrab> grab = env_.makeGrab();
    if (!grab)
        return;
    // X11 numbers the left button 1 and the right button 3. The left one is grabbed with and
    // without Shift because modeFor tells a resize from a move by it.
    const int base = EasyMoveGesture::baseModifiers(modifierPreset);
    // The right button with Shift stays the application's.
    if (!grab->grab({{1, base}, {1, base | SyntheticInput::shiftKey}, {3, base}}))
        return;
    // Reports closer together than the writes are spaced would only wake us.
    grab->setMotionSpacing(std::chrono::milliseconds(int(std::ceil(writeSpacing() * 1000))));
    grab_ = std::move(grab);
    grabbedPreset_ = modifierPreset;
    connect(grab_.get(), &ModifierDragGrab::pressed, this, [this](int button, QPoint p, int modifiers) {
        if (button == 1 || button == 3)
            handleMouseDown(button == 3, p, modifiers);
    });
    connect(grab_.get(), &ModifierDragGrab::moved, this, [this](QPoint p) { handleMouseDragged(p); });
    connect(grab_.get(), &ModifierDragGrab::released, this, [this](int button, QPoint p) {
        if (button == 1 || button == 3)
            handleMouseUp(button == 3, p);
    });
    connect(grab_.get(), &ModifierDragGrab::escapePressed, this, &EasyMoveResizeController::handleEscape);
    connect(grab_.get(), &ModifierDragGrab::grabEnded, this, &EasyMoveResizeController::handleGrabEnded);
}

// The longer of dragSpacing and one display frame, in seconds. At 50 Hz a frame lasts 0.02 s,
// which wins whenever dragSpacing is shorter.
double EasyMoveResizeController::writeSpacing() const
{
    return std::max(dragSpacing, env_.frameSeconds ? env_.frameSeconds() : 0.0);
}

void EasyMoveResizeController::removeGrab()
{
    if (!grab_)
        return;
    grab_->grabEscape(false);
    grab_->release();
    grab_->disconnect(this);
    // It checks that it is still there after each report: it can go at once.
    grab_.reset();
}

// Either opens a session or remembers the press, which the grab has kept from the application, for
// a replay on release. The permission is asked for at each press, since it can be withdrawn while
// the grab is installed.
void EasyMoveResizeController::handleMouseDown(bool rightButton, const QPointF& pointer, int modifiers)
{
    passedPress_.reset();
    const auto passOn = [&] { passedPress_ = PassedPress{rightButton, pointer}; };
    if (!env_.isTrusted || !env_.isTrusted()) {
        if (activeSession_)
            abandonGesture();
        else
            overlay_.hide(true);
        passOn();
        return;
    }
    const std::optional<EasyWindowGestureMode> mode = EasyMoveGesture::modeFor(modifierPreset, rightButton, modifiers);
    if (!mode) {
        if (activeSession_)
            abandonGesture();
        passOn();
        return;
    }
    // A second matching press ends the running gesture first, so beginGesture does not overwrite
    // an open session.
    if (activeSession_)
        abandonGesture();
    if (!beginGesture(*mode == EasyWindowGestureMode::resize, rightButton, modifiers, pointer))
        passOn();
}

// Returns false, with nothing changed, when no window is under the pointer; the caller then passes
// the press on.
bool EasyMoveResizeController::beginGesture(bool resize, bool rightButton, int modifiers, const QPointF& pointer)
{
    const std::optional<WindowUnderPointer> hit = env_.windowUnderPointer ? env_.windowUnderPointer(pointer)
                                                                          : std::nullopt;
    if (!hit)
        return false;
    if (env_.dropPendingPlacement)
        env_.dropPendingPlacement(hit->pid);
    // Forgets the settled window, so the first move of this gesture goes through the queue.
    applyQueue_.beginGesture(hit->window);
    Session session;
    session.mode = resize ? EasyWindowGestureMode::resize : EasyWindowGestureMode::move;
    session.rightButton = rightButton;
    session.window = hit->window;
    session.pid = hit->pid;
    session.startPointer = pointer;
    session.startModifiers = modifiers;
    // Later frames are computed from this frame and startPointer, not from the previous step, so
    // rounding errors do not add up.
    session.initialFrame = hit->frame;
    if (resize) {
        // Edges and bounds are fixed at the press. They do not change when the pointer crosses
        // into another ninth or onto another screen.
        session.edges = EasyMoveGesture::edgesFor(pointer, hit->frame);
        session.resizeVisibleBounds = visibleFrameOverlappingMost(hit->frame, env_.screens());
    }
    activeSession_ = session;
    // Escape is grabbed only while a gesture runs, so at other times the key reaches the
    // applications.
    if (grab_)
        grab_->grabEscape(true);
    Q_EMIT gestureActiveChanged(true);
    return true;
}

void EasyMoveResizeController::handleMouseDragged(const QPointF& pointer)
{
    if (activeSession_)
        updateGesture(true, pointer);
}

void EasyMoveResizeController::handleMouseUp(bool rightButton, const QPointF& pointer)
{
    // Only the button that began the gesture ends it; releasing the other one leaves the session
    // open.
    if (activeSession_ && activeSession_->rightButton == rightButton) {
        endGesture(pointer);
        return;
    }
    if (passedPress_ && passedPress_->rightButton == rightButton) {
        // Copied first, because the reset destroys the stored press.
        const PassedPress press = *passedPress_;
        passedPress_.reset();
        replayClick(press.rightButton, press.pointer);
    }
}

// Puts the window back at its initial frame, which also drops a write still waiting. The later
// release finds neither a session nor a passed press, so no click is replayed.
void EasyMoveResizeController::handleEscape()
{
    const std::optional<Session> session = takeSession();
    if (session)
        applyQueue_.finish(session->window, session->initialFrame);
}

// The release would no longer be reported once the grab is gone, so the session has to be closed
// here.
void EasyMoveResizeController::handleGrabEnded()
{
    if (activeSession_)
        abandonGesture();
}

// Needs an open session. Reports from the grab pass isDrag and are spaced out; the timer and the
// release pass false and write at once.
void EasyMoveResizeController::updateGesture(bool isDrag, const QPointF& pointer)
{
    Session& s = *activeSession_;
    if (isDrag) {
        const double now = env_.clock();
        // With a spacing of 0.02 s, a last write at 10.000 and a report at 10.005, 0.015 s remain
        // and the timer runs for about 15 ms. Rounding up keeps it from firing early.
        const double wait = writeSpacing() - (now - s.lastAppliedTimestamp);
        if (wait > 0) {
            heldPointer_ = pointer;
            heldReportedAt_ = now;
            // A running timer already has the right deadline, as lastAppliedTimestamp has not
            // changed since; only the held pointer is replaced.
            if (!heldMoveTimer_.isActive())
                heldMoveTimer_.start(std::max(1, int(std::ceil(wait * 1000))));
            return;
        }
        s.lastAppliedTimestamp = now;
    }
    // Whatever was held is older than this pointer, and a late timeout must not write it
    // afterwards.
    heldPointer_.reset();
    heldMoveTimer_.stop();
    const QPointF d = pointer - s.startPointer;
    // Stays set for the session, so a drag that returns to its start is not taken for a click.
    if (length(d) >= movedDistance)
        s.hasMoved = true;
    using Op = EasyMoveApplyQueue::Op;
    if (s.mode == EasyWindowGestureMode::resize) {
        const QRectF target = anchoredResizeFrame(s.edges, s.resizeVisibleBounds, s.initialFrame, d,
                                                  {minimumWidth, minimumHeight});
        // A moving left or top edge changes the position too, and that depends on the size the
        // window takes. Right and bottom edges need only a size.
        if (s.edges.contains(EasyResizeEdge::left) || s.edges.contains(EasyResizeEdge::top))
            applyQueue_.submit(s.window, Op{Op::Kind::anchoredResize, target, s.initialFrame, s.edges});
        else
            applyQueue_.submit(s.window, Op{Op::Kind::sizeOnly, QRectF(s.initialFrame.topLeft(), target.size()), {}, {}});
        return;
    }
    const QList<X11ScreenArea> screens = env_.screens();
    const std::optional<ScreenPointContext> context = screenContext(pointer, screens);
    // Used as it is when the pointer lies on no known screen; the limit at the top then does not
    // apply.
    QPointF origin(std::round(s.initialFrame.x() + d.x()), std::round(s.initialFrame.y() + d.y()));
    if (context)
        origin = EasyMoveGesture::movedOrigin(s.initialFrame, d, context->frame, context->visibleFrame,
                                              context->screenFrames);
    applyQueue_.submit(s.window, Op{Op::Kind::positionOnly, QRectF(origin, s.initialFrame.size()), {}, {}});
    const std::optional<WindowSnapTarget> snap = snapEnabled ? snapTargetAt(pointer, screens) : std::nullopt;
    if (snap) {
        overlay_.show(snap->action, snap->frame);
        s.activeSnapAction = snap->action;
        s.activeSnapTargetRect = snap->frame;
    } else if (s.activeSnapAction) {
        // activeSnapAction tells that a target is being shown, so the overlay is hidden once on
        // leaving it and not at every step.
        overlay_.hide(false);
        s.activeSnapAction.reset();
        s.activeSnapTargetRect.reset();
    }
}

// The session is taken out before the signal goes out, so a listener finds none open. Without a
// session the result is empty and no signal is sent.
std::optional<EasyMoveResizeController::Session> EasyMoveResizeController::takeSession()
{
    std::optional<Session> session;
    session.swap(activeSession_);
    heldPointer_.reset();
    heldMoveTimer_.stop();
    overlay_.hide(false);
    if (session) {
        if (grab_)
            grab_->grabEscape(false);
        Q_EMIT gestureActiveChanged(false);
    }
    return session;
}

// The window stays where the last submitted write puts it. A pointer still held by the timer is
// discarded.
void EasyMoveResizeController::abandonGesture()
{
    if (const std::optional<Session> session = takeSession())
        applyQueue_.finish(session->window, std::nullopt);
}

// Needs an open session and ends it in one of three ways: a snap, the end of a drag, or a click
// that is replayed.
void EasyMoveResizeController::endGesture(const QPointF& pointer)
{
    if (activeSession_->mode == EasyWindowGestureMode::move && snapEnabled) {
        if (const std::optional<WindowSnapTarget> snap = snapTargetAt(pointer, env_.screens())) {
            const Session s = *takeSession();
            // The snap waits for the queued moves, since a late one would pull the window out of
            // its snapped place. The session is captured by value because activeSession_ is
            // already empty.
            applyQueue_.finish(s.window, std::nullopt, this, [this, s, snap = *snap] {
                if (env_.applySnap)
                    env_.applySnap(s.window, s.pid, snap.action, s.initialFrame, snap.frame);
            });
            return;
        }
    }
    // hasMoved covers a drag that came back to its start, the distance a release that went far
    // without an applied step before it.
    const double r = length(pointer - activeSession_->startPointer);
    if (activeSession_->hasMoved || r >= movedDistance) {
        if (r >= 1)
            updateGesture(false, pointer);
        const Session s = *takeSession();
        applyQueue_.finish(s.window, std::nullopt);
        return;
    }
    // The pointer never got as far as movedDistance, so this was a click. It is replayed where the
    // press was, after the writes still queued.
    const Session s = *takeSession();
    applyQueue_.finish(s.window, std::nullopt, this,
                       [this, right = s.rightButton, at = s.startPointer] { replayClick(right, at); });
}

void EasyMoveResizeController::replayClick(bool rightButton, const QPointF& at)
{
    if (!env_.postClick)
        return;
    const auto post = [&] { env_.postClick(rightButton, at); };
    // The modifiers may still be held, so with the grabs in place the posted press would be caught
    // again instead of reaching the application.
    if (grab_)
        grab_->withGrabsLifted(post);
    else
        post();
}
