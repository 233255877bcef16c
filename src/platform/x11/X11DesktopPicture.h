#pragma once

#include <QImage>
#include <QRect>
#include <xcb/xcb.h>

class QWindow;

// What the desktop-icon covers need from X11: whether the window manager can
// keep a window below ordinary ones, the hints that put a cover there, and the
// picture a root-window setter (feh, nitrogen, xsetroot …) left behind.
namespace X11DesktopPicture {

// True when _NET_SUPPORTED names _NET_WM_STATE and _NET_WM_STATE_BELOW; true
// off X11, where there is no window manager to ask.
bool coversSupported();

// Before the window is first shown: below ordinary windows, on every desktop,
// out of taskbars and pagers. Does nothing off X11.
void prepareCover(QWindow* window);

// Empties the input shape of the window manager's frame around the window
// (every window between it and the root or a virtual root, which holds other
// clients' frames too), so clicks pass the frame as they
// pass the window. False while the window is not framed yet; true once done,
// and off X11.
bool letInputThroughFrame(QWindow* window);

// The same, for a window just shown: the manager frames it a moment later, so
// this tries now and then every 20 ms for up to 10 s. A window shown again
// restarts its one watch.
void letInputThroughFrameOnceFramed(QWindow* window);

// The root background pixmap (_XROOTPMAP_ID, else ESETROOT_PMAP_ID) within
// area, in device pixels, as an opaque RGB32 image; null when there is none or
// its pixels are not 24/32-bit true colour. Any thread: xcb serialises requests.
QImage readRootPicture(xcb_connection_t* c, xcb_window_t root, const QRect& area);

// The desktop (workspace) shown now, _NET_CURRENT_DESKTOP counted from 0; 0
// when the window manager names none. Any thread.
int currentDesktop(xcb_connection_t* c, xcb_window_t root);

} // namespace X11DesktopPicture
