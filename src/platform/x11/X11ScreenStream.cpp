/*
 * Records an area of the screen or one window as a paced stream of frames. The starting thread
 * opens a separate X connection and prepares a Session on it, then hands the Session to a capture
 * thread that alone uses it from there. On each tick that thread first drains the X events, which
 * update the flags for change and visibility, and then asks for a frame, which those flags can
 * turn into an idle one or none. A window is read from its own Composite pixmap, so windows
 * covering it do not show. An area is read from the root, and the windows to leave out are then
 * painted over with what lies beneath them.
 */
#include "platform/x11/X11ScreenStream.h"

#include "platform/HostClock.h"
#include "platform/Logging.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11NeverCaptured.h"
#include "platform/x11/X11ScreenImage.h"

#include <QHash>
#include <QPainter>
#include <QRegion>
#include <QSet>
#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/shape.h>
#include <xcb/xfixes.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <time.h>

namespace {

bool extensionPresent(xcb_connection_t* c, xcb_extension_t* extension)
{
    // The data belongs to xcb's cache for the connection, so it must not be freed.
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(c, extension);
    return data && data->present;
}

void sleepUntil(double hostTime)
{
    timespec until {};
    until.tv_sec = time_t(hostTime);
    until.tv_nsec = long((hostTime - double(until.tv_sec)) * 1e9);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

} // namespace

// Everything the capture thread owns: its connection and what it made there.
class X11ScreenStream::Session {
public:
    // c_ is taken from own_ after the move, and reader_ is built from both, so this relies on the
    // order in which the members are declared.
    Session(X11::OwnConnection own, const ScreenStreamRequest& request)
        : own_(std::move(own)), c_(own_.connection.get()), request_(request), reader_(c_, own_.screen)
    {
    }
    // Runs while the connection is still open: the members go after this body in reverse order,
    // reader_ with its shared segment before own_.
    ~Session()
    {
        if (damage_)
            xcb_damage_destroy(c_, damage_);
        if (backdrop_)
            xcb_destroy_window(c_, backdrop_);
        xcb_flush(c_);
    }

