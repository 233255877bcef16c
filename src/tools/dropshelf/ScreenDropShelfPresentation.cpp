// Placing, showing and hiding the shelf's panel.
#include "tools/dropshelf/ScreenDropShelfController.h"

#include "navigation/AppLifecyclePreferences.h"
#include "platform/FloatingPanelSystem.h"
#include "tools/dropshelf/DropShelfGeometry.h"
#include "tools/dropshelf/FileStash.h"
#include "tools/dropshelf/ScreenDropShelfPanel.h"

#include <QCursor>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>

namespace {

// Y coordinate of the line just below the primary screen, for example 0 + 1080 = 1080. It adds y
// and height because QRect::bottom() would give 1079. Both conversions below flip around this same
// line; without a primary screen it is 0.
double primaryBottom()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().y() + primary->geometry().height() : 0;
}

// Rounds to whole pixels after the flip, since the geometry code works in fractions and windows do
// not.
QRect toQt(const QRectF& yUp) { return DropShelfGeometry::flipped(yUp, primaryBottom()).toRect(); }

QRectF toYUp(const QRect& qt) { return DropShelfGeometry::flipped(QRectF(qt), primaryBottom()); }

// The shift is worked out in y-up coordinates, so the frame is flipped, moved and flipped back.
// The result is where a panel starts when it slides in and ends when it slides out.
QRect offsetTowardEdge(const QRect& frame, DropShelfPosition position, double distance)
{
    return toQt(DropShelfGeometry::offsetTowardEdge(toYUp(frame), position, distance));
}

} // namespace

// Returns null only when no fallback finds a screen, and the callers then leave the panel
// unplaced.
QScreen* ScreenDropShelfController::screenUnderMouse() const
{
    // screenAt gives null when the pointer lies in a gap between screens of different sizes.
    if (QScreen* screen = QGuiApplication::screenAt(pointer()))
        return screen;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return primary;
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.first();
}

// Stage and tile count come from the caller, but the stash, font size and reveal setting are read
// from the controller. Those must be up to date before a frame is asked for.
QRect ScreenDropShelfController::panelFrame(const QScreen& screen, DropShelfPosition position,
                                            const ShelfStage& stage, int tileCount) const
{
    DropShelfGeometry::Context context;
    // No screen here reports a safe area, so the top margin is always 12.
    context.visibleFrame = DropShelfGeometry::screen(screen).visibleFrame;
    context.topInset = DropShelfGeometry::topInset(0, 0);
    context.position = position;
    context.fontSize = services_.fontSize();
    context.tileCount = tileCount;
    context.stashCount = int(stashState_.urls.size());
    // Every stash with files offers batch actions.
    context.stashHasBatchActions = !stashState_.urls.isEmpty();
    context.stashBatchActionCount = int(stashBatchActions(stashState_.urls).size());
    context.autoRevealInFileManager = autoRevealInFileManager();
    return toQt(DropShelfGeometry::panelFrame(stage, context));
}

// Creates the panel on first use and again after releasePanelIfHidden has let it go. The window
// system is kept between panels, because each panel holds a reference to it.
ScreenDropShelfPanel* ScreenDropShelfController::makePanelIfNeeded()
{
    if (panel_)
        return panel_;
    if (!windowSystem_)
        windowSystem_ = services_.makeWindowSystem();
    panel_ = new ScreenDropShelfPanel(*windowSystem_);
    // A starting size only; the show methods set the frame from panelFrame before the panel
    // appears.
    panel_->resize(520, 152);
    panel_->onCancel = [self = QPointer(this)] {
        if (self)
            self->hide(true);
    };
    if (services_.makeRootView)
        panel_->setContentView(services_.makeRootView(*this));
    return panel_;
}

// Call this before setting the geometry or opacity directly, or the next animation step would
// overwrite them. The panel stays wherever the animation had brought it.
void ScreenDropShelfController::stopAnimation()
{
    // Stopping deletes it; a stopped animation reports no end.
    if (animation_)
        animation_->stop();
}

