// Placing, showing and hiding the shelf's panel.
#include "tools/dropshelf/DropShelfPlacement.h"

#include "tools/dropshelf/DropShelfServices.h"
#include "tools/dropshelf/DropShelfSettings.h"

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

// Bottom edge of the primary screen in Qt coordinates: a screen at y 0 and 1080 high gives 1080.
// It is read anew for each conversion, so a changed screen layout is picked up; with no primary
// screen it is 0.
double primaryBottom()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().y() + primary->geometry().height() : 0;
}

// Rounds to whole pixels, as the y-up geometry may hold fractions. The flip is its own inverse, so
// toYUp() uses the same call.
QRect toQt(const QRectF& yUp) { return DropShelfGeometry::flipped(yUp, primaryBottom()).toRect(); }

QRectF toYUp(const QRect& qt) { return DropShelfGeometry::flipped(QRectF(qt), primaryBottom()); }

// Goes through y-up and back because the edge arithmetic is done there. For topCenter, a frame at
// Qt y 12 moved by 14 ends at y −2, partly above the screen.
QRect offsetTowardEdge(const QRect& frame, DropShelfPosition position, double distance)
{
    return toQt(DropShelfGeometry::offsetTowardEdge(toYUp(frame), position, distance));
}

} // namespace

// The services are held by reference and must outlive this object. Nothing is built yet:
// makePanelIfNeeded() makes the window system and the panel on first use.
DropShelfPlacement::DropShelfPlacement(const DropShelfServices& services, std::function<QWidget*()> makeContent,
                                       Sizing sizing)
    : services_(services)
    , makeContent_(std::move(makeContent))
    , sizing_(std::move(sizing))
{
}

DropShelfPlacement::~DropShelfPlacement() = default;

// The flag says what was asked for, not whether the widget is on screen: during a fade-out it is
// already false while the panel can still be seen.
void DropShelfPlacement::setVisible(bool visible)
{
    if (isVisible_ == visible)
        return;
    isVisible_ = visible;
    Q_EMIT visibleChanged(visible);
}

void DropShelfPlacement::setPreviewMode(bool preview)
{
    if (isPreviewMode_ == preview)
        return;
    isPreviewMode_ = preview;
    Q_EMIT previewModeChanged(preview);
}

// Signals even when the stage is the same, as nothing is compared. The panel isn't resized here;
// repositionPanel() does that.
void DropShelfPlacement::setStage(const ShelfStage& stage)
{
    stage_ = stage;
    Q_EMIT stageChanged();
}

int DropShelfPlacement::shownTileCount() const { return sizing_.tileCount(); }

// Falls back from the pointer's screen to the primary one, then to the first listed. Null means
// there is no screen, and the callers then leave the panel where it is.
QScreen* DropShelfPlacement::screenUnderMouse() const
{
    if (QScreen* screen = QGuiApplication::screenAt(services_.pointer()))
        return screen;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return primary;
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.first();
}

// Only computes, moving nothing. Font size, stash and reveal setting are read at each call, so a
// change in them shows once a caller places the panel again.
QRect DropShelfPlacement::panelFrame(const QScreen& screen, DropShelfPosition position,
                                     const ShelfStage& stage, int tileCount) const
{
    DropShelfGeometry::Context context;
    // No screen here reports a safe area, so the top margin is always 12.
    context.visibleFrame = DropShelfGeometry::screen(screen).visibleFrame;
    context.topInset = DropShelfGeometry::topInset(0, 0);
    context.position = position;
    context.fontSize = services_.fontSize();
    context.tileCount = tileCount;
    // Fetched once, so that the count and the batch buttons describe the same list.
    const QList<QUrl> stashed = sizing_.stashedFiles();
    context.stashCount = int(stashed.size());
    // Every stash with files offers batch actions.
    context.stashHasBatchActions = !stashed.isEmpty();
    context.stashBatchActionCount = int(stashBatchActions(stashed).size());
    context.autoRevealInFileManager = services_.autoRevealInFileManager();
    return toQt(DropShelfGeometry::panelFrame(stage, context));
}

