#pragma once

#include <QList>
#include <QSet>
#include <xcb/xcb.h>

// The mark a window carries on the X server when Brimora's own captures must
// never show it. It sits on the client window, so a capture reading another
// connection (a recording's thread) sees it too, inside a window manager's frame.
namespace X11 {

void markNeverCaptured(xcb_connection_t* c, xcb_window_t window);

// Of these children of the root, those that are or hold a marked window.
QSet<xcb_window_t> neverCapturedAmong(xcb_connection_t* c, const QList<xcb_window_t>& rootChildren);

} // namespace X11
