/*
 * Reads the state of other programs' windows and of the screens over a private xcb connection, and
 * moves or activates windows by sending requests to the window manager through the root. Batch
 * reads send all their requests before taking the first reply, so the cost hardly grows with the
 * number of windows. Cached atoms, watched frames and the event queue are guarded by one recursive
 * mutex, which the private helpers expect their caller to hold. A move returns without confirming
 * the result; waitForConfigure does that, from notices that watchedFrame has selected beforehand.
 */
#include "platform/x11/X11WindowAccess.h"

#include "platform/x11/X11WindowFacts.h"

#include <QElapsedTimer>

#include <poll.h>
#include <xcb/randr.h>

namespace {

// A failed reply and a missing property, whose format is 0, both give an empty list, so callers
// need to test just the size. The value length is in bytes: 16 bytes make 4 words.
std::vector<uint32_t> replyWords(xcb_get_property_reply_t* reply)
{
    if (!reply || reply->format != 32)
        return {};
    const auto* first = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    return {first, first + xcb_get_property_value_length(reply) / 4};
}

bool holds(const std::vector<uint32_t>& values, uint32_t value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Goes into the low byte of the first word of _NET_MOVERESIZE_WINDOW; the bits above it tell which
// of x, y, width and height are given.
constexpr uint32_t northWestGravity = 1;

} // namespace

X11WindowAccess* X11WindowAccess::shared()
{
    // The static is initialised once, even with several threads calling. A failure is kept as
    // well: after a null result the connection is not tried again.
    static const std::unique_ptr<X11WindowAccess> access = []() -> std::unique_ptr<X11WindowAccess> {
        X11::OwnConnection own = X11::openOwnConnection();
        if (!own.connection)
            return nullptr;
        return std::make_unique<X11WindowAccess>(std::move(own));
    }();
    return access.get();
}

// The initialisers depend on the member order: own_ takes the connection first, and c_, root_ and
// facts_ are then built from it. On destruction facts_ goes before the connection it uses.
X11WindowAccess::X11WindowAccess(X11::OwnConnection connection)
    : own_(std::move(connection)), c_(own_.connection.get()), root_(own_.screen ? own_.screen->root : XCB_NONE),
      facts_(std::make_unique<X11WindowFacts>(c_))
{
    // Sends the RandR query without waiting, so that screenAreas() usually finds the answer
    // already there.
    xcb_prefetch_extension_data(c_, &xcb_randr_id);
}

// Defined here because the header merely declares X11WindowFacts, and unique_ptr needs the full
// type to delete it.
X11WindowAccess::~X11WindowAccess() = default;

// Looks a name up once and answers later calls from the cache. Batch readers fetch their atoms
// before sending their requests, so that a first lookup does not fall in the middle of a batch.
xcb_atom_t X11WindowAccess::atom(const char* name)
{
    const QByteArray key(name);
    if (const auto found = atoms_.find(key); found != atoms_.end())
        return *found;
    ++requests_;
    const xcb_atom_t value = X11::atom(c_, key);
    atoms_.insert(key, value);
    return value;
}

// The length counts 32-bit units, and a longer property is cut there. This waits for its reply, so
// loops over many windows send their own requests instead.
std::vector<uint32_t> X11WindowAccess::words(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint32_t length)
{
    ++requests_;
    return replyWords(X11::reply(xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, property, type, 0, length),
                                                        nullptr))
                          .get());
}

std::vector<xcb_window_t> X11WindowAccess::clientsFrontToBack()
{
    std::lock_guard lock(mutex_);
    // The window manager lists windows from bottom to top, so a, b, c is returned as c, b, a.
    std::vector<uint32_t> stacking = words(root_, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 16384);
    return {stacking.rbegin(), stacking.rend()};
}

std::optional<xcb_window_t> X11WindowAccess::topLevelAt(QPoint point)
{
    std::lock_guard lock(mutex_);
    ++requests_;
    const xcb_window_t top = X11::topLevelAt(c_, root_, point);
    return top == XCB_NONE ? std::nullopt : std::optional(top);
}

