#pragma once

#include "platform/ScreenGrabbing.h"

#include <QSet>
#include <xcb/xcb.h>

#include <memory>

// Grabs through a connection of its own (so the shot's events never pass
// through Qt's queue); the display is $DISPLAY, the one Qt's xcb platform opens.
class X11ScreenGrabbing : public ScreenGrabbing {
public:
    // Null when the X server cannot be reached.
    static std::unique_ptr<X11ScreenGrabbing> connect();

    QFuture<QImage> grab(const QRect& area, const QList<quint32>& leftOut) override;
    QList<StackedWindow> stackedWindows() override;
    std::optional<QRect> displayRect(quint32 displayID) override;
    QRect screenRect() override;

private:
    explicit X11ScreenGrabbing(std::shared_ptr<xcb_connection_t> connection);

    // The windows the window manager manages (_NET_CLIENT_LIST).
    QSet<xcb_window_t> managedClients();
    // The child of the root that holds a window (its frame when managed).
    xcb_window_t topLevelAncestor(xcb_window_t window);

    std::shared_ptr<xcb_connection_t> connection_;
    const xcb_screen_t* screen_;
};
