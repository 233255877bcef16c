/*
 * Grabs the pointer of the whole display with a crosshair cursor and turns the server's events
 * into moved() and pressed(). Grab, queries, pixel reads and events share one connection, so
 * waiting for any reply can pull events into xcb's queue without the notifier firing. Each of
 * those waits is therefore followed by readEventsSoon(). Without a connection the object still
 * exists, but every request on it fails quietly.
 */
#include "platform/x11/X11PointerGrab.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11ScreenImage.h"

#include <QColor>
#include <QScopedValueRollback>
#include <QSocketNotifier>

#include <utility>

namespace {

// The crosshair of the standard cursor font, and its mask glyph.
constexpr uint16_t crosshairGlyph = 34;

} // namespace

X11PointerGrab::X11PointerGrab(QObject* parent) : QObject(parent)
{
    X11::OwnConnection own = X11::openOwnConnection();
    if (!own.connection)
        return;
    connection_ = std::move(own.connection);
    screen_ = own.screen;
    xcb_connection_t* c = connection_.get();
    // The reader gets this same connection and screen, so its requests keep their order with the
    // grab's.
    reader_ = std::make_unique<X11ImageReader>(c, screen_);
    const xcb_font_t font = xcb_generate_id(c);
    xcb_open_font(c, font, 6, "cursor");
    cursor_ = xcb_generate_id(c);
    // The mask glyph follows its shape in the cursor font, here 34 and 35. The colours are black
    // for the shape and white for its outline.
    xcb_create_glyph_cursor(c, cursor_, font, font, crosshairGlyph, crosshairGlyph + 1, 0, 0, 0, 0xffff, 0xffff,
                            0xffff);
    // The cursor outlives the font it was made from, so the font can go at once.
    xcb_close_font(c, font);
    xcb_flush(c);
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11PointerGrab::readEvents);
}

X11PointerGrab::~X11PointerGrab()
{
    if (!connection_)
        return;
    ungrab();
    xcb_free_cursor(connection_.get(), cursor_);
    xcb_flush(connection_.get());
}

void X11PointerGrab::ungrab()
{
    // The disabled notifier is also the sign by which readEvents() knows to report nothing, so it
    // is set even when no grab is held.
    if (notifier_)
        notifier_->setEnabled(false);
    if (!grabbed_)
        return;
    grabbed_ = false;
    xcb_ungrab_pointer(connection_.get(), XCB_CURRENT_TIME);
    xcb_flush(connection_.get());
}

bool X11PointerGrab::tryGrab()
{
    if (grabbed_)
        return true;
    if (!connection_)
        return false;
    xcb_connection_t* c = connection_.get();
    const uint16_t events = XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_PRESS;
    // With owner events off, every event is reported to the root window, and the asynchronous
    // modes keep pointer and keyboard running for everybody while the grab lasts.
    auto answer = X11::reply(xcb_grab_pointer_reply(
        c,
        xcb_grab_pointer(c, 0, screen_->root, events, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, cursor_,
                         XCB_CURRENT_TIME),
        nullptr));
    // A missing reply counts as a refusal, just like a status other than success.
    grabbed_ = answer && answer->status == XCB_GRAB_STATUS_SUCCESS;
    readEventsSoon();
    return grabbed_;
}

std::optional<QPoint> X11PointerGrab::pointer()
{
    if (!connection_)
        return std::nullopt;
    xcb_connection_t* c = connection_.get();
    auto answer = X11::reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, screen_->root), nullptr));
    readEventsSoon();
    if (!answer)
        return std::nullopt;
    return QPoint(answer->root_x, answer->root_y);
}

QImage X11PointerGrab::rootArea(const QRect& area)
{
    if (!connection_)
        return {};
    // The server refuses to read an image that reaches outside the root, so the area is cut down
    // first. The result can be smaller than what was asked for.
    const QRect clipped = area.intersected(QRect(0, 0, screen_->width_in_pixels, screen_->height_in_pixels));
    if (clipped.isEmpty())
        return {};
    QImage pixels = reader_->read(screen_->root, clipped);
    readEventsSoon();
    return pixels;
}

std::optional<QColor> X11PointerGrab::rootPixel(const QPoint& point)
{
    // A point outside the root clips to nothing, which comes back as a null image and so as no
    // colour.
    const QImage pixel = rootArea(QRect(point, QSize(1, 1)));
    if (pixel.isNull())
        return std::nullopt;
    return QColor(pixel.pixel(0, 0)).toRgb();
}

// The read is queued and not run here, so no signal is emitted while a caller is still waiting for
// its own result.
void X11PointerGrab::readEventsSoon()
{
    // Inside readEvents its own loop takes them.
    if (!reading_ && notifier_ && notifier_->isEnabled())
        QMetaObject::invokeMethod(this, &X11PointerGrab::readEvents, Qt::QueuedConnection);
}

void X11PointerGrab::readEvents()
{
    // After ungrab() nothing more is reported, also from a read queued before it.
    if (!notifier_ || !notifier_->isEnabled())
        return;
    const QScopedValueRollback reading(reading_, true);
    // Only the latest position matters; each one costs a root read and a window move.
    std::optional<QPoint> lastMotion;
    xcb_connection_t* c = connection_.get();
    while (auto event = X11::reply(xcb_poll_for_event(c))) {
        switch (event->response_type & 0x7f) {
        case XCB_MOTION_NOTIFY: {
            const auto* motion = reinterpret_cast<const xcb_motion_notify_event_t*>(event.get());
            lastMotion = QPoint(motion->root_x, motion->root_y);
            break;
        }
        case XCB_BUTTON_PRESS: {
            const auto* press = reinterpret_cast<const xcb_button_press_event_t*>(event.get());
            // A motion goes out before the press that followed it, and is cleared so it is not
            // reported twice. Moves to (10,10) and (12,11), a press, then a move to (15,15) give
            // moved (12,11), pressed, moved (15,15).
            if (lastMotion)
                Q_EMIT moved(*std::exchange(lastMotion, std::nullopt));
            Q_EMIT pressed(QPoint(press->root_x, press->root_y), press->detail);
            break;
        }
        default:
            break;
        }
    }
    if (lastMotion)
        Q_EMIT moved(*lastMotion);
}
