#pragma once

#include <QFuture>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

// A top-level window as the window manager stacks it.
struct StackedWindow {
    quint32 client = 0;
    // On screen, frame included, in device pixels of the whole screen.
    QRect frame;
    // The owning process: the X-Resource client pid, else _NET_WM_PID when the
    // window says it runs on this machine; none when neither tells.
    std::optional<qint32> pid;
    // _NET_WM_NAME, else WM_NAME; empty when it has none.
    QString title;
    // The name of its application's desktop entry, else its WM_CLASS class.
    QString appName;
    // Of type normal or dialog, or of no type: an ordinary window, not a dock,
    // menu, tooltip or desktop.
    bool ordinaryLayer = true;
    // Not hidden (minimised) and on the current desktop or on every desktop.
    bool onScreen = true;
};

// What the screen captures need from the window system: the screen's pixels,
// the stacked windows and the place of each display. Rectangles are in device
// pixels with the origin at the top-left corner of the whole screen.
class ScreenGrabbing {
public:
    virtual ~ScreenGrabbing() = default;

    // The pixels of `area` (clipped to the screen) as an opaque RGB32 image; a
    // null image when nothing could be read. The windows in `leftOut` (native
    // ids of this process's top-level windows) are kept out of the picture:
    // they leave the screen for the shot, what they covered is given time to
    // repaint, and they come back at the same place without taking focus.
    // Windows marked never captured (CaptureExclusion) always leave.
    // Resolves on the calling thread, which must run an event loop.
    virtual QFuture<QImage> grab(const QRect& area, const QList<quint32>& leftOut) = 0;

    // The viewable managed windows, bottom to top.
    virtual QList<StackedWindow> stackedWindows() = 0;
    // The rectangle of a display (a RandR output id), when the server knows one.
    virtual std::optional<QRect> displayRect(quint32 displayID) = 0;
    virtual QRect screenRect() = 0;

    // X11 when the display can be reached, else one that reads nothing.
    static std::unique_ptr<ScreenGrabbing> create();
};
