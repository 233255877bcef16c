/*
 * Shows the recording HUD as a floating window and keeps the elapsed seconds and pause state that
 * it displays. The setters store a value and emit changed(), to which the view listens, so the
 * controller does not touch the view's contents itself. show() replaces the panel, prepares its
 * native window and maps it, in that order; hide() gives the panel up for deferred deletion.
 */
#include "recording/overlay/RecordingHUDController.h"

#include "platform/FloatingPanelSystem.h"
#include "recording/overlay/RecordingHUDView.h"

#include <QGuiApplication>
#include <QScreen>

RecordingHUDController::RecordingHUDController(QObject* parent)
    : QObject(parent)
    , windowSystem_(FloatingPanelSystem::create())
{
}

// Defined here because the header only forward-declares the two types its unique_ptrs delete.
RecordingHUDController::~RecordingHUDController() = default;

void RecordingHUDController::setElapsedSeconds(int seconds)
{
    // Setting the same value again emits nothing, which spares the view a refresh.
    if (seconds == elapsedSeconds_)
        return;
    elapsedSeconds_ = seconds;
    Q_EMIT changed();
}

void RecordingHUDController::setPaused(bool paused)
{
    if (paused == isPaused_)
        return;
    isPaused_ = paused;
    Q_EMIT changed();
}

void RecordingHUDController::show(std::function<void()> onTogglePause, std::function<void()> onStop)
{
    hide();
    setElapsedSeconds(0);
    setPaused(false);

    panel_ = std::make_unique<RecordingHUDView>(*this, std::move(onTogglePause), std::move(onStop));
    panel_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::WindowDoesNotAcceptFocus);
    panel_->setAttribute(Qt::WA_ShowWithoutActivating);
    panel_->setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
    QPoint origin;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().constFirst();
    if (screen) {
        const QRect visible = screen->availableGeometry();
        // On a work area 1920 wide starting at 0, the left edge is (1920 - 320) / 2 = 800.
        origin = QPoint(visible.x() + (visible.width() - RecordingHUDView::panelWidth) / 2, visible.y() + 16);
    }
    panel_->move(origin);
    // The hints must be on the window before it is first mapped.
    panel_->winId();
    windowSystem_->prepare(panel_->windowHandle());
    // Without a compositor the translucent corners cannot blend, so the window itself is cut to
    // the capsule.
    if (!windowSystem_->composites())
        panel_->setMask(panel_->capsuleRegion());
    panel_->show();
}

void RecordingHUDController::hide()
{
    if (!panel_)
        return;
    panel_->hide();
    // Stop may be pressed inside one of the panel's own events.
    panel_.release()->deleteLater();
}