    // False with a reason when capture cannot begin.
    bool begin(QString* error)
    {
        if (!reader_.usable()) {
            *error = QStringLiteral("The screen's pixel format cannot be recorded.");
            return false;
        }
        const xcb_window_t root = own_.screen->root;
        const bool composite = extensionPresent(c_, &xcb_composite_id);
        // The version is negotiated before any other request of an extension, as the protocols
        // ask; the answer itself is not looked at. The same holds for XFixes and Damage below.
        if (composite)
            X11::reply(xcb_composite_query_version_reply(c_, xcb_composite_query_version(c_, 0, 4), nullptr));
        if (extensionPresent(c_, &xcb_xfixes_id)) {
            X11::reply(xcb_xfixes_query_version_reply(c_, xcb_xfixes_query_version(c_, 4, 0), nullptr));
            cursorOffered_ = true;
        }
        xcb_drawable_t watched = root;
        if (request_.window != 0) {
            if (!composite) {
                *error = QStringLiteral("The X server offers no Composite extension to read a window.");
                return false;
            }
            // What is recorded is the child of the root that holds the window, so a window
            // manager's frame is part of the picture, and events, damage and pixmap all refer to
            // that frame.
            frame_ = X11::topLevelAncestor(c_, request_.window);
            if (frame_ == XCB_NONE) {
                *error = QStringLiteral("The window is no longer available.");
                return false;
            }
            // Selected before the map state is read below: a map or unmap that happens after that
            // read still arrives as an event, so mapped_ cannot miss it.
            const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c_, frame_, XCB_CW_EVENT_MASK, &events);
            // Automatic redirection gives the frame a pixmap of its own that readWindow can name,
            // while the server goes on drawing it on the screen.
            xcb_composite_redirect_window(c_, frame_, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
            auto attributes = X11::reply(
                xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, frame_), nullptr));
            // The two requests above are not checked, so this missing reply is what reveals a
            // window that has vanished meanwhile.
            if (!attributes) {
                *error = QStringLiteral("The window is no longer available.");
                return false;
            }
            mapped_ = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            watched = frame_;
        } else if (composite) {
            // Every top-level window keeps a pixmap of its own, so what lies
            // beneath an excluded window can be read, also beneath one marked
            // never captured that shows up in the middle of the recording.
            xcb_composite_redirect_subwindows(c_, root, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
            composeExcluded_ = true;
            if (!compositingManagerRuns())
                createBackdrop();
        }
        if (extensionPresent(c_, &xcb_damage_id)) {
            X11::reply(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
            damage_ = xcb_generate_id(c_);
            // At this level the server reports once, when the damage goes from empty to non-empty,
            // and then stays silent until nextFrame subtracts it. However much is drawn between
            // two frames, one event is enough.
            xcb_damage_create(c_, damage_, watched, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            // Extension event codes are assigned by the server, so the code has to be worked out
            // from first_event.
            damageEvent_ = xcb_get_extension_data(c_, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
        }
        xcb_flush(c_);
        qCDebug(lcPlatform,
                "Screen stream of %s at %dx%d, up to %d frames a second: composite %s, damage %s, cursor %s%s",
                request_.window ? qPrintable(QStringLiteral("window 0x%1").arg(request_.window, 0, 16))
                                : qPrintable(QStringLiteral("area %1x%2 at %3,%4")
                                                 .arg(request_.area.width())
                                                 .arg(request_.area.height())
                                                 .arg(request_.area.x())
                                                 .arg(request_.area.y())),
                request_.outputSize.width(), request_.outputSize.height(), request_.maxFramesPerSecond,
                composite ? "yes" : "no", damage_ ? "yes" : "no", cursorOffered_ ? "XFixes" : "none",
                backdrop_ ? ", own backdrop (no compositing manager)" : "");
        return true;
    }

    // Reads the events that arrived; a reason when the stream must end.
    std::optional<QString> drainEvents()
    {
        // Polling returns null both for an empty queue and for a broken connection, so the loss
        // has to be asked for separately.
        if (xcb_connection_has_error(c_))
            return QStringLiteral("The connection to the X server was lost.");
        while (auto* raw = xcb_poll_for_event(c_)) {
            X11::Reply<xcb_generic_event_t> event = X11::reply(raw);
            // The top bit only tells that another client sent the event; without the mask such an
            // event would match no type.
            const uint8_t type = event->response_type & 0x7f;
            // Without Damage damageEvent_ stays 0, which is also the response type of errors;
            // testing damage_ keeps an error from counting as a change.
            if (damage_ && type == damageEvent_) {
                changed_ = true;
            } else if (type == XCB_DESTROY_NOTIFY) {
                if (reinterpret_cast<xcb_destroy_notify_event_t*>(event.get())->window == frame_)
                    return QStringLiteral("The recorded window was closed.");
            } else if (type == XCB_UNMAP_NOTIFY) {
                if (reinterpret_cast<xcb_unmap_notify_event_t*>(event.get())->window == frame_)
                    mapped_ = false;
            } else if (type == XCB_MAP_NOTIFY) {
                if (reinterpret_cast<xcb_map_notify_event_t*>(event.get())->window == frame_) {
                    mapped_ = true;
                    // A window mapped again must yield a full frame even if no damage is reported
                    // for it.
                    changed_ = true;
                }
            } else if (type == XCB_CONFIGURE_NOTIFY) {
                // No window is compared here: frame_ is the only one whose structure events are
                // selected. A move or resize alters the source rectangle, so an idle frame would
                // be wrong.
                changed_ = true;
            }
            // Errors (a window gone between two requests) are expected and ignored.
        }
        return std::nullopt;
    }

    // The next frame: idle when nothing changed, none while the window is unmapped.
    std::optional<ScreenFrame> nextFrame(double now)
    {
        if (request_.window != 0 && !mapped_)
            return std::nullopt;
        const std::optional<QRect> source = sourceRect();
        // The window can vanish between two ticks. This tick then gives no frame, and the destroy
        // event ends the stream in a later drainEvents.
        if (!source)
            return std::nullopt;
        // Has to come before the idle test: a pointer moving over still content causes no damage,
        // yet needs a new picture.
        const bool pointerMoved = readCursor(*source);
        // An idle frame carries a null image and false, with the time still set. Without Damage
        // nothing tells whether the content changed, so each tick reads the pixels.
        if (!first_ && !changed_ && !pointerMoved && damage_)
            return ScreenFrame{QImage(), now, false};
        // Cleared before the pixels are read, not after: something drawn during the read then
        // raises a new event and shows in a later frame instead of being lost. The two XCB_NONE
        // regions clear all of the damage.
        if (damage_)
            xcb_damage_subtract(c_, damage_, XCB_NONE, XCB_NONE);
        changed_ = false;
        QImage image = request_.window != 0 ? readWindow(source->size()) : readArea(*source);
        if (image.isNull())
            return std::nullopt;
        // Drawn before scaling, so the pointer shrinks or grows with the picture. Its place is
        // turned from root into image coordinates: a pointer image at 110,60 over a source at
        // 100,50 lands at 10,10.
        if (request_.showCursor && !cursor_.isNull()) {
            QPainter painter(&image);
            painter.drawImage(cursorTopLeft_ - source->topLeft(), cursor_);
        }
        // Frames keep the requested size even when the recorded window is resized, at the cost of
        // its proportions; an invalid outputSize leaves the image as read.
        if (image.size() != request_.outputSize && request_.outputSize.isValid())
            image = image.scaled(request_.outputSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Cleared only once a frame has been made, so reads that fail at the start are tried again
        // rather than followed by idle frames.
        first_ = false;
        return ScreenFrame{std::move(image), now, true};
    }

private:
    // Where the captured pixels lie on the root.
    std::optional<QRect> sourceRect()
    {
        if (request_.window == 0)
            return request_.area;
        auto geometry = X11::reply(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, frame_), nullptr));
        auto position = X11::reply(xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, frame_, own_.screen->root, 0, 0), nullptr));
        if (!geometry || !position)
            return std::nullopt;
        // The translated origin lies inside the border and the geometry leaves the border out, but
        // the window's pixmap includes it. An origin of 100,50 with border 2 and size 300x200
        // gives 98,48 and 304x204.
        const int border = geometry->border_width;
        return QRect(position->dst_x - border, position->dst_y - border, geometry->width + 2 * border,
                     geometry->height + 2 * border);
    }

