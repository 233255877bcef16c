/*
 * Grabs areas of the root window with chosen windows left out, lists the stacked client windows
 * with their frames, and gives the rectangle of a display. connect() opens the connection and
 * announces the RandR and X-Resource versions that later requests depend on. grab() first works
 * out whether a window to leave out can be seen in the area at all: if not, it reads the root at
 * once, otherwise it hands the work to an X11LeaveOut session that delivers the image through the
 * future. The window queries wait for the server's replies on the calling thread.
 */
#include "platform/x11/X11ScreenGrabbing.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11LeaveOut.h"
#include "platform/x11/X11NeverCaptured.h"
#include "platform/x11/X11ScreenImage.h"
#include "platform/x11/X11WindowDescription.h"
#include "platform/linux/DesktopEntries.h"

#include <QPromise>
#include <QRegion>
#include <QSet>
#include <xcb/randr.h>
#include <xcb/res.h>
#include <xcb/shape.h>

std::unique_ptr<X11ScreenGrabbing> X11ScreenGrabbing::connect()
{
    auto [connection, screen] = X11::openOwnConnection();
    // Past this point screen_ is always set, which the other methods rely on without asking.
    if (!screen)
        return nullptr;
    auto grabbing = std::unique_ptr<X11ScreenGrabbing>(new X11ScreenGrabbing(connection));
    grabbing->screen_ = screen;
    // RandR answers output requests only to clients that said which version they speak.
    if (const auto* randr = xcb_get_extension_data(connection.get(), &xcb_randr_id); randr && randr->present)
        X11::reply(xcb_randr_query_version_reply(connection.get(), xcb_randr_query_version(connection.get(), 1, 5), nullptr));
    // Client ids need X-Resource 1.2; the server answers them only after we say so.
    if (const auto* res = xcb_get_extension_data(connection.get(), &xcb_res_id); res && res->present)
        X11::reply(xcb_res_query_version_reply(connection.get(), xcb_res_query_version(connection.get(), 1, 2), nullptr));
    return grabbing;
}

X11ScreenGrabbing::X11ScreenGrabbing(std::shared_ptr<xcb_connection_t> connection)
    : connection_(std::move(connection)), screen_(nullptr)
{
}

QRect X11ScreenGrabbing::screenRect()
{
    return QRect(0, 0, screen_->width_in_pixels, screen_->height_in_pixels);
}

// The area is clipped to the screen, and one that lies wholly outside gives a null image. The
// future may be finished already on return, or be finished later by the session.
QFuture<QImage> X11ScreenGrabbing::grab(const QRect& requested, const QList<quint32>& leftOut)
{
    xcb_connection_t* c = connection_.get();
    const QRect area = requested.intersected(screenRect());
    if (area.isEmpty())
        return QtFuture::makeReadyFuture(QImage());

    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    const QList<X11::RootChild> children = X11::viewableRootChildren(c, screen_->root);
    QSet<xcb_window_t> ours;
    // Without the Shape extension `ours` stays empty, and the area is read as it stands.
    if (shape && shape->present) {
        QList<xcb_window_t> childWindows;
        for (const X11::RootChild& child : children)
            childWindows.append(child.window);
        // Marked windows are left out of every grab that gets here, whether or not the caller
        // lists them in leftOut.
        ours = X11::neverCapturedAmong(c, childWindows);
        const QSet<xcb_window_t> managed = managedClients();
        for (quint32 window : leftOut) {
            // A window embedded in another client's (a tray icon in the panel) is not
            // ours to take away: its top-level ancestor holds other programs' windows.
            const xcb_window_t top = topLevelAncestor(window);
            // A window qualifies if it is a child of the root itself, or if the window manager
            // lists it as a client. In the second case its frame goes with it.
            if (top != XCB_NONE && (top == window || managed.contains(window)))
                ours.insert(top);
        }
    }
    // What of our windows is seen in the area: each one less the others' windows above it.
    QRegion uncovered;
    QRegion coveredFromAbove;
    QList<xcb_window_t> shown;
    // The server lists children from the bottom up, so walking backwards meets each window after
    // all those above it.
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        if (ours.contains(child->window)) {
            // With our window at (0,0) and 100 by 100, and another program's 60 by 100 window
            // above its left side, the part seen is 40 by 100 from x 60 on. Windows of ours are
            // not added to coveredFromAbove, so they never hide one another here.
            const QRegion seen = QRegion(child->rect).subtracted(coveredFromAbove).intersected(area);
            if (!seen.isEmpty()) {
                uncovered += seen;
                shown.append(child->window);
            }
        } else {
            coveredFromAbove += child->rect;
        }
    }
    // Nothing to leave out can be seen, so a plain read already gives the right image and no
    // window has to be touched.
    if (uncovered.isEmpty())
        return QtFuture::makeReadyFuture(readRootImage(c, screen_, area));

    // Every window of ours over the area leaves, also those hidden under others,
    // since taking one away can uncover another.
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        if (ours.contains(child->window) && !shown.contains(child->window) && child->rect.intersects(area))
            shown.append(child->window);
    }
    QPromise<QImage> promise;
    // The future has to be taken before the promise moves into the session.
    QFuture<QImage> future = promise.future();
    auto* session = new X11LeaveOut(connection_, screen_, area, shown, uncovered, std::move(promise));
    session->start();
    return future;
}

