#pragma once

#include <QPoint>
#include <Qt>

class QWindow;

namespace X11 {

// Hands a left-button drag of a window to the window manager as a move, or a
// resize from `edges`, starting at the pointer's root position in device
// pixels as the press reported it. Qt's own hand-over maps the last pointer
// position through the window's geometry, which can lag behind on a busy
// machine and fling the window away. False when the window manager cannot
// take it (or this is no X11 session).
bool startMoveResize(QWindow* window, QPoint rootPosition, Qt::Edges edges = {});

} // namespace X11