std::optional<xcb_window_t> X11WindowAccess::clientOfTopLevel(xcb_window_t topLevel)
{
    // clientsFrontToBack() takes the same mutex again, which works because it is recursive.
    std::lock_guard lock(mutex_);
    for (xcb_window_t client : clientsFrontToBack()) {
        ++requests_;
        // Without a reparenting window manager the client is itself the child of the root;
        // otherwise its ancestor is compared. The walk ends at the first match, so a window near
        // the front costs fewer requests.
        if (client == topLevel || X11::topLevelAncestor(c_, client) == topLevel)
            return client;
    }
    return std::nullopt;
}

std::optional<double> X11WindowAccess::opacity(xcb_window_t window)
{
    std::lock_guard lock(mutex_);
    const std::vector<uint32_t> value = words(window, atom("_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL, 1);
    if (value.empty())
        return std::nullopt;
    // The full 32-bit range maps to 0 to 1: 0x7fffffff gives about 0.5.
    return double(value.front()) / 0xffffffffu;
}

QHash<xcb_window_t, qint32> X11WindowAccess::processes(const std::vector<xcb_window_t>& windows)
{
    std::lock_guard lock(mutex_);
    ++requests_;
    return facts_->processes(windows);
}

QHash<xcb_window_t, QRect> X11WindowAccess::iconGeometries(const std::vector<xcb_window_t>& windows)
{
    std::lock_guard lock(mutex_);
    ++requests_;
    const xcb_atom_t property = atom("_NET_WM_ICON_GEOMETRY");
    // Cookies stay in the order of the windows, so index i joins each reply to its window again.
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t window : windows)
        cookies.push_back(xcb_get_property(c_, 0, window, property, XCB_ATOM_CARDINAL, 0, 4));
    QHash<xcb_window_t, QRect> geometries;
    for (size_t i = 0; i < windows.size(); ++i) {
        const auto box = replyWords(X11::reply(xcb_get_property_reply(c_, cookies[i], nullptr)).get());
        // x and y are signed: a button may sit on a screen left of or above the origin.
        if (box.size() == 4 && box[2] > 0 && box[3] > 0)
            geometries.insert(windows[i], QRect(qint32(box[0]), qint32(box[1]), int(box[2]), int(box[3])));
    }
    return geometries;
}

std::optional<xcb_window_t> X11WindowAccess::activeWindow()
{
    std::lock_guard lock(mutex_);
    const auto active = words(root_, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1);
    // The property holds None while no window is active, which counts the same as a missing
    // property.
    if (active.empty() || active.front() == XCB_NONE)
        return std::nullopt;
    return active.front();
}

std::pair<std::optional<QRect>, std::optional<QPoint>> X11WindowAccess::readFrameAndPointer(xcb_window_t window)
{
    std::lock_guard lock(mutex_);
    // Asked first, its reply comes with the frame's.
    const xcb_query_pointer_cookie_t cookie = xcb_query_pointer(c_, root_);
    // The result has one entry per window asked, so front() exists even when the window is gone;
    // its frame is then empty while the pointer is still reported.
    const std::optional<QRect> frame = readStatesLocked({window}, false).front().frame;
    const auto reply = X11::reply(xcb_query_pointer_reply(c_, cookie, nullptr));
    return {frame, reply ? std::optional(QPoint(reply->root_x, reply->root_y)) : std::nullopt};
}

std::vector<X11WindowAccess::FrameState> X11WindowAccess::readStates(const std::vector<xcb_window_t>& windows,
                                                                     bool detailed)
{
    std::lock_guard lock(mutex_);
    return readStatesLocked(windows, detailed);
}

// Returns one entry per window in the order given. A window that has vanished keeps the defaults,
// with exists false and no frame.
std::vector<X11WindowAccess::FrameState> X11WindowAccess::readStatesLocked(const std::vector<xcb_window_t>& windows,
                                                                           bool detailed)
{
    struct Cookies {
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t extents, state, type;
    };
    const xcb_atom_t extentsAtom = atom("_NET_FRAME_EXTENTS"), stateAtom = atom("_NET_WM_STATE");
    const xcb_atom_t typeAtom = atom("_NET_WM_WINDOW_TYPE");
    const xcb_atom_t fullScreen = atom("_NET_WM_STATE_FULLSCREEN"), hidden = atom("_NET_WM_STATE_HIDDEN");
    const xcb_atom_t maxVert = atom("_NET_WM_STATE_MAXIMIZED_VERT"), maxHorz = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    const xcb_atom_t normal = atom("_NET_WM_WINDOW_TYPE_NORMAL");
    std::vector<Cookies> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t w : windows) {
        Cookies k{xcb_get_geometry(c_, w), xcb_translate_coordinates(c_, w, root_, 0, 0),
                  xcb_get_window_attributes(c_, w), xcb_get_property(c_, 0, w, extentsAtom, XCB_ATOM_CARDINAL, 0, 4),
                  xcb_get_property(c_, 0, w, stateAtom, XCB_ATOM_ATOM, 0, 64), {}};
        requests_ += 5;
        if (detailed) {
            k.type = xcb_get_property(c_, 0, w, typeAtom, XCB_ATOM_ATOM, 0, 64);
            ++requests_;
        }
        cookies.push_back(k);
    }
    std::vector<FrameState> states(windows.size());
    for (size_t i = 0; i < windows.size(); ++i) {
        FrameState& s = states[i];
        auto geometry = X11::reply(xcb_get_geometry_reply(c_, cookies[i].geometry, nullptr));
        auto origin = X11::reply(xcb_translate_coordinates_reply(c_, cookies[i].origin, nullptr));
        auto attributes = X11::reply(xcb_get_window_attributes_reply(c_, cookies[i].attributes, nullptr));
        const auto extents = replyWords(X11::reply(xcb_get_property_reply(c_, cookies[i].extents, nullptr)).get());
        const auto state = replyWords(X11::reply(xcb_get_property_reply(c_, cookies[i].state, nullptr)).get());
        std::vector<uint32_t> types;
        if (detailed)
            types = replyWords(X11::reply(xcb_get_property_reply(c_, cookies[i].type, nullptr)).get());
        // These three requests fail once the window is gone, while extents and state are optional
        // properties. The test comes after all replies have been taken, so that skipping a window
        // leaves none of them unread in xcb.
        s.exists = geometry && origin && attributes;
        if (!s.exists)
            continue;
        // Viewable requires all ancestors to be mapped as well, so a client inside an unmapped
        // frame does not count.
        s.mapped = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        s.fullScreen = holds(state, fullScreen);
        s.minimized = holds(state, hidden);
        s.maximized = holds(state, maxVert) || holds(state, maxHorz);
        // The property's order is left, right, top, bottom, while QMargins takes left, top, right,
        // bottom. Extents of 1, 1, 24, 2 become QMargins(1, 24, 1, 2). Without the property the
        // margins stay zero and the frame is the client's rectangle.
        if (extents.size() == 4)
            s.extents = QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
        // The translated origin lies inside the window's border, so the border width is taken off
        // to reach the outer corner.
        const int border = geometry->border_width;
        const QRect client(origin->dst_x - border, origin->dst_y - border, geometry->width, geometry->height);
        // A borderless 800x600 client at 101,124 with extents left 1, top 24, right 1 and bottom 2
        // has its frame at 100,100, sized 802x626.
        s.frame = client.marginsAdded(s.extents);
        // The first type listed is the one the window prefers, so a NORMAL further down as a
        // fallback does not make it ordinary.
        if (detailed)
            s.ordinary = types.empty() || types.front() == normal;
    }
    return states;
}

