#pragma once

#include "capture/AreaSelectionResult.h"
#include "screenshot/capture/CaptureTimerDelay.h"

#include <QFuture>
#include <QImage>

class QScreen;

// The routines that turn what is on screen into one image, in device pixels.
// Each future resolves on the GUI thread; a null image means there is nothing
// to deliver (cancelled, refused or failed) and nothing is shown to the user.
namespace ScreenCaptures {

// Brimora's window picker (windowMode) or, for an area, the desktop's
// Screenshot portal. A request while one is open gives a null image at once.
QFuture<QImage> captureInteractive(bool windowMode);
// True while a picker or portal request is open.
bool isInteractiveCaptureBusy();
// The window picker, after the self-timer's countdown when there is one (the
// picker takes the pointer, so the countdown runs before it opens).
QFuture<QImage> captureWindow(CaptureTimerDelay delay);
// The selection overlay, then the area, leaving Brimora's windows out.
QFuture<QImage> captureArea(CaptureTimerDelay delay);
// The remembered area again; a new selection when there is none or it no longer fits.
QFuture<QImage> capturePreviousArea(CaptureTimerDelay delay);
// The display under the pointer. excludingOwnApp keeps every visible top-level
// window of Brimora out of the picture except those marked to stay (the
// "brimoraStaysInCaptures" property, see OwnWindows.h); the same for selections.
QFuture<QImage> captureFullScreen(bool excludingOwnApp, CaptureTimerDelay delay);
QFuture<QImage> captureSelection(const AreaSelectionResult& selection, bool excludingOwnApp);

// The number of the display under the pointer (the primary display's when none).
quint32 displayIDUnderPointer();
// The screen of a display number, or null.
QScreen* matchingScreen(quint32 displayID);

// Asks for an image file and opens it in the screenshot tool.
void openImageInScreenshotStudio();

} // namespace ScreenCaptures
