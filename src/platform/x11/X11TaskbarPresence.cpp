/*
 * Shows or hides a window in the taskbar through its _NET_WM_STATE. A window already on screen has
 * the window manager asked by client message, and in either case the property itself is then
 * rewritten with the other states kept.
 */
#include "platform/x11/X11TaskbarPresence.h"

#include "platform/x11/X11Connection.h"

#include <QWindow>

#include <vector>

std::unique_ptr<TaskbarPresence> X11TaskbarPresence::create()
{
    if (!X11::connection())
        return nullptr;
    return std::make_unique<X11TaskbarPresence>();
}

void X11TaskbarPresence::setShownInTaskbar(QWindow* window, bool shown)
{
    xcb_connection_t* c = X11::connection();
    if (!c || !window)
        return;
    // winId() creates the native window if there is none yet, so a window not shown so far can be
    // prepared too.
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_atom_t state = X11::atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip = X11::atom(c, "_NET_WM_STATE_SKIP_TASKBAR");

    if (window->isExposed() || window->isVisible()) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = state;
        event.data.data32[0] = shown ? 0 : 1; // remove : add
        event.data.data32[1] = skip;
        event.data.data32[3] = 1; // from an application
        xcb_send_event(c, 0, X11::rootWindow(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    }
    // Keep the property right too, so the state holds when the window is mapped again.
    auto reply = X11::reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 64), nullptr));
    // The write below replaces the whole list, so the states already there have to be carried
    // over.
    std::vector<xcb_atom_t> atoms;
    if (reply && reply->format == 32) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        atoms.assign(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }
    // Removing first prevents duplicates: with A and skip present, hiding gives A and skip again,
    // showing gives A alone.
    std::erase(atoms, skip);
    if (!shown)
        atoms.push_back(skip);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()), atoms.data());
    xcb_flush(c);
}
