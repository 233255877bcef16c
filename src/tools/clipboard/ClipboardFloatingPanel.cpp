/*
 * Sets up the popup's native window and keeps one content widget stretched over it. The
 * constructor prepares the window through the window system, a resize fits the content and the
 * rounded mask again, and a lost focus is reported through onClose.
 */
#include "tools/clipboard/ClipboardFloatingPanel.h"

#include "platform/FloatingPanelSystem.h"
#include "ui/controls/RoundedWindowMask.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

ClipboardFloatingPanel::ClipboardFloatingPanel(FloatingPanelSystem& windowSystem)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), windowSystem_(windowSystem)
{
    setObjectName(QStringLiteral("ClipboardFloatingPanel"));
    setWindowTitle(QStringLiteral("Brimora Clipboard"));
    // Translucency has to be chosen before winId() creates the native window.
    if (windowSystem_.composites())
        setAttribute(Qt::WA_TranslucentBackground);
    // Forces the native window into being; until then windowHandle() is null.
    winId();
    windowSystem_.prepare(windowHandle());
    windowSystem_.markAsUtility(windowHandle());
}

void ClipboardFloatingPanel::setContentView(QWidget* view)
{
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    content_ = view;
    if (content_) {
        content_->setParent(this);
        content_->setGeometry(rect());
        content_->show();
    }
}

void ClipboardFloatingPanel::takeKeyboard()
{
    windowSystem_.activate(windowHandle());
}

bool ClipboardFloatingPanel::event(QEvent* event)
{
    // Losing the focus to another window is the user leaving the popup; a menu
    // of our own (the case menu) takes the keyboard without that.
    if (event->type() == QEvent::WindowDeactivate && isVisible() && !QApplication::activePopupWidget()) {
        // Calls a copy, so a callback that replaces or clears onClose does not destroy the
        // function that is running.
        if (const auto close = onClose)
            close();
    }
    return QWidget::event(event);
}

void ClipboardFloatingPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (content_)
        content_->setGeometry(rect());
    applyRoundedWindowMask(*this, cornerRadius, windowSystem_.composites());
}
