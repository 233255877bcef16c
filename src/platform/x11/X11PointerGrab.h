#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>

#include <memory>
#include <optional>

class QSocketNotifier;
class X11ImageReader;
struct xcb_connection_t;
struct xcb_screen_t;

// Takes the pointer of the whole display, on a connection of its own, with a
// crosshair cursor: every motion and button press goes here until this object
// goes. Reads the root window's pixels through the same connection. Root
// coordinates are X pixels.
class X11PointerGrab : public QObject {
    Q_OBJECT
public:
    explicit X11PointerGrab(QObject* parent = nullptr);
    ~X11PointerGrab() override;

    // True once the server granted the grab. A grab held by another client is
    // refused; tryGrab() may be called again.
    bool tryGrab();
    bool isGrabbed() const { return grabbed_; }
    // Gives the pointer back now; nothing more is reported.
    void ungrab();

    // These ask the server and wait for its answer; events that come in
    // meanwhile are reported from the event loop after.
    std::optional<QPoint> pointer();
    // The root window's pixels in the area (clipped to the root); null when unreadable.
    QImage rootArea(const QRect& area);
    // The colour of one root pixel, opaque; none when unreadable.
    std::optional<QColor> rootPixel(const QPoint& point);

Q_SIGNALS:
    void moved(QPoint rootPosition);
    void pressed(QPoint rootPosition, int button);

private:
    void readEvents();
    // A wait for a reply may have taken events off the socket, where the
    // notifier no longer sees them.
    void readEventsSoon();

    std::shared_ptr<xcb_connection_t> connection_;
    xcb_screen_t* screen_ = nullptr;
    // After the connection, so it goes first: its segment is detached through it.
    std::unique_ptr<X11ImageReader> reader_;
    quint32 cursor_ = 0;
    bool grabbed_ = false;
    bool reading_ = false;
    QSocketNotifier* notifier_ = nullptr;
};