QSet<xcb_window_t> X11ScreenGrabbing::managedClients()
{
    xcb_connection_t* c = connection_.get();
    QSet<xcb_window_t> clients;
    // The length counts 32-bit units, so up to 16384 windows are read.
    auto list = X11::reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, screen_->root, X11::atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 16384), nullptr));
    // Without a usable list the set is empty, and grab() then leaves out only those requested
    // windows that are themselves children of the root.
    if (!list || list->format != 32)
        return clients;
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    for (int i = 0; i < xcb_get_property_value_length(list.get()) / 4; ++i)
        clients.insert(windows[i]);
    return clients;
}

xcb_window_t X11ScreenGrabbing::topLevelAncestor(xcb_window_t window)
{
    return X11::topLevelAncestor(connection_.get(), window);
}

// Keeps the order of _NET_CLIENT_LIST_STACKING, which runs from the bottom window to the top one.
// A window manager that does not publish it leaves the result empty.
QList<StackedWindow> X11ScreenGrabbing::stackedWindows()
{
    xcb_connection_t* c = connection_.get();
    QList<StackedWindow> result;
    const xcb_atom_t stacking = X11::atom(c, "_NET_CLIENT_LIST_STACKING");
    const xcb_atom_t extentsAtom = X11::atom(c, "_NET_FRAME_EXTENTS");
    auto list = X11::reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, screen_->root, stacking, XCB_ATOM_WINDOW, 0, 16384), nullptr));
    if (!list || list->format != 32)
        return result;
    const auto* clients = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / 4;
    DesktopEntries::shared().refreshIfChanged();
    for (int i = 0; i < count; ++i) {
        const xcb_window_t client = clients[i];
        auto attribute = X11::reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, client), nullptr));
        auto geometry = X11::reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, client), nullptr));
        // A client's own geometry is relative to its parent, often a frame, so its place on the
        // root has to be asked for separately.
        auto position = X11::reply(xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, client, screen_->root, 0, 0), nullptr));
        // A window closed since the list was read gives no replies and is skipped, as is one that
        // is not on view, such as a minimised one.
        if (!attribute || !geometry || !position || attribute->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        QRect frame(position->dst_x, position->dst_y, geometry->width, geometry->height);
        auto extents = X11::reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, client, extentsAtom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
        if (extents && extents->format == 32 && xcb_get_property_value_length(extents.get()) == 16) {
            const auto* e = static_cast<const uint32_t*>(xcb_get_property_value(extents.get()));
            // The extents come as left, right, top, bottom, while adjust() takes left, top, right,
            // bottom. A client of 800 by 600 at (100,130) with extents 1, 1, 30, 1 gets a frame of
            // 802 by 631 at (99,100).
            frame.adjust(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
        } else if (const xcb_window_t top = topLevelAncestor(client); top != client && top != XCB_NONE) {
            // No extents published: the window manager's frame is the window's outer box.
            auto outer = X11::reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr));
            // X leaves the border out of a window's width and height, so it is added on both
            // sides. If this query fails, the client's own rectangle stays.
            if (outer)
                frame = QRect(outer->x, outer->y, outer->width + 2 * outer->border_width,
                              outer->height + 2 * outer->border_width);
        }
        StackedWindow window{client, frame};
        describeWindow(c, screen_->root, window);
        result.append(window);
    }
    return result;
}

// The ID is used as a RandR output, and the rectangle is that of the CRTC driving it, in root
// coordinates.
std::optional<QRect> X11ScreenGrabbing::displayRect(quint32 displayID)
{
    xcb_connection_t* c = connection_.get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_randr_id);
    if (!extension || !extension->present || displayID == 0)
        return std::nullopt;
    auto output = X11::reply(xcb_randr_get_output_info_reply(
        c, xcb_randr_get_output_info(c, displayID, XCB_CURRENT_TIME), nullptr));
    // An output without a CRTC is showing nothing, so it has no place on the root.
    if (!output || output->crtc == XCB_NONE)
        return std::nullopt;
    auto crtc = X11::reply(xcb_randr_get_crtc_info_reply(
        c, xcb_randr_get_crtc_info(c, output->crtc, XCB_CURRENT_TIME), nullptr));
    if (!crtc || crtc->width == 0 || crtc->height == 0)
        return std::nullopt;
    return QRect(crtc->x, crtc->y, crtc->width, crtc->height);
}
