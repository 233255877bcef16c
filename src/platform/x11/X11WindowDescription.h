#pragma once

#include "platform/ScreenGrabbing.h"

#include <xcb/xcb.h>

// Fills the owner, title, application name (from the desktop entries; refresh
// them first), layer and desktop state of a stacked window through the given
// connection. Unreadable properties leave the defaults: no owner, no title, an
// ordinary window on screen.
void describeWindow(xcb_connection_t* c, xcb_window_t root, StackedWindow& window);
