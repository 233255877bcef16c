/*
 * Hands a drag to the window manager by sending it a _NET_WM_MOVERESIZE client message. It goes
 * out only if the root window's _NET_SUPPORTED lists that message; otherwise the caller gets false
 * and nothing is sent.
 */
#include "platform/x11/X11MoveResize.h"

#include "platform/x11/X11Connection.h"

#include <QWindow>

#include <algorithm>

namespace X11 {

namespace {

// The _NET_WM_MOVERESIZE direction of a drag from those edges.
uint32_t direction(Qt::Edges edges)
{
    constexpr uint32_t move = 8;
    const bool top = edges & Qt::TopEdge, bottom = edges & Qt::BottomEdge;
    const bool left = edges & Qt::LeftEdge, right = edges & Qt::RightEdge;
    // The numbers run clockwise from the top left corner: top with right gives 2, bottom alone 5.
    // Top and bottom are tested first because they also settle the corners.
    if (top)
        return left ? 0 : right ? 2 : 1;
    if (bottom)
        return left ? 6 : right ? 4 : 5;
    if (right)
        return 3;
    if (left)
        return 7;
    return move;
}

} // namespace

bool startMoveResize(QWindow* window, QPoint rootPosition, Qt::Edges edges)
{
    xcb_connection_t* c = connection();
    // Testing handle() first keeps winId() below from creating a native window as a side effect.
    if (!c || !window || !window->handle())
        return false;
    const xcb_window_t root = rootWindow();
    const xcb_atom_t moveResize = atom(c, "_NET_WM_MOVERESIZE");
    const std::vector<uint32_t> supported = listProperty(c, root, atom(c, "_NET_SUPPORTED"));
    if (std::find(supported.cbegin(), supported.cend(), moveResize) == supported.cend())
        return false;

    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = moveResize;
    event.data.data32[0] = uint32_t(rootPosition.x());
    event.data.data32[1] = uint32_t(rootPosition.y());
    event.data.data32[2] = direction(edges);
    event.data.data32[3] = XCB_BUTTON_INDEX_1;
    event.data.data32[4] = 1; // from an application
    // The press's implicit grab would keep the window manager from taking the pointer.
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    // Window managers select these masks on the root, which is how the message reaches them. True
    // then means sent, not acted on.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
    return true;
}

} // namespace X11
