#include "tools/windows/WindowSnapPreviewOverlayController.h"

#include "platform/FloatingPanelSystem.h"
#include "platform/x11/X11DesktopPicture.h"
#include "platform/x11/X11ServerDrawing.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "services/theme/ToolTheme.h"
#include "tools/windows/WindowManager.h"

#include <QGuiApplication>
#include <QParallelAnimationGroup>
#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace {

QRect pixelRect(const QRectF& r)
{
    return QRect(int(std::lround(r.x())), int(std::lround(r.y())), int(std::lround(r.width())),
                 int(std::lround(r.height())));
}

bool withinOnePoint(const QRectF& a, const QRectF& b)
{
    return std::abs(a.x() - b.x()) < 1 && std::abs(a.y() - b.y()) < 1 && std::abs(a.width() - b.width()) < 1
           && std::abs(a.height() - b.height()) < 1;
}

} // namespace

WindowSnapPreviewOverlayController::WindowSnapPreviewOverlayController(QObject* parent)
    : QObject(parent), ownWindowSystem_(FloatingPanelSystem::create()), windowSystem_(*ownWindowSystem_)
{
    keepReleasing();
    registerPurgeHandler();
}

void WindowSnapPreviewOverlayController::keepReleasing()
{
    keepTimer_.setSingleShot(true);
    connect(&keepTimer_, &QTimer::timeout, this, [this] {
        if (!isShowing_)
            releasePanel();
    });
}

WindowSnapPreviewOverlayController::WindowSnapPreviewOverlayController(FloatingPanelSystem& windowSystem,
                                                                       QObject* parent)
    : QObject(parent), windowSystem_(windowSystem)
{
    keepReleasing();
    registerPurgeHandler();
}

WindowSnapPreviewOverlayController::~WindowSnapPreviewOverlayController() { releasePanel(); }

void WindowSnapPreviewOverlayController::registerPurgeHandler()
{
    MemoryPurgeCenter::shared().setHandler(QStringLiteral("windowSnapPreviewOverlay"),
                                           [self = QPointer(this)](const PurgeLevel&) {
                                               if (self)
                                                   self->hide(true);
                                           });
}


void WindowSnapPreviewOverlayController::show(WindowAction action, const QRectF& targetRect)
{
    if (isShowing_ && lastAction_ == action && lastTargetRect_ && withinOnePoint(*lastTargetRect_, targetRect))
        return;
    ++hideToken_;
    fading_ = false;
    keepTimer_.stop();
    lastTargetRect_ = targetRect;
    lastAction_ = action;
    model_.setAction(action);
    if (!panel_)
        makePanel();
    const QRect frame = pixelRect(targetRect);
    if (!(isShowing_ && panel_->isVisible())) {
        if (running_)
            running_->stop();
        const QRect canvas = canvasFor(frame);
        panel_->place(canvas, QRectF(frame.translated(-canvas.topLeft()))
                                  .adjusted(growInset, growInset, -growInset, -growInset));
        panel_->setWindowOpacity(0);
        panel_->show();
    }
    isShowing_ = true;
    animate(frame);
}

