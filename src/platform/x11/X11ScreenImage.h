#pragma once

#include <QImage>
#include <QRect>
#include <xcb/xcb.h>

#include <memory>

// Reads what the X server shows on the root window: through a shared memory
// segment where MIT-SHM is offered (one copy less, no 8 MB reply on the
// socket), else a plain GetImage. `area` is clipped to the root by the caller.
// An opaque RGB32 image, or a null one for an unreadable area or a pixel
// format other than 24/32-bit true colour.
QImage readRootImage(xcb_connection_t* c, const xcb_screen_t* screen, const QRect& area);

// The same reads for a stream of frames: one shared segment is kept (and
// grown when a larger area is asked for) instead of one per read. Reads the
// root, or a pixmap of a window's contents (depth 24 or 32), in 32-bit pixels.
class X11ImageReader {
public:
    X11ImageReader(xcb_connection_t* c, const xcb_screen_t* screen);
    ~X11ImageReader();
    X11ImageReader(const X11ImageReader&) = delete;
    X11ImageReader& operator=(const X11ImageReader&) = delete;

    // False when the screen's pixels are not 32-bit true colour.
    bool usable() const { return usable_; }
    // `area` of `drawable` in its own coordinates, which must lie inside it.
    QImage read(xcb_drawable_t drawable, const QRect& area);

private:
    class Segment;
    xcb_connection_t* c_;
    bool usable_ = false;
    bool sharedMemory_ = false;
    std::unique_ptr<Segment> segment_;
};
