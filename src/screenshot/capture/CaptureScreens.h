#pragma once

#include "screenshot/capture/LastCaptureAreaStore.h"

#include <QList>
#include <QRect>
#include <QSizeF>

class ScreenGrabbing;

// A display as the captures see it.
struct CaptureScreen {
    quint32 displayID = 0;
    // Logical pixels.
    QSizeF size;
    // Its device pixel ratio.
    double scale = 1;
    // Where its pixels lie on the whole screen.
    QRect deviceRect;
};

// Today's displays, looked up anew on every capture so screens that came or
// went are seen. GUI thread.
namespace CaptureScreens {

// In QGuiApplication::screens() order.
QList<CaptureScreen> current(ScreenGrabbing& grabbing);
QList<quint32> displayIDs(const QList<CaptureScreen>& screens);
QList<CaptureDisplay> displays(const QList<CaptureScreen>& screens);

} // namespace CaptureScreens