    // Updates the cursor image and place; true when a drawn pointer moved or changed.
    bool readCursor(const QRect& source)
    {
        if (!request_.showCursor || !cursorOffered_)
            return false;
        auto image = X11::reply(xcb_xfixes_get_cursor_image_reply(c_, xcb_xfixes_get_cursor_image(c_), nullptr));
        if (!image)
            return false;
        // XFixes gives the position of the hotspot, not of the image: 500,300 with the hotspot at
        // 4,4 puts the top left corner at 496,296.
        const QPoint topLeft(image->x - image->xhot, image->y - image->yhot);
        const bool moved = topLeft != cursorTopLeft_ || image->cursor_serial != cursorSerial_;
        // The serial changes with the cursor's shape, so a pointer that merely moves does not have
        // its pixels copied again.
        if (image->cursor_serial != cursorSerial_ || cursor_.isNull()) {
            QImage pixels(image->width, image->height, QImage::Format_ARGB32_Premultiplied);
            const uint32_t* argb = xcb_xfixes_get_cursor_image_cursor_image(image.get());
            for (int y = 0; y < image->height; ++y)
                std::memcpy(pixels.scanLine(y), argb + qsizetype(y) * image->width, size_t(image->width) * 4);
            cursor_ = pixels;
            cursorSerial_ = image->cursor_serial;
        }
        const QRect now(topLeft, cursor_.size());
        const QRect before(cursorTopLeft_, cursor_.size());
        cursorTopLeft_ = topLeft;
        // The old place counts as well as the new one: a pointer that has just left the source
        // must disappear from the next frame.
        return moved && (now.intersects(source) || before.intersects(source));
    }

    // Names the pixmap anew for each frame, because a resize or a new mapping gives the window
    // another pixmap while an old name keeps the old contents.
    QImage readWindow(const QSize& size)
    {
        const xcb_pixmap_t pixmap = xcb_generate_id(c_);
        auto named = X11::reply(xcb_request_check(c_, xcb_composite_name_window_pixmap_checked(c_, frame_, pixmap)));
        // The checked request returns an error or nothing, so a value here means failure, and
        // there is no pixmap to free.
        if (named)
            return {};
        QImage image = reader_.read(pixmap, QRect(QPoint(0, 0), size));
        xcb_free_pixmap(c_, pixmap);
        return image;
    }

