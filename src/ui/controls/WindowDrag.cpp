#include "ui/controls/WindowDrag.h"

#include "platform/x11/X11MoveResize.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// A global position in the device pixels of the screen it lies on (a
// screen's top-left corner is the same in both).
QPoint devicePixels(QWindow* window, QPointF global)
{
    QScreen* screen = window->screen();
    if (!screen)
        return global.toPoint();
    const QPointF origin = screen->geometry().topLeft();
    return (origin + (global - origin) * screen->devicePixelRatio()).toPoint();
}

// The window manager takes the drag over from the press itself, so the
// window keeps its place under the pointer.
bool handOver(QWindow* handle, QPointF pressGlobal, Qt::Edges edges)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return X11::startMoveResize(handle, devicePixels(handle, pressGlobal), edges);
    return edges ? handle->startSystemResize(edges) : handle->startSystemMove();
}

} // namespace

void WindowDrag::press(const QMouseEvent* event, Qt::Edges edges)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressGlobal_ = event->globalPosition();
    edges_ = edges;
    manualMoveOrigin_.reset();
}

void WindowDrag::follow(QWidget* window, const QMouseEvent* event)
{
    // The release went elsewhere (a grab, another window): the drag is over.
    if (!(event->buttons() & Qt::LeftButton)) {
        release();
        return;
    }
    if (!pressGlobal_)
        return;
    const QPoint travel = (event->globalPosition() - *pressGlobal_).toPoint();
    if (manualMoveOrigin_) {
        window->move(*manualMoveOrigin_ + travel);
        return;
    }
    // A plain click (or the first half of a double click) moves nothing.
    if ((event->globalPosition() - *pressGlobal_).manhattanLength() < QApplication::startDragDistance())
        return;
    QWindow* handle = window->windowHandle();
    const bool taken = handle && handOver(handle, *pressGlobal_, edges_);
    if (taken) {
        pressGlobal_.reset();
    } else if (!edges_) {
        manualMoveOrigin_ = window->pos();
        window->move(*manualMoveOrigin_ + travel);
    }
}

void WindowDrag::release()
{
    pressGlobal_.reset();
    manualMoveOrigin_.reset();
}