std::optional<QRect> X11WindowAccess::readFrame(xcb_window_t window)
{
    const auto states = readStates({window}, false);
    return states.front().frame;
}

bool X11WindowAccess::isMovableAndResizable(xcb_window_t window)
{
    std::lock_guard lock(mutex_);
    const xcb_atom_t allowedAtom = atom("_NET_WM_ALLOWED_ACTIONS");
    const xcb_atom_t move = atom("_NET_WM_ACTION_MOVE"), resize = atom("_NET_WM_ACTION_RESIZE");
    auto allowedCookie = xcb_get_property(c_, 0, window, allowedAtom, XCB_ATOM_ATOM, 0, 64);
    auto hintsCookie = xcb_get_property(c_, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18);
    requests_ += 2;
    const auto allowed = replyWords(X11::reply(xcb_get_property_reply(c_, allowedCookie, nullptr)).get());
    const auto hints = replyWords(X11::reply(xcb_get_property_reply(c_, hintsCookie, nullptr)).get());
    // A missing list of allowed actions fails here too, so a window the window manager says
    // nothing about counts as fixed.
    if (!holds(allowed, move) || !holds(allowed, resize))
        return false;
    // WM_SIZE_HINTS: flags, then min size at words 5 and 6, max size at 7 and 8.
    constexpr uint32_t minSize = 16, maxSize = 32;
    // Both flags and all nine words must be there before the sizes mean anything. Minimum and
    // maximum of 400x300 fix the size and give false; a maximum of 400x600 leaves the height free
    // and gives true.
    if (hints.size() >= 9 && (hints[0] & minSize) && (hints[0] & maxSize))
        return !(hints[5] == hints[7] && hints[6] == hints[8]);
    return true;
}

