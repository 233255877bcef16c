#pragma once

#include "screenshot/capture/DesktopPictureSettings.h"
#include "screenshot/capture/DesktopPictureSource.h"

#include <xcb/xcb.h>

// The running desktop's picture: GNOME's or Xfce's setting when that desktop
// runs and names a picture that decodes, else the root window's background
// pixmap that a picture setter left behind.
class DesktopPictureSystemSource : public DesktopPictureSource {
public:
    // Made on the GUI thread: it notes Qt's X connection and the running desktop.
    DesktopPictureSystemSource();
    QImage picture(const DesktopPictureRequest& request) override;

private:
    DesktopPictureSettings::Desktop desktop_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
};