    QImage readArea(const QRect& area)
    {
        if (!composeExcluded_)
            return reader_.read(own_.screen->root, area);
        // A left-out window that comes or goes while the pixels are read could
        // be in them without being painted over: such a frame is read again.
        const QSet<xcb_window_t> asked = askedTopLevels();
        // The windows to leave out are listed before and after each read, and the pixels are
        // accepted when both lists agree. There are at most three reads; the third is used
        // whatever the lists say, composed with the newest one.
        Exclusions before = exclusions(asked);
        for (int attempt = 0;; ++attempt) {
            QImage image = reader_.read(own_.screen->root, area);
            Exclusions after = exclusions(asked);
            if (image.isNull() || after.shown == before.shown || attempt == 2) {
                if (!image.isNull())
                    composeBeneathExcluded(image, area, after);
                return image;
            }
            // The list taken after this read serves as the one before the next, so a retry asks
            // the server for just one more.
            before = std::move(after);
        }
    }

    // The viewable children of the root, bottom to top, and those to leave out.
    struct Exclusions {
        QList<X11::RootChild> children;
        // May name windows that are not viewable now, as it starts from all those asked for.
        QSet<xcb_window_t> excluded;
        // The members of excluded that are viewable now, in stacking order; readArea compares this
        // list to notice one that came or went.
        QList<X11::RootChild> shown;
    };

    // The root children that hold the windows the request names.
    QSet<xcb_window_t> askedTopLevels()
    {
        // Looked up for each frame, since a window manager can put a window into another frame.
        // Two windows in one frame give a single entry, and one that is gone is skipped.
        QSet<xcb_window_t> tops;
        for (quint32 window : request_.excludedWindows) {
            if (const xcb_window_t top = X11::topLevelAncestor(c_, window); top != XCB_NONE)
                tops.insert(top);
        }
        return tops;
    }

    // Takes the stacking order afresh and joins two sources of exclusion: the windows asked for
    // and those marked never captured.
    Exclusions exclusions(const QSet<xcb_window_t>& asked)
    {
        Exclusions result{X11::viewableRootChildren(c_, own_.screen->root), asked, {}};
        // The backdrop is a root child too, but it is painted separately by paintBackdrop and must
        // not count as a window.
        result.children.removeIf([this](const X11::RootChild& child) { return child.window == backdrop_; });
        // Whether a root child holds a marked window is asked once while it stays viewable.
        QHash<xcb_window_t, bool> known;
        QList<xcb_window_t> unknown;
        for (const X11::RootChild& child : std::as_const(result.children)) {
            if (const auto verdict = marked_.constFind(child.window); verdict != marked_.cend())
                known.insert(child.window, *verdict);
            else
                unknown.append(child.window);
        }
        if (!unknown.isEmpty()) {
            const QSet<xcb_window_t> found = X11::neverCapturedAmong(c_, unknown);
            for (xcb_window_t window : std::as_const(unknown))
                known.insert(window, found.contains(window));
        }
        // Keeps verdicts for the children viewable now and drops the rest, so a window that was
        // hidden and returns is asked about again.
        marked_ = std::move(known);
        for (const X11::RootChild& child : std::as_const(result.children)) {
            if (marked_.value(child.window))
                result.excluded.insert(child.window);
            if (result.excluded.contains(child.window))
                result.shown.append(child);
        }
        return result;
    }

    // Where an excluded window meets the area, paints what the windows beneath
    // it and the desktop show, read from their own pixmaps; windows above it stay.
    void composeBeneathExcluded(QImage& image, const QRect& area, const Exclusions& exclusions)
    {
        const QList<X11::RootChild>& children = exclusions.children;
        const QSet<xcb_window_t>& excluded = exclusions.excluded;
        QPainter painter(&image);
        // Goes from bottom to top, so where two excluded windows overlap, the upper one is painted
        // last, with a picture that leaves out both.
        for (int i = 0; i < children.size(); ++i) {
            if (!excluded.contains(children[i].window))
                continue;
            const QRect meeting = children[i].rect.intersected(area);
            if (meeting.isEmpty())
                continue;
            // The part of the excluded window that shows: ordinary windows above it are cut out,
            // as the root's pixels are already right there. Excluded ones above are not cut out,
            // because their own turn repaints the overlap.
            QRegion replaced(meeting);
            for (int above = i + 1; above < children.size(); ++above) {
                if (!excluded.contains(children[above].window))
                    replaced -= children[above].rect;
            }
            if (replaced.isEmpty())
                continue;
            QImage beneath(meeting.size(), QImage::Format_RGB32);
            // Black remains wherever neither backdrop, desktop picture nor a lower window can be
            // read, so the excluded window's own pixels are never kept.
            beneath.fill(Qt::black);
            QPainter under(&beneath);
            if (!paintBackdrop(under, meeting))
                paintDesktop(under, meeting);
            // Lower windows are laid over each other in stacking order, as the screen would show
            // them. One whose pixmap cannot be named or read is passed over, and what lies under
            // it stays.
            for (int below = 0; below < i; ++below) {
                const QRect part = children[below].rect.intersected(meeting);
                if (part.isEmpty() || excluded.contains(children[below].window))
                    continue;
                const xcb_pixmap_t pixmap = xcb_generate_id(c_);
                if (X11::reply(xcb_request_check(
                        c_, xcb_composite_name_window_pixmap_checked(c_, children[below].window, pixmap))))
                    continue;
                // From root coordinates to those of the window's pixmap: a part at 150,120 of a
                // window at 100,100 is read from 50,20.
                const QImage pixels = reader_.read(pixmap, part.translated(-children[below].rect.topLeft()));
                xcb_free_pixmap(c_, pixmap);
                if (!pixels.isNull())
                    under.drawImage(part.topLeft() - meeting.topLeft(), pixels);
            }
            under.end();
            // Replaces the clip of the previous excluded window. Region and picture both move from
            // root to image coordinates: with the area at 100,50, a meeting at 300,200 is painted
            // at 200,150.
            painter.setClipRegion(replaced.translated(-area.topLeft()));
            painter.drawImage(meeting.topLeft() - area.topLeft(), beneath);
        }
    }

