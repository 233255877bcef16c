/*
 * Finds the wallpaper in two steps: first the picture file that the desktop's settings name for
 * the screen and workspace, then the root window's picture when no file is named or it does not
 * load. Without an X connection only the first step runs, with workspace 0. A root picture whose
 * longer side exceeds maxPixelSize is scaled down.
 */
#include "screenshot/capture/DesktopPictureSystemSource.h"

#include "imaging/Downscale.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11DesktopPicture.h"
#include "screenshot/model/WallpaperImages.h"

#include <QtGlobal>

DesktopPictureSystemSource::DesktopPictureSystemSource()
    : desktop_(DesktopPictureSettings::desktopFrom(qEnvironmentVariable("XDG_CURRENT_DESKTOP"))),
      connection_(X11::connection()), root_(connection_ ? X11::rootWindow() : XCB_NONE)
{
}

QImage DesktopPictureSystemSource::picture(const DesktopPictureRequest& request)
{
    const int workspace = connection_ ? X11DesktopPicture::currentDesktop(connection_, root_) : 0;
    if (const auto path = DesktopPictureSettings::picturePath(desktop_, request.screenName, workspace)) {
        if (auto image = loadWallpaperThumbnail(*path, request.maxPixelSize))
            return *image;
    }
    if (!connection_)
        return {};
    const QImage root = X11DesktopPicture::readRootPicture(connection_, root_, request.deviceGeometry);
    if (root.isNull() || std::max(root.width(), root.height()) <= request.maxPixelSize)
        return root;
    return downscaleImage(root, request.maxPixelSize);
}
