// Closing the shelf on Escape, on a click outside it and after a result.
#include "tools/dropshelf/DropShelfDismissal.h"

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

DropShelfDismissal::DropShelfDismissal(ScreenDropShelfController& shelf)
    : shelf_(shelf)
{
    autoDismissTimer_.setSingleShot(true);
    connect(&autoDismissTimer_, &QTimer::timeout, this, [this] {
        if (autoDismissToken_ == shelf_.placement().visibilityToken() && shelf_.placement().isVisible())
            shelf_.placement().hide(true);
    });
}

bool DropShelfDismissal::dismissesNow() const
{
    const DropShelfPlacement& placement = shelf_.placement();
    return placement.isVisible() && (placement.stage().isDismissable() || placement.isPreviewMode());
}

void DropShelfDismissal::installDismissMonitors()
{
    dismissWatch_.start(shelf_.services().makeInputMonitor, [this](GlobalInputMonitor& monitor) {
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
            shelf_.placement().hide(true);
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
    const ScreenDropShelfPanel* panel = shelf_.placement().panel();
    if (dismissesNow() && panel && !panel->frameGeometry().contains(globalPosition))
        shelf_.placement().hide(true);
}

void DropShelfDismissal::otherApplicationEscape()
{
    // While a Brimora window has the keyboard the key arrives as our own event.
    if (QGuiApplication::focusWindow() || !dismissesNow())
        return;
    shelf_.placement().hide(true);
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
    autoDismissToken_ = shelf_.placement().visibilityToken();
    autoDismissTimer_.start(int(seconds * 1000));
}

void DropShelfDismissal::setResultHovering(bool hovering)
{
    if (hovering) {
        autoDismissTimer_.stop();
        return;
    }
    const QuickDropResult* result = shelf_.placement().stage().result();
    if (shelf_.placement().isVisible() && result)
        scheduleAutoDismiss(result->hoverExitDismissDelay(shelf_.autoRevealInFileManager()));
}