    // Whether a compositing manager holds this screen's selection: it draws
    // every mapped window itself, a backdrop too.
    bool compositingManagerRuns()
    {
        // The selection is named per screen, and the number is the count of roots listed before
        // ours: 0 for the first, giving _NET_WM_CM_S0.
        int number = 0;
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c_)); it.rem && it.data->root != own_.screen->root;
             xcb_screen_next(&it))
            ++number;
        const xcb_atom_t selection = X11::atom(c_, "_NET_WM_CM_S" + QByteArray::number(number));
        auto owner = X11::reply(xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection), nullptr));
        return owner && owner->owner != XCB_NONE;
    }

    // The root's own background is drawn nowhere a client can read it: on the
    // screen, windows over it hide it. A window that takes its background from
    // the root, redirected so the server never draws it and with no input
    // shape, holds the desktop as it would show beneath a left-out window, a
    // plain colour set with no picture published too. It is mapped below
    // everything and is seen by no one.
    void createBackdrop()
    {
        const QRect area = request_.area;
        // X refuses a window without width or height; backdrop_ then stays XCB_NONE and
        // paintDesktop takes over.
        if (area.isEmpty())
            return;
        backdrop_ = xcb_generate_id(c_);
        // The values must follow the order of the mask bits, background first. The 1 is
        // override-redirect, which keeps a window manager from framing or moving the backdrop.
        const uint32_t values[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, 1};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, backdrop_, own_.screen->root, int16_t(area.x()), int16_t(area.y()),
                          uint16_t(area.width()), uint16_t(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
        // Redirection, input shape and stacking are all set before the window is mapped, so at no
        // moment does it cover the screen or catch a click.
        xcb_composite_redirect_window(c_, backdrop_, XCB_COMPOSITE_REDIRECT_MANUAL);
        xcb_shape_rectangles(c_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, backdrop_, 0, 0, 0,
                             nullptr);
        const uint32_t below = XCB_STACK_MODE_BELOW;
        xcb_configure_window(c_, backdrop_, XCB_CONFIG_WINDOW_STACK_MODE, &below);
        xcb_map_window(c_, backdrop_);
    }

    // Paints the root's background at this part of the root; false without a backdrop.
    bool paintBackdrop(QPainter& painter, const QRect& part)
    {
        if (!backdrop_)
            return false;
        const xcb_pixmap_t pixmap = xcb_generate_id(c_);
        if (X11::reply(xcb_request_check(c_, xcb_composite_name_window_pixmap_checked(c_, backdrop_, pixmap))))
            return false;
        // The backdrop's origin is that of the requested area, so the part is shifted by it. The
        // result goes to 0,0 because the painter's image begins at the part's corner.
        const QImage pixels = reader_.read(pixmap, part.translated(-request_.area.topLeft()));
        xcb_free_pixmap(c_, pixmap);
        if (pixels.isNull())
            return false;
        painter.drawImage(0, 0, pixels);
        return true;
    }

    // The desktop picture the root shows where no window is, when one is published.
    void paintDesktop(QPainter& painter, const QRect& part)
    {
        const std::vector<uint32_t> picture
            = X11::listProperty(c_, own_.screen->root, X11::atom(c_, "_XROOTPMAP_ID"), XCB_ATOM_PIXMAP);
        if (picture.empty() || picture.front() == XCB_NONE)
            return;
        // This pixmap is laid out like the root, so the part is used without shifting. If it
        // cannot be read, the black already filled in remains.
        const QImage pixels = reader_.read(picture.front(), part);
        if (!pixels.isNull())
            painter.drawImage(0, 0, pixels);
    }

    // Declared first so that it is destroyed last: c_ merely points into it, and reader_ still
    // needs the connection to detach its segment.
    X11::OwnConnection own_;
    xcb_connection_t* c_;
    ScreenStreamRequest request_;
    X11ImageReader reader_;
    // XCB_NONE while an area is recorded.
    xcb_window_t frame_ = XCB_NONE;
    xcb_window_t backdrop_ = XCB_NONE;
    // 0 when the server has no Damage, which makes nextFrame read at every tick.
    xcb_damage_damage_t damage_ = 0;
    uint8_t damageEvent_ = 0;
    bool composeExcluded_ = false;
    // Root children seen viewable, and whether each holds a window marked never captured.
    QHash<xcb_window_t, bool> marked_;
    bool cursorOffered_ = false;
    // Matters just for a recorded window: begin sets it from the map state and drainEvents keeps
    // it current.
    bool mapped_ = true;
    bool changed_ = true;
    bool first_ = true;
    QImage cursor_;
    // In root coordinates, already corrected for the hotspot.
    QPoint cursorTopLeft_;
    uint32_t cursorSerial_ = 0;
};