void WindowSnapPreviewOverlayController::animate(const QRect& frame)
{
    if (running_)
        running_->stop();
    // Grown in and moved to another zone in the drawing, the window sized for
    // both ends at most once: a window resized every frame gets a new backing
    // store every frame.
    const QRect window = panel_->geometry();
    if (!window.contains(frame)) {
        const QRectF shown = panel_->frame().translated(window.topLeft());
        const QRect both = window.united(frame);
        panel_->place(both, shown.translated(-both.topLeft()));
    }
    auto* group = new QParallelAnimationGroup(panel_);
    auto* drawn = new QPropertyAnimation(panel_, "frame", group);
    drawn->setEndValue(QRectF(frame.translated(-panel_->geometry().topLeft())));
    QList<QPropertyAnimation*> animations{drawn};
    // Without a compositor the window's opacity shows nothing: set at once, it
    // costs no property write and no notice back on every frame.
    if (panelComposited_) {
        auto* opacity = new QPropertyAnimation(panel_, "windowOpacity", group);
        opacity->setEndValue(1.0);
        animations.append(opacity);
    } else {
        panel_->setWindowOpacity(1);
    }
    for (QPropertyAnimation* a : animations) {
        a->setDuration(showMilliseconds);
        a->setEasingCurve(QEasingCurve::OutCubic);
        group->addAnimation(a);
    }
    const QRect canvas = canvasFor(frame);
    if (panel_->geometry() != canvas) {
        // Arrived, the window fits its canvas again.
        connect(group, &QAbstractAnimation::finished, panel_, [panel = panel_, canvas, frame] {
            panel->place(canvas, QRectF(frame.translated(-canvas.topLeft())));
        });
    }
    running_ = group;
    ++animations_;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

QRect WindowSnapPreviewOverlayController::canvasFor(const QRect& frame) const
{
    // A compositor blends every pixel of the window: it is the target alone.
    if (!panelCut_)
        return frame;
    // Cut to what it draws, one window over the work area serves every zone
    // there: the server reshapes it where a new size would reconfigure it
    // through the window manager.
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    return screen ? screen->availableGeometry().united(frame) : frame;
}

void WindowSnapPreviewOverlayController::hide(bool immediately)
{
    lastTargetRect_.reset();
    lastAction_.reset();
    // A drag outside the zones asks again on every step: the fade under way
    // goes on, where a new one each time would never end and keep the
    // animation ticking every frame.
    if (!immediately && !isShowing_ && panel_ && fading_ && running_)
        return;
    fading_ = false;
    const quint64 token = ++hideToken_;
    if (!panel_) {
        isShowing_ = false;
        return;
    }
    isShowing_ = false;
    if (immediately) {
        releasePanel();
        return;
    }
    // Already put away: its own timer releases it.
    if (!panel_->isVisible())
        return;
    if (running_)
        running_->stop();
    QAbstractAnimation* fade = nullptr;
    if (panelComposited_) {
        auto* opacity = new QPropertyAnimation(panel_, "windowOpacity", panel_);
        opacity->setDuration(fadeMilliseconds);
        opacity->setEasingCurve(QEasingCurve::InCubic);
        opacity->setEndValue(0.0);
        fade = opacity;
    } else {
        // Without a compositor the panel stays as it is for the fade's time.
        fade = new QPauseAnimation(fadeMilliseconds, panel_);
    }
    connect(fade, &QAbstractAnimation::finished, this, [this, token] {
        // A show during the fade took the panel back.
        if (hideToken_ == token && !isShowing_)
            putAwayPanel();
    });
    running_ = fade;
    fading_ = true;
    ++animations_;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void WindowSnapPreviewOverlayController::makePanel()
{
    panelComposited_ = windowSystem_.composites();
    panelCut_ = !panelComposited_ && X11ServerDrawing::takesRGB32();
    panel_ = new WindowSnapPreviewOverlayView(model_, ToolTheme::forKey(ToolThemeKey::windowManager), panelCut_);
    panel_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    panel_->setAttribute(Qt::WA_ShowWithoutActivating);
    panel_->setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
    panel_->setWindowTitle(QStringLiteral("Brimora Snap Preview"));
    panel_->resize(320, 240);
    // The hints must be on the window before it is first mapped.
    panel_->winId();
    windowSystem_.prepare(panel_->windowHandle());
    X11DesktopPicture::letInputThroughFrameOnceFramed(panel_->windowHandle());
}

void WindowSnapPreviewOverlayController::putAwayPanel()
{
    // Kept hidden for a while: a drag that comes back to a zone shows it again
    // without a new window and a new backing store, whose fresh pages cost
    // more than all the preview's drawing.
    panel_->hide();
    keepTimer_.start(keepMilliseconds);
}

void WindowSnapPreviewOverlayController::releasePanel()
{
    keepTimer_.stop();
    if (running_)
        running_->stop();
    if (!panel_)
        return;
    panel_->hide();
    // A hide from inside one of the panel's own events must not delete it under Qt's feet.
    panel_->deleteLater();
    panel_ = nullptr;
}