// Returns the current panel or builds one. The window system is made once and reused, while the
// panel is built again after releasePanelIfHidden() has dropped it.
ScreenDropShelfPanel* DropShelfPlacement::makePanelIfNeeded()
{
    if (panel_)
        return panel_;
    if (!windowSystem_)
        windowSystem_ = services_.makeWindowSystem();
    panel_ = new ScreenDropShelfPanel(*windowSystem_);
    // A starting size only; the show methods set the real frame from panelFrame().
    panel_->resize(520, 152);
    // The panel isn't a child of this object, so the callback checks that the placement still
    // exists.
    panel_->onCancel = [self = QPointer(this)] {
        if (self)
            self->hide(true);
    };
    if (makeContent_)
        panel_->setContentView(makeContent_());
    return panel_;
}

void DropShelfPlacement::stopAnimation()
{
    // Stopping deletes it; a stopped animation reports no end.
    if (animation_)
        animation_->stop();
}

// No start values are set, so both animations begin at the panel's present geometry and opacity.
// That lets a new target take over halfway through a slide; a caller wanting a slide-in must first
// put the panel at its starting place.
void DropShelfPlacement::animatePanel(const QRect& frame, double opacity, int durationMs, bool easeIn,
                                      std::function<void()> finished)
{
    stopAnimation();
    if (!panel_)
        return;
    // Owned by the panel, so it can't outlive the widget it moves.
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

// Needs panel_ to be set, so callers run makePanelIfNeeded() first.
void DropShelfPlacement::activatePanel()
{
    panel_->takeKeyboard();
    panel_->raise();
    // Window managers may take a moment to hand over the focus; ask once more.
    QTimer::singleShot(reactivateDelayMs, panel_.data(), [panel = panel_] {
        // hide() clears allowKeyWindow before fading, so a panel closed within the 40 ms doesn't
        // take the focus back although it is still visible.
        if (panel && panel->isVisible() && panel->allowKeyWindow())
            panel->takeKeyboard();
    });
}

// Measures the panel for whatever stage_ holds and doesn't set a stage itself. The screen is
// chosen by the pointer each time, unlike in show().
void DropShelfPlacement::showDropTargets(bool preview)
{
    Q_EMIT showing();
    // A new token makes the end of a fade-out still under way do nothing.
    visibilityToken_ = QUuid::createUuid();
    setPreviewMode(preview);
    setVisible(true);

    ScreenDropShelfPanel* panel = makePanelIfNeeded();
    panel->setAllowKeyWindow(preview);
    QScreen* screen = screenUnderMouse();
    if (!screen)
        return;
    // False on the first showing, and for two screens with equal geometry, where the panel has
    // nowhere to go.
    const bool changesScreen = activeScreen_ && activeScreen_ != screen && activeScreen_->geometry() != screen->geometry();
    activeScreen_ = screen;
    const QRect frame = panelFrame(*screen, services_.shelfSettings->screenDropShelfPosition(), stage_, shownTileCount());

    const bool onScreen = panel->isVisible();
    if (onScreen) {
        // On another screen the panel jumps, rather than sliding across the desktop; on the same
        // one it glides to its new frame.
        if (changesScreen) {
            stopAnimation();
            panel->setGeometry(frame);
            panel->setWindowOpacity(1);
        } else {
            animatePanel(frame, 1, moveMs, false);
        }
    } else {
        stopAnimation();
        // Placed 14 toward the edge and fully transparent before show(), so it never flashes at
        // its final place.
        panel->setGeometry(offsetTowardEdge(frame, services_.shelfSettings->screenDropShelfPosition(), dropTargetsSlide));
        panel->setWindowOpacity(0);
    }
    panel->show();
    if (preview) {
        activatePanel();
        Q_EMIT previewShown();
    } else {
        panel->raise();
    }
    // Uses the visibility sampled before show(); asking the panel now would say it was visible and
    // skip the slide-in.
    if (!onScreen)
        animatePanel(frame, 1, dropTargetsInMs, false);
}

// Stays on the screen already in use, even if the pointer has left it. If that screen is gone, the
// QPointer is null and the pointer's screen is taken.
void DropShelfPlacement::show(const ShelfStage& stage, bool activate)
{
    Q_EMIT showing();
    visibilityToken_ = QUuid::createUuid();
    setPreviewMode(false);
    setVisible(true);
    setStage(stage);

    ScreenDropShelfPanel* panel = makePanelIfNeeded();
    panel->setAllowKeyWindow(stage.allowsKeyWindow(services_.autoRevealInFileManager()));
    QScreen* screen = activeScreen_ ? activeScreen_.data() : screenUnderMouse();
    if (!screen)
        return;
    activeScreen_ = screen;
    const QRect frame = panelFrame(*screen, services_.shelfSettings->screenDropShelfPosition(), stage, shownTileCount());

    // A visible panel takes the new stage's frame at once. Stopping the animation also ends a
    // fade-out, and opacity 1 undoes how far it had got.
    if (panel->isVisible()) {
        stopAnimation();
        panel->setGeometry(frame);
        panel->setWindowOpacity(1);
    } else {
        stopAnimation();
        panel->setGeometry(offsetTowardEdge(frame, services_.shelfSettings->screenDropShelfPosition(), stageSlide));
        panel->setWindowOpacity(0);
        panel->show();
        animatePanel(frame, 1, stageInMs, false);
    }
    if (activate)
        activatePanel();
    else
        panel->raise();

    Q_EMIT stageShown(stage);
}

// Does nothing during a fade-out, since isVisible_ is already false; otherwise it would bring the
// closing panel back to full opacity.
void DropShelfPlacement::repositionPanel()
{
    if (!isVisible_ || !panel_)
        return;
    QScreen* screen = activeScreen_ ? activeScreen_.data() : screenUnderMouse();
    if (!screen)
        return;
    stopAnimation();
    panel_->setGeometry(panelFrame(*screen, services_.shelfSettings->screenDropShelfPosition(), stage_, shownTileCount()));
    panel_->setWindowOpacity(1);
}

// State changes at once, the widget goes later: hiding() is sent while the old state still holds,
// then the flags drop, and the stage resets only when the panel is really off screen.
void DropShelfPlacement::hide(bool animated)
{
    Q_EMIT hiding();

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
    // Opacity returns to 1 for the next showing. The stage is reset after the panel is hidden, so
    // the drop targets don't appear in its last moment, and releasing comes last because it needs
    // a hidden panel.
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
        animatePanel(offsetTowardEdge(panel_->geometry(), services_.shelfSettings->screenDropShelfPosition(), dropTargetsSlide), 0, hideMs, true,
                     [this, token, orderOut] {
                         // Showing again sets both a new token and the flag; a second hide() sets
                         // a new token and closes the panel itself. Either way this older ending
                         // must not act.
                         if (visibilityToken_ == token && !isVisible_)
                             orderOut();
                     });
        return;
    }
    orderOut();
}

void DropShelfPlacement::releasePanelIfHidden()
{
    if (isVisible_ || !panel_ || panel_->isVisible())
        return;
    ScreenDropShelfPanel* panel = panel_;
    // Cleared before the content is dropped, so code reached from there finds no panel instead of
    // one about to be deleted.
    panel_ = nullptr;
    panel->setContentView(nullptr);
    // A control of the panel may be what hid it.
    panel->deleteLater();
}

// Needs a screen from an earlier showing. Any slide-in is cut short, so opacity is set to 1 lest
// the panel stay half faded.
void DropShelfPlacement::followPointerToScreen()
{
    QScreen* screen = screenUnderMouse();
    if (screen && activeScreen_ && panel_ && activeScreen_->geometry() != screen->geometry()) {
        activeScreen_ = screen;
        stopAnimation();
        panel_->setGeometry(panelFrame(*screen, services_.shelfSettings->screenDropShelfPosition(), stage_, shownTileCount()));
        panel_->setWindowOpacity(1);
    }
}
