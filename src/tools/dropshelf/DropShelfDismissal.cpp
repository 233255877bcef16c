// Closing the shelf on Escape, on a click outside it and after a result.
#include "tools/dropshelf/DropShelfDismissal.h"

#include "tools/dropshelf/DropShelfServices.h"
#include "tools/dropshelf/DropShelfPlacement.h"

#include "platform/GlobalInputMonitor.h"
#include "tools/dropshelf/ScreenDropShelfPanel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace {

bool isEscape(const QEvent* event)
{
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_Escape;
}

bool isLeftOrRight(Qt::MouseButton button) { return button == Qt::LeftButton || button == Qt::RightButton; }

} // namespace

DropShelfDismissal::DropShelfDismissal(const DropShelfServices& services, DropShelfPlacement& placement)
    : services_(services)
    , placement_(placement)
{
    autoDismissTimer_.setSingleShot(true);
    connect(&autoDismissTimer_, &QTimer::timeout, this, [this] {
        if (autoDismissToken_ == placement_.visibilityToken() && placement_.isVisible())
            placement_.hide(true);
    });
}

bool DropShelfDismissal::dismissesNow() const
{
    return placement_.isVisible() && (placement_.stage().isDismissable() || placement_.isPreviewMode());
}

void DropShelfDismissal::followStage(const ShelfStage& stage)
{
    if (stage.isDismissable())
        installDismissMonitors();
    else
        removeDismissMonitors();
    if (const QuickDropResult* result = stage.result())
        scheduleAutoDismiss(result->autoDismissDelay(services_.autoRevealInFileManager()));
}

void DropShelfDismissal::installDismissMonitors()
{
    dismissWatch_.start(services_.makeInputMonitor, [this](GlobalInputMonitor& monitor) {
        connect(&monitor, &GlobalInputMonitor::escapePressed, this, &DropShelfDismissal::otherApplicationEscape);
        connect(&monitor, &GlobalInputMonitor::buttonPressed, this, &DropShelfDismissal::otherApplicationClick);
    });
}

void DropShelfDismissal::removeDismissMonitors() { dismissWatch_.stop(); }

bool DropShelfDismissal::eventFilter(QObject* watched, QEvent* event)
{
    if (!dismissesNow())
        return QObject::eventFilter(watched, event);
    // Goes to the focus widget: keeps Escape from firing a shortcut, so it
    // arrives as the key press below.
    if (event->type() == QEvent::ShortcutOverride && isEscape(event)) {
        event->accept();
        return true;
    }
    // An input event reaches the window first, then its widgets: judge it once.
    if (!watched->isWindowType())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (isEscape(event)) {
            placement_.hide(true);
            return true;
        }
        break;
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (isLeftOrRight(mouse->button()))
            dismissIfOutside(mouse->globalPosition().toPoint());
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void DropShelfDismissal::dismissIfOutside(QPoint globalPosition)
{
    const ScreenDropShelfPanel* panel = placement_.panel();
    if (dismissesNow() && panel && !panel->frameGeometry().contains(globalPosition))
        placement_.hide(true);
}

void DropShelfDismissal::otherApplicationEscape()
{
    // While a Brimora window has the keyboard the key arrives as our own event.
    if (QGuiApplication::focusWindow() || !dismissesNow())
        return;
    placement_.hide(true);
}

void DropShelfDismissal::otherApplicationClick(Qt::MouseButton button, QPoint globalPosition)
{
    if (!isLeftOrRight(button))
        return;
    // A click on one of our own windows arrives as our own event too, and is judged there.
    if (QGuiApplication::topLevelAt(globalPosition))
        return;
    dismissIfOutside(globalPosition);
}

void DropShelfDismissal::scheduleAutoDismiss(double seconds)
{
    autoDismissTimer_.stop();
    autoDismissToken_ = placement_.visibilityToken();
    autoDismissTimer_.start(int(seconds * 1000));
}

void DropShelfDismissal::setResultHovering(bool hovering)
{
    if (hovering) {
        autoDismissTimer_.stop();
        return;
    }
    const QuickDropResult* result = placement_.stage().result();
    if (placement_.isVisible() && result)
        scheduleAutoDismiss(result->hoverExitDismissDelay(services_.autoRevealInFileManager()));
}
