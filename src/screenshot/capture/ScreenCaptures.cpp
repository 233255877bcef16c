#include "screenshot/capture/ScreenCaptures.h"

#include "platform/DisplayIdentity.h"

#include <QFuture>

// Placeholder bodies until the X11 captures land.
namespace ScreenCaptures {

QFuture<QImage> captureInteractive(bool) { return QtFuture::makeReadyFuture(QImage()); }
QFuture<QImage> captureArea(CaptureTimerDelay) { return QtFuture::makeReadyFuture(QImage()); }
QFuture<QImage> capturePreviousArea(CaptureTimerDelay) { return QtFuture::makeReadyFuture(QImage()); }
QFuture<QImage> captureFullScreen(bool, CaptureTimerDelay) { return QtFuture::makeReadyFuture(QImage()); }
QFuture<QImage> captureSelection(const AreaSelectionResult&, bool) { return QtFuture::makeReadyFuture(QImage()); }
quint32 displayIDUnderPointer() { return DisplayIdentity::mainDisplayID(); }
QScreen* matchingScreen(quint32 displayID) { return DisplayIdentity::screenForDisplayID(displayID); }
void openImageInScreenshotStudio() {}

} // namespace ScreenCaptures
