#include "capture/OverlayKeyboard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

OverlayKeyboard::OverlayKeyboard(QWidget* window, std::function<void()> onEscape, QObject* parent)
    : QObject(parent)
    , window_(window)
    , onEscape_(std::move(onEscape))
{
    QCoreApplication::instance()->installEventFilter(this);
    retry_.setInterval(25);
    connect(&retry_, &QTimer::timeout, this, &OverlayKeyboard::tryGrab);
    retry_.start();
    tryGrab();
}

OverlayKeyboard::~OverlayKeyboard()
{
    if (grabbed_ && window_ && window_->windowHandle())
        window_->windowHandle()->setKeyboardGrabEnabled(false);
}

void OverlayKeyboard::tryGrab()
{
    // A grab only holds on a window the server has mapped.
    QWindow* handle = window_ ? window_->windowHandle() : nullptr;
    if (!handle || !handle->isExposed())
        return;
    if (handle->setKeyboardGrabEnabled(true)) {
        grabbed_ = true;
        retry_.stop();
    }
}

bool OverlayKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
        return QObject::eventFilter(watched, event);
    // The callback usually ends the overlay and this object with it, so it runs
    // after the event has been handled.
    if (!escaped_) {
        escaped_ = true;
        QTimer::singleShot(0, this, [this] {
            if (onEscape_)
                onEscape_();
        });
    }
    return true;
}
