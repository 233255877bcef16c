#pragma once

#include "tools/windows/ManagedWindow.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class SyntheticInput;

// The movable window under the pointer, with its process and frame.
struct WindowUnderPointer {
    ManagedWindow window;
    qint32 pid = 0;
    QRectF frame;
};

// The window an easy move would take at the point (root coordinates): none
// over Brimora's own windows, over unmanaged windows (menus, tooltips), over
// windows that are no ordinary ones (docks, the desktop, notifications), for
// a process the window manager leaves alone, or for a window that cannot be
// moved and resized or is smaller than 320 × 200.
std::optional<WindowUnderPointer> windowUnderPointer(const QPointF& at);

// Whether the window manager may act on the process's windows.
bool isEligiblePID(qint32 pid);

// The process of the window whose taskbar button holds the point (root
// coordinates): a button that holds it, front-most window first, else one
// that does grown by 4 left and right and 8 above and below. Any thread.
std::optional<qint32> taskbarItemPID(const QPointF& at);

// Presses and releases the left or right button at the point. X11 events carry
// no tag and no click count: the caller lifts its own grabs around this, and
// the receiving program counts double clicks itself.
bool postClick(SyntheticInput& input, bool rightButton, const QPointF& at);
