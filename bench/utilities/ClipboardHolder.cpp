// Owns the clipboard with a text until another client takes it, then prints
// "lost" and exits: a process that notices the loss and prints, as a peer that
// prints what it picked, so the end mark costs both sides the same.
//   brimora-bench-clipboard-holder TEXT
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Interns the atoms it needs, makes a window to own the selection with, obtains a server time and
// claims the clipboard with it. From then on one event loop answers requests for the text until
// another client's claim arrives as a selection clear. Replies and events from xcb are malloc'ed,
// so replies are held in Reply and events are freed by hand on each path. The exit code is 0 after
// a loss, 1 when the connection or the claim fails, and 2 for wrong arguments.
template<typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Waits for the server's answer, one round trip per name. The 0 asks the server to create an atom
// that does not exist yet; no reply gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string text = argv[1];
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t clipboard = atom(c, "CLIPBOARD");
    const xcb_atom_t targets = atom(c, "TARGETS");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t textAtom = atom(c, "TEXT");
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    // A property change gives a server time to own the selection from.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    // Requests are buffered; unsent, the property change would never produce the event awaited
    // below.
    xcb_flush(c);
    xcb_timestamp_t since = XCB_CURRENT_TIME;
    while (auto* event = xcb_wait_for_event(c)) {
        // The mask drops the top bit, which marks events sent by another client.
        const bool stamped = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        if (stamped)
            since = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        std::free(event);
        if (stamped)
            break;
    }
    xcb_set_selection_owner(c, window, clipboard, since);
    // Setting an owner has no reply, and the server ignores a claim with an outdated time, so only
    // asking back shows whether it worked.
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr), &std::free);
    if (!owner || owner->owner != window)
        return 1;
    while (auto* event = xcb_wait_for_event(c)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_CLEAR) {
            std::puts("lost");
            std::fflush(stdout);
            std::free(event);
            return 0;
        }
        if (type == XCB_SELECTION_REQUEST) {
            const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            // Older clients may name no property; the target then serves as the property name.
            xcb_atom_t property = request->property == XCB_ATOM_NONE ? request->target : request->property;
            if (request->target == targets) {
                const xcb_atom_t offered[] = {targets, utf8, XCB_ATOM_STRING, textAtom};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM, 32, 4,
                                    offered);
            } else if (request->target == utf8 || request->target == XCB_ATOM_STRING || request->target == textAtom) {
                const xcb_atom_t type = request->target == textAtom ? XCB_ATOM_STRING : request->target;
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property, type, 8,
                                    uint32_t(text.size()), text.data());
            } else {
                // A notify without a property tells the requestor that this target is refused.
                property = XCB_ATOM_NONE;
            }
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            notify.property = property;
            xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
            // The property was written before the notify, since the requestor reads it once
            // notified; the flush sends both before the loop blocks again.
            xcb_flush(c);
        }
        std::free(event);
    }
    // Reached when the connection breaks and no more events come, so "lost" is not printed.
    return 1;
}
