#pragma once

#include <QImage>
#include <QRect>
#include <xcb/xcb.h>

// Reads what the X server shows on the root window: through a shared memory
// segment where MIT-SHM is offered (one copy less, no 8 MB reply on the
// socket), else a plain GetImage. `area` is clipped to the root by the caller.
// An opaque RGB32 image, or a null one for an unreadable area or a pixel
// format other than 24/32-bit true colour.
QImage readRootImage(xcb_connection_t* c, const xcb_screen_t* screen, const QRect& area);