QString X11WindowAccess::title(xcb_window_t window)
{
    std::lock_guard lock(mutex_);
    // The length of 1024 is in 4-byte units, so up to 4096 bytes of each name are read. Both names
    // are requested together, which spares a second wait when the first is absent.
    auto utf8 = xcb_get_property(c_, 0, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024);
    auto latin1 = xcb_get_property(c_, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 1024);
    requests_ += 2;
    auto a = X11::reply(xcb_get_property_reply(c_, utf8, nullptr));
    auto b = X11::reply(xcb_get_property_reply(c_, latin1, nullptr));
    const auto text = [](xcb_get_property_reply_t* r) {
        return r && r->format == 8 ? QByteArray(static_cast<const char*>(xcb_get_property_value(r)),
                                                xcb_get_property_value_length(r))
                                   : QByteArray();
    };
    const QByteArray name = text(a.get());
    // WM_NAME is used when the UTF-8 name is missing, empty or not in 8-bit format.
    return name.isEmpty() ? QString::fromLatin1(text(b.get())) : QString::fromUtf8(name);
}

// Just queues the message: the caller holds the mutex and flushes, and can add requests before
// doing so.
void X11WindowAccess::sendClientMessage(xcb_window_t window, xcb_atom_t type, const std::array<uint32_t, 5>& data)
{
    X11::sendRootMessage(c_, root_, window, type, data);
    ++requests_;
}

// Call this before the move that is to be waited for. The server reports nothing that happened
// before the selection, so a wait begun on an unwatched window could miss the move and time out.
void X11WindowAccess::watchConfigure(xcb_window_t window)
{
    std::lock_guard lock(mutex_);
    watchedFrame(window);
}

xcb_window_t X11WindowAccess::watchedFrame(xcb_window_t window)
{
    if (const auto found = watched_.find(window); found != watched_.end())
        return *found;
    // Structure notices serve waitForConfigure, property notices the wait for new extents in
    // moveResize. The mask belongs to this connection and leaves the selections of other clients
    // alone.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c_, window, XCB_CW_EVENT_MASK, &mask);
    ++requests_;
    // The window manager's frame moves where the client, inside it, does not.
    const xcb_window_t frame = X11::topLevelAncestor(c_, window);
    ++requests_;
    // An unframed window is its own top level and already has the mask, so it is not selected
    // twice.
    if (frame != XCB_NONE && frame != window) {
        xcb_change_window_attributes(c_, frame, XCB_CW_EVENT_MASK, &mask);
        ++requests_;
    }
    xcb_flush(c_);
    // A client that is not framed yet is looked at again next time.
    if (frame != XCB_NONE && frame != window)
        watched_.insert(window, frame);
    return frame;
}

