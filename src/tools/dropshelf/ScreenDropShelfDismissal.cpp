// Closing the shelf on Escape, on a click outside it and after a result.
#include "tools/dropshelf/ScreenDropShelfController.h"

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

bool ScreenDropShelfController::dismissesNow() const
{
    return isVisible_ && (stage_.isDismissable() || isPreviewMode_);
}

void ScreenDropShelfController::installDismissMonitors()
{
    dismissWatch_.start(services_.makeInputMonitor, [this](GlobalInputMonitor& monitor) {
        connect(&monitor, &GlobalInputMonitor::escapePressed, this, &ScreenDropShelfController::otherApplicationEscape);
        connect(&monitor, &GlobalInputMonitor::buttonPressed, this, &ScreenDropShelfController::otherApplicationClick);
    });
}

void ScreenDropShelfController::removeDismissMonitors() { dismissWatch_.stop(); }

bool ScreenDropShelfController::eventFilter(QObject* watched, QEvent* event)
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
            hide(true);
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

void ScreenDropShelfController::dismissIfOutside(QPoint globalPosition)
{
    if (dismissesNow() && panel_ && !panel_->frameGeometry().contains(globalPosition))
        hide(true);
}

void ScreenDropShelfController::otherApplicationEscape()
{
    // While a Brimora window has the keyboard the key arrives as our own event.
    if (QGuiApplication::focusWindow() || !dismissesNow())
        return;
    hide(true);
}

void ScreenDropShelfController::otherApplicationClick(Qt::MouseButton button, QPoint globalPosition)
{
    if (!isLeftOrRight(button))
        return;
    // A click on one of our own windows arrives as our own event too, and is judged there.
    if (QGuiApplication::topLevelAt(globalPosition))
        return;
    dismissIfOutside(globalPosition);
}

void ScreenDropShelfController::scheduleAutoDismiss(double seconds)
{
    autoDismissTimer_.stop();
    autoDismissToken_ = visibilityToken_;
    autoDismissTimer_.start(int(seconds * 1000));
}

void ScreenDropShelfController::setResultHovering(bool hovering)
{
    if (hovering) {
        autoDismissTimer_.stop();
        return;
    }
    const QuickDropResult* result = stage_.result();
    if (isVisible_ && result)
        scheduleAutoDismiss(result->hoverExitDismissDelay(autoRevealInFileManager()));
}
