#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

class QWindow;

// Drawing done by the X server for a window that keeps no picture of its own
// (a widget painted on screen): the server fills what is exposed with the
// window's background colour, and small images are put straight into it.
namespace X11ServerDrawing {

// True when the server takes opaque 32-bit RGB images (QImage::Format_RGB32)
// for windows of depth 24 as they are; false off X11.
bool takesRGB32();

// Makes colour the window's background and repaints the window with it (its
// exposures follow). Does nothing off X11.
void fillWith(QWindow* window, const QColor& colour);

// Puts an opaque RGB32 image with its top-left at pos, in device pixels, into
// a window of depth 24. Does nothing off X11.
void putImage(QWindow* window, QPoint pos, const QImage& image);

} // namespace X11ServerDrawing
