#include "ui/controls/WindowDrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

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
    const bool taken = handle && (edges_ ? handle->startSystemResize(edges_) : handle->startSystemMove());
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
