/*
 * Tries a throwaway connection to the display in DISPLAY and words the failure, if any.
 */
#include "platform/x11/X11Session.h"

#include <QByteArray>
#include <memory>
#include <xcb/xcb.h>

std::optional<QString> x11SessionProblem()
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("needs an X11 session, and DISPLAY is not set");
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(display.constData(), nullptr), &xcb_disconnect);
    // xcb_connect returns an object even on failure, so the error is asked of it, and it still
    // needs disconnecting.
    if (xcb_connection_has_error(connection.get()))
        return QStringLiteral("needs an X11 session, and the X display \"%1\" (DISPLAY) cannot be reached")
            .arg(QString::fromLocal8Bit(display));
    return std::nullopt;
}