X11ScreenStream::X11ScreenStream(const ScreenStreamRequest& request) : request_(request) {}

// The thread uses this object, so it has to be joined before the members go; destroying a
// std::thread that is still joinable would also end the program.
X11ScreenStream::~X11ScreenStream() { stop(); }

// Prepares the session on the calling thread, so a failure is returned here with its reason
// instead of through onStop. error must not be null, as it is written without a test.
bool X11ScreenStream::start(FrameHandler onFrame, StopHandler onStop, QString* error)
{
    X11::OwnConnection own = X11::openOwnConnection();
    if (!own.screen) {
        *error = QStringLiteral("The X display cannot be reached.");
        return false;
    }
    auto session = std::make_unique<Session>(std::move(own), request_);
    if (!session->begin(error)) {
        qCWarning(lcPlatform, "Screen stream not started: %s", qPrintable(*error));
        return false;
    }
    // Both handlers are stored before the thread exists, since it may call them at once.
    onFrame_ = std::move(onFrame);
    onStop_ = std::move(onStop);
    thread_ = std::thread(&X11ScreenStream::run, this, std::move(session));
    return true;
}

// Returns once the capture thread has finished, which can take the rest of a tick plus a running
// read or handler. A second call finds nothing to join. The handlers run on that thread, so none
// of them may call this: it would wait for itself.
void X11ScreenStream::stop()
{
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
}

// Owns the session, which is thus destroyed on the capture thread when the loop ends. onStop_ is
// called only when the stream ends by itself, not after stop.
void X11ScreenStream::run(std::unique_ptr<Session> session)
{
    // A rate of zero or less is taken as one frame a second.
    const double period = 1.0 / std::max(1, request_.maxFramesPerSecond);
    double tick = hostSeconds();
    while (!stopping_) {
        // Events come first, so that nextFrame decides on current flags and does not read a window
        // already reported closed.
        if (std::optional<QString> reason = session->drainEvents()) {
            qCWarning(lcPlatform, "Screen stream ended by itself: %s", qPrintable(*reason));
            if (onStop_)
                onStop_(*reason);
            return;
        }
        const double now = hostSeconds();
        // A tick without a frame calls no handler, while an idle frame is passed on.
        if (std::optional<ScreenFrame> frame = session->nextFrame(now); frame && onFrame_)
            onFrame_(*frame);
        // Deadlines advance by whole periods, so the time spent on a frame adds no drift. With a
        // period of 0.1, a tick due at 5.1 but reached at 5.37 moves to 5.37 + 0.1 - 0.07 = 5.4,
        // back on the same grid.
        tick += period;
        // A slow read skips the ticks it overran instead of bursting to catch up.
        if (const double after = hostSeconds(); tick < after)
            tick = after + period - std::fmod(after - tick, period);
        sleepUntil(tick);
    }
}