void X11WindowAccess::moveResize(xcb_window_t window, const QRect& frame, WriteParts parts)
{
    std::lock_guard lock(mutex_);
    FrameState state = readStatesLocked({window}, false).front();
    if (!state.exists)
        return;
    if (state.maximized) {
        // The notices must be selected before the state is removed, or the change could pass
        // unseen and the wait would run its full time.
        watchedFrame(window);
        // Only notices that follow this request may end the wait below.
        while (auto stale = X11::reply(xcb_poll_for_event(c_)))
            ;
        // Both directions go in one message, so a window maximised in just one of them is handled
        // alike.
        constexpr uint32_t remove = 0;
        const xcb_atom_t stateAtom = atom("_NET_WM_STATE");
        sendClientMessage(window, stateAtom,
                          {remove, atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ"),
                           X11::userRequestSource, 0});
        xcb_flush(c_);
        // The extents change with the state, and openbox writes them after it:
        // both are read again until the state is gone and the extents have moved
        // (or the window manager has had its time, for one whose extents stay).
        const QMargins maximizedExtents = state.extents;
        const xcb_atom_t extentsAtom = atom("_NET_FRAME_EXTENTS");
        bool extentsChanged = false;
        QElapsedTimer started;
        started.start();
        // Say the state notice comes after 20 ms: maximized turns false, but the extents are
        // unchanged, so the loop goes on. An extents notice at 30 ms then ends it, even if it
        // brings the same values. Without one, the loop stops after 300 ms.
        while ((state.maximized || (!extentsChanged && state.extents == maximizedExtents)) && started.elapsed() < 300) {
            waitForEvent([&](xcb_generic_event_t* e) {
                if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto* notice = reinterpret_cast<xcb_property_notify_event_t*>(e);
                if (notice->window != window)
                    return false;
                // Any property notice of this window returns true and causes a fresh read. The
                // flag outlives the pass, since the extents may be announced while the state still
                // reads as maximised.
                extentsChanged = extentsChanged || notice->atom == extentsAtom;
                return true;
            }, std::chrono::milliseconds(300 - started.elapsed()));
            state = readStatesLocked({window}, false).front();
        }
        // Leaving maximised state gives the window back its former geometry, so a write of
        // position or size alone would leave the other part at that old value.
        parts = positionAndSize;
    }
    // Notices of earlier writes must not pass for this one's.
    while (auto stale = X11::reply(xcb_poll_for_event(c_)))
        ;
    const QMargins e = state.extents;
    // The message sizes the client, so the decorations come off: a frame of 802x626 with 2 across
    // and 26 down gives 800x600. A frame smaller than its decorations would give zero or less,
    // hence the minimum of 1 below.
    const QRect client = frame.marginsRemoved(e);
    // Bits 8 to 11 mark x, y, width and height as given. Position alone sets 0x300, and the window
    // manager then ignores the sizes sent along.
    uint32_t flags = 0;
    if (parts & position)
        flags |= (1u << 8) | (1u << 9);
    if (parts & size)
        flags |= (1u << 10) | (1u << 11);
    // North-west gravity: x and y place the frame's outer corner, width and
    // height size the client.
    sendClientMessage(window, atom("_NET_MOVERESIZE_WINDOW"),
                      {northWestGravity | flags | (X11::userRequestSource << 12), uint32_t(frame.x()), uint32_t(frame.y()),
                       uint32_t(std::max(1, client.width())), uint32_t(std::max(1, client.height()))});
    xcb_flush(c_);
}

void X11WindowAccess::moveTo(xcb_window_t window, QPoint frameTopLeft)
{
    std::lock_guard lock(mutex_);
    // Notices of a watched window would only pile up. Those already read are
    // dropped; the flush below reads whatever the server has sent meanwhile,
    // so no read of the socket is spent here on every step of a drag.
    while (auto stale = X11::reply(xcb_poll_for_queued_event(c_)))
        ;
    // Width and height are not flagged, so the zeros sent for them have no effect. The gravity
    // refers to the outer corner, so no extents are needed either.
    constexpr uint32_t positionFlags = (1u << 8) | (1u << 9);
    sendClientMessage(window, atom("_NET_MOVERESIZE_WINDOW"),
                      {northWestGravity | positionFlags | (X11::userRequestSource << 12), uint32_t(frameTopLeft.x()),
                       uint32_t(frameTopLeft.y()), 0, 0});
    xcb_flush(c_);
}

void X11WindowAccess::activate(xcb_window_t window)
{
    std::lock_guard lock(mutex_);
    sendClientMessage(window, atom("_NET_ACTIVE_WINDOW"), {X11::userRequestSource, XCB_CURRENT_TIME, 0, 0, 0});
    xcb_flush(c_);
}

