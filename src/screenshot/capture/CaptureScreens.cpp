/*
 * Takes a snapshot of the connected displays and derives plain lists from it. The two list helpers
 * work on the snapshot they are given and keep its order, so results from one snapshot match entry
 * by entry.
 */
#include "screenshot/capture/CaptureScreens.h"

#include "platform/DisplayIdentity.h"
#include "platform/ScreenGrabbing.h"
#include "screenshot/capture/CaptureGeometry.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace CaptureScreens {

QList<CaptureScreen> current(ScreenGrabbing& grabbing)
{
    QList<CaptureScreen> result;
    for (QScreen* screen : QGuiApplication::screens()) {
        CaptureScreen entry;
        entry.displayID = DisplayIdentity::displayID(screen);
        entry.size = screen->geometry().size();
        entry.scale = screen->devicePixelRatio();
        // RandR knows where an output's pixels are; without it Qt's geometry scaled back is the best guess.
        const QRect logical = screen->geometry();
        // The fallback scales the logical origin by this screen's own ratio: a screen at x = 1920
        // with a scale of 2 is placed at device x = 3840. It is computed each time, even when the
        // grabber knows the rectangle.
        entry.deviceRect = grabbing.displayRect(entry.displayID)
                               .value_or(QRect(QPoint(int(std::lround(logical.x() * entry.scale)),
                                                      int(std::lround(logical.y() * entry.scale))),
                                               CaptureGeometry::fullScreenPixelSize(entry.size, entry.scale)));
        result.append(entry);
    }
    return result;
}

QList<quint32> displayIDs(const QList<CaptureScreen>& screens)
{
    QList<quint32> ids;
    for (const CaptureScreen& screen : screens)
        ids.append(screen.displayID);
    return ids;
}

QList<CaptureDisplay> displays(const QList<CaptureScreen>& screens)
{
    QList<CaptureDisplay> list;
    for (const CaptureScreen& screen : screens)
        list.append({screen.displayID, screen.size.width(), screen.size.height()});
    return list;
}

} // namespace CaptureScreens