// Moves and fades from the panel's current geometry and opacity, as no start values are set.
// Callers sliding the panel in must therefore put it at its starting place first. The finished
// callback runs only when the animation reaches its end, not when a later call replaces it.
void ScreenDropShelfController::animatePanel(const QRect& frame, double opacity, int durationMs, bool easeIn,
                                             std::function<void()> finished)
{
    stopAnimation();
    if (!panel_)
        return;
    auto* group = new QParallelAnimationGroup(panel_);
    const QEasingCurve curve(easeIn ? QEasingCurve::InQuad : QEasingCurve::OutQuad);
    auto* move = new QPropertyAnimation(panel_, "geometry", group);
    move->setDuration(durationMs);
    move->setEasingCurve(curve);
    move->setEndValue(frame);
    auto* fade = new QPropertyAnimation(panel_, "windowOpacity", group);
    fade->setDuration(durationMs);
    fade->setEasingCurve(curve);
    fade->setEndValue(opacity);
    if (finished)
        connect(group, &QAbstractAnimation::finished, this, std::move(finished));
    animation_ = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

// Needs an existing panel that is already shown and allowed to take the keyboard.
void ScreenDropShelfController::activatePanel()
{
    panel_->takeKeyboard();
    panel_->raise();
    // Window managers may take a moment to hand over the focus; ask once more.
    QTimer::singleShot(reactivateDelayMs, panel_.data(), [panel = panel_] {
        // By now the shelf may be hidden, or on a stage that must not take the keyboard.
        if (panel && panel->isVisible() && panel->allowKeyWindow())
            panel->takeKeyboard();
    });
}

// Does not choose the stage: the frame follows whatever stage_ and actions_ hold, so both must be
// set before the call.
void ScreenDropShelfController::showDropTargets(bool preview)
{
    cancel(pendingHide_);
    // A new token makes the end of an earlier hide fade do nothing.
    visibilityToken_ = QUuid::createUuid();
    setPreviewMode(preview);
    setVisible(true);

    ScreenDropShelfPanel* panel = makePanelIfNeeded();
    panel->setAllowKeyWindow(preview);
    QScreen* screen = screenUnderMouse();
    if (!screen)
        return;
    // Screens with equal geometry, as when mirrored, count as one, so the panel does not jump
    // between them.
    const bool changesScreen = activeScreen_ && activeScreen_ != screen && activeScreen_->geometry() != screen->geometry();
    activeScreen_ = screen;
    const QRect frame = panelFrame(*screen, position(), stage_, int(actions_.size()));

    // Read before show(), as it also decides below whether the panel has to slide in.
    const bool onScreen = panel->isVisible();
    if (onScreen) {
        // Jumps to another screen at once; an animation would drag the panel across the space
        // between them.
        if (changesScreen) {
            stopAnimation();
            panel->setGeometry(frame);
            panel->setWindowOpacity(1);
        } else {
            animatePanel(frame, 1, moveMs, false);
        }
    } else {
        stopAnimation();
        panel->setGeometry(offsetTowardEdge(frame, position(), dropTargetsSlide));
        panel->setWindowOpacity(0);
    }
    panel->show();
    if (preview) {
        activatePanel();
        installDismissMonitors();
    } else {
        panel->raise();
    }
    if (!onScreen)
        animatePanel(frame, 1, dropTargetsInMs, false);
}

// Stays on the active screen even if the pointer has left it, unlike showDropTargets, which
// follows the pointer. A panel already on screen changes frame at once; only a hidden one slides
// in.
void ScreenDropShelfController::show(const ShelfStage& stage, bool activate)
{
    cancel(pendingHide_);
    // Otherwise the timer of an earlier result could close the new stage.
    autoDismissTimer_.stop();
    visibilityToken_ = QUuid::createUuid();
    setPreviewMode(false);
    setVisible(true);
    setStage(stage);
    // Kept beyond the stage, so that runOptionPreset can still pass the session on.
    if (const QuickDropSession* session = stage.session())
        lastQuickSession_ = *session;

    ScreenDropShelfPanel* panel = makePanelIfNeeded();
    panel->setAllowKeyWindow(stage.allowsKeyWindow(autoRevealInFileManager()));
    QScreen* screen = activeScreen_ ? activeScreen_.data() : screenUnderMouse();
    if (!screen)
        return;
    activeScreen_ = screen;
    const QRect frame = panelFrame(*screen, position(), stage, int(actions_.size()));

    if (panel->isVisible()) {
        stopAnimation();
        panel->setGeometry(frame);
        panel->setWindowOpacity(1);
    } else {
        stopAnimation();
        panel->setGeometry(offsetTowardEdge(frame, position(), stageSlide));
        panel->setWindowOpacity(0);
        panel->show();
        animatePanel(frame, 1, stageInMs, false);
    }
    if (activate)
        activatePanel();
    else
        panel->raise();

    if (stage.isDismissable())
        installDismissMonitors();
    else
        removeDismissMonitors();
    if (const QuickDropResult* result = stage.result())
        scheduleAutoDismiss(result->autoDismissDelay(autoRevealInFileManager()));
}

// Also ends a slide or fade in progress, hence the opacity of 1. During a hide isVisible_ is
// already false, so the fade is left alone.
void ScreenDropShelfController::repositionPanel()
{
    if (!isVisible_ || !panel_)
        return;
    QScreen* screen = activeScreen_ ? activeScreen_.data() : screenUnderMouse();
    if (!screen)
        return;
    stopAnimation();
    panel_->setGeometry(panelFrame(*screen, position(), stage_, int(actions_.size())));
    panel_->setWindowOpacity(1);
}

// The shelf counts as hidden at once, while the panel may still be fading.
void ScreenDropShelfController::hide(bool animated)
{
    cancel(pendingHide_);
    endDropReading();
    activeDragTimer_.stop();
    autoDismissTimer_.stop();
    clearTargetedTiles();
    resetQuickSession();
    removeDismissMonitors();

    if (!panel_) {
        setVisible(false);
        setPreviewMode(false);
        setStage(ShelfStage::dropTargets());
        return;
    }
    const QUuid token = QUuid::createUuid();
    visibilityToken_ = token;
    setVisible(false);
    setPreviewMode(false);
    panel_->setAllowKeyWindow(false);

    const QPointer<ScreenDropShelfPanel> panel = panel_;
    // Resets the stage only once the panel is gone from view, then releases it, which requires a
    // hidden panel.
    auto orderOut = [this, panel] {
        if (!panel)
            return;
        stopAnimation();
        panel->hide();
        panel->setWindowOpacity(1);
        setStage(ShelfStage::dropTargets());
        releasePanelIfHidden();
    };
    if (animated && panel_->isVisible()) {
        // The stage keeps its content while it fades.
        animatePanel(offsetTowardEdge(panel_->geometry(), position(), dropTargetsSlide), 0, hideMs, true,
                     [this, token, orderOut] {
                         // A show or another hide during the fade changes the token, and this
                         // older ending must not close what came after.
                         if (visibilityToken_ == token && !isVisible_)
                             orderOut();
                     });
        return;
    }
    orderOut();
}

// Clears panel_ before the deferred deletion, so the next makePanelIfNeeded builds a new panel
// instead of reusing one about to be deleted.
void ScreenDropShelfController::releasePanelIfHidden()
{
    if (isVisible_ || !panel_ || panel_->isVisible())
        return;
    ScreenDropShelfPanel* panel = panel_;
    panel_ = nullptr;
    panel->setContentView(nullptr);
    // A control of the panel may be what hid it.
    panel->deleteLater();
}