// Takes events off the queue until one matches. Those that do not match are discarded, while those
// behind the match stay for the next call.
bool X11WindowAccess::waitForEvent(const std::function<bool(xcb_generic_event_t*)>& matches,
                                   std::chrono::milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    while (true) {
        // The queue is emptied before sleeping because xcb may already have read events from the
        // socket, and poll would not report those. This also gives a timeout of zero or less one
        // look at the queue.
        while (auto event = X11::reply(xcb_poll_for_event(c_))) {
            if (matches(event.get()))
                return true;
        }
        const qint64 left = timeout.count() - clock.elapsed();
        // A broken connection has to end the loop, as poll would return at once each time and the
        // loop would spin until the timeout.
        if (left <= 0 || xcb_connection_has_error(c_))
            return false;
        pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
        // The result is not needed: data, a signal and a timeout all lead back to the queue and
        // the clock.
        poll(&fd, 1, int(left));
    }
}

bool X11WindowAccess::waitForConfigure(xcb_window_t window, std::chrono::milliseconds timeout,
                                       const std::optional<QRect>& until)
{
    // The mutex stays held for the whole wait, so calls from other threads that need it can be
    // delayed by up to the timeout.
    std::lock_guard lock(mutex_);
    const xcb_window_t frame = watchedFrame(window);
    xcb_flush(c_);
    QElapsedTimer clock;
    clock.start();
    while (true) {
        // The timeout covers all passes together: with 200 ms given and 150 used on unsuitable
        // notices, the next wait gets 50.
        const auto left = timeout - std::chrono::milliseconds(clock.elapsed());
        const bool configured = waitForEvent([&](xcb_generic_event_t* e) {
            // The top bit marks events sent by another client. Masking it lets the synthetic
            // ConfigureNotify count that window managers send when they move a frame.
            if ((e->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY)
                return false;
            const xcb_window_t w = reinterpret_cast<xcb_configure_notify_event_t*>(e)->window;
            return w == window || w == frame;
        }, std::max(left, std::chrono::milliseconds(0)));
        if (!configured)
            return false;
        // A notice can report a step on the way, so the frame is read afresh and has to equal the
        // target exactly. A window that is already there but sends no notice still ends in false.
        if (!until || readStatesLocked({window}, false).front().frame == until)
            return true;
    }
}

std::optional<QRect> X11WindowAccess::workAreaOfCurrentDesktop(xcb_window_t root)
{
    const auto current = words(root, atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL, 1);
    const auto areas = words(root, atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 4096);
    // Without a current desktop the first one is taken. Each desktop has four words, so desktop 2
    // uses words 8 to 11 and the list must hold at least 12.
    const size_t desktop = current.empty() ? 0 : current.front();
    if (areas.size() < 4 * (desktop + 1))
        return std::nullopt;
    const uint32_t* a = areas.data() + 4 * desktop;
    return QRect(int(a[0]), int(a[1]), int(a[2]), int(a[3]));
}

QList<X11ScreenArea> X11WindowAccess::screenAreas()
{
    std::lock_guard lock(mutex_);
    QList<X11ScreenArea> screens;
    // Waits for the prefetched answer if it has not come yet.
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c_, &xcb_randr_id);
    if (randr && randr->present) {
        ++requests_;
        // The 1 asks for active monitors only. If the request fails, the list stays empty and the
        // whole root serves as one screen below.
        auto monitors = X11::reply(xcb_randr_get_monitors_reply(c_, xcb_randr_get_monitors(c_, root_, 1), nullptr));
        if (monitors) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t* m = it.data;
                const int outputs = xcb_randr_monitor_info_outputs_length(m);
                X11ScreenArea area;
                // A monitor without outputs is numbered by its place in the list, starting at 1.
                area.displayID = outputs > 0 ? xcb_randr_monitor_info_outputs(m)[0] : quint32(screens.size() + 1);
                area.frame = QRect(m->x, m->y, m->width, m->height);
                if (m->primary)
                    screens.prepend(area);
                else
                    screens.append(area);
            }
        }
    }
    if (screens.isEmpty() && own_.screen)
        screens.append({1, QRect(0, 0, own_.screen->width_in_pixels, own_.screen->height_in_pixels), {}});
    for (X11ScreenArea& s : screens)
        s.visibleFrame = s.frame;
    if (screens.size() == 1) {
        // The work area is one rectangle for the whole desktop, so it is used for a single screen
        // only. If it is missing or does not overlap the screen, the docks' struts are used after
        // all.
        if (const auto work = workAreaOfCurrentDesktop(root_)) {
            if (const QRect visible = screens[0].frame.intersected(*work); !visible.isEmpty()) {
                screens[0].visibleFrame = visible;
                return screens;
            }
        }
    }
    // Several monitors: each loses the struts of the docks that reach into it.
    const xcb_atom_t typeAtom = atom("_NET_WM_WINDOW_TYPE"), dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    const xcb_atom_t partialAtom = atom("_NET_WM_STRUT_PARTIAL"), strutAtom = atom("_NET_WM_STRUT");
    const auto clients = words(root_, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 16384);
    std::vector<std::array<xcb_get_property_cookie_t, 3>> cookies;
    for (xcb_window_t w : clients)
        cookies.push_back({xcb_get_property(c_, 0, w, typeAtom, XCB_ATOM_ATOM, 0, 16),
                           xcb_get_property(c_, 0, w, partialAtom, XCB_ATOM_CARDINAL, 0, 12),
                           xcb_get_property(c_, 0, w, strutAtom, XCB_ATOM_CARDINAL, 0, 4)});
    requests_ += 3 * clients.size();
    const int rootWidth = own_.screen ? own_.screen->width_in_pixels : 0;
    const int rootHeight = own_.screen ? own_.screen->height_in_pixels : 0;
    for (auto& k : cookies) {
        const auto type = replyWords(X11::reply(xcb_get_property_reply(c_, k[0], nullptr)).get());
        auto strut = replyWords(X11::reply(xcb_get_property_reply(c_, k[1], nullptr)).get());
        const auto plain = replyWords(X11::reply(xcb_get_property_reply(c_, k[2], nullptr)).get());
        if (!holds(type, dock))
            continue;
        // The older strut has four widths and no start or end, so it is stretched along the full
        // edge: 0, 0, 30, 0 reserves the top 30 rows over the whole root width.
        if (strut.size() < 12 && plain.size() == 4)
            strut = {plain[0], plain[1], plain[2], plain[3], 0, uint32_t(rootHeight), 0, uint32_t(rootHeight),
                     0, uint32_t(rootWidth), 0, uint32_t(rootWidth)};
        if (strut.size() < 12)
            continue;
        // Each strut is a band along one root edge; a screen it reaches gives up that band.
        const QRect bands[4] = {
            QRect(0, int(strut[4]), int(strut[0]), int(strut[5]) - int(strut[4]) + 1),
            QRect(rootWidth - int(strut[1]), int(strut[6]), int(strut[1]), int(strut[7]) - int(strut[6]) + 1),
            QRect(int(strut[8]), 0, int(strut[9]) - int(strut[8]) + 1, int(strut[2])),
            QRect(int(strut[10]), rootHeight - int(strut[3]), int(strut[11]) - int(strut[10]) + 1, int(strut[3])),
        };
        // Docks are applied one after another to the same rectangle. The max and min keep the
        // deepest band on each edge, so two docks 30 and 40 deep at the top take 40, not 70.
        for (X11ScreenArea& s : screens) {
            QRect& v = s.visibleFrame;
            if (bands[0].intersects(v))
                v.setLeft(std::max(v.left(), bands[0].right() + 1));
            if (bands[1].intersects(v))
                v.setRight(std::min(v.right(), bands[1].left() - 1));
            if (bands[2].intersects(v))
                v.setTop(std::max(v.top(), bands[2].bottom() + 1));
            // On a 3840x1080 root, a bottom strut of 40 from x 1920 to 3839 starts at row 1040. A
            // right-hand screen of 1920x1080 then ends at row 1039 instead of 1079, and the
            // left-hand one keeps its full height.
            if (bands[3].intersects(v))
                v.setBottom(std::min(v.bottom(), bands[3].top() - 1));
        }
    }
    return screens;
}
