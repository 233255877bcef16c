#pragma once

#include <QByteArrayView>
#include <QList>
#include <QRect>
#include <QString>
#include <xcb/xcb.h>

#include <array>
#include <memory>
#include <vector>

// The X connection Qt opened for this process, or null when Qt does not run on xcb.
namespace X11 {

xcb_connection_t* connection();
xcb_window_t rootWindow();
xcb_atom_t atom(xcb_connection_t* c, QByteArrayView name);
// A 32-bit list property (atoms, windows) of a window; empty when absent or of another form.
std::vector<uint32_t> listProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                   xcb_atom_t type = XCB_ATOM_ATOM);

// The child of the root that holds a window (its frame when managed); none
// when the window is gone or nests implausibly deep.
xcb_window_t topLevelAncestor(xcb_connection_t* c, xcb_window_t window);

// The child of the root shown at the point (input shapes counted, so a
// click-through border is not taken); none over the bare root.
xcb_window_t topLevelAt(xcb_connection_t* c, xcb_window_t root, QPoint point);

// A viewable input-output child of the root, with its rectangle (border included).
struct RootChild {
    xcb_window_t window = 0;
    QRect rect;
    bool operator==(const RootChild&) const = default;
};
// The viewable children of the root, bottom to top.
QList<RootChild> viewableRootChildren(xcb_connection_t* c, xcb_window_t root);

// A window manager request about a window, sent to the root as EWMH asks
// (_NET_ACTIVE_WINDOW, _NET_CLOSE_WINDOW, _NET_MOVERESIZE_WINDOW ...).
void sendRootMessage(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                     const std::array<uint32_t, 5>& data);
// The source field of such a request: from a pager or task bar. Window managers
// obey it as the user's own request, without the focus-stealing checks they
// apply to applications.
inline constexpr uint32_t userRequestSource = 2;

// A connection of our own to the display named by DISPLAY, so that our requests
// never wait behind Qt's, with that display's default screen. Both null when
// there is no display or it cannot be reached.
struct OwnConnection {
    std::shared_ptr<xcb_connection_t> connection;
    xcb_screen_t* screen = nullptr;
};
OwnConnection openOwnConnection();

// "BadAccess (error 10, request 33)": what a log needs of an X error.
QString errorText(const xcb_generic_error_t& error);

// Owns one xcb reply.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T>
Reply<T> reply(T* raw) { return Reply<T>(raw, &std::free); }

} // namespace X11
