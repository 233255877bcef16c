#pragma once

class QWindow;

// X11 has no way to hide a window from captures, so each of Brimora's own
// captures (screenshots and recordings, in every mode) skips the windows
// marked here itself.
namespace CaptureExclusion {

// Marks a top-level window before it is first shown; the mark follows the
// window when its native window is made again. Does nothing off xcb.
void markNeverCaptured(QWindow* window);

} // namespace CaptureExclusion
