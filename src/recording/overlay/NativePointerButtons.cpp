/*
 * Watches the native XCB event stream for left-button presses and releases and remembers where the
 * latest of each happened, in root-window coordinates. The constructor looks up the XInput opcode
 * and installs the object as an application-wide native event filter; the destructor takes it out
 * again. In between, the filter only records positions and returns false on each path, so Qt goes
 * on to handle the events as usual.
 */
#include "recording/overlay/NativePointerButtons.h"

#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <xcb/xinput.h>

#include <cstring>

namespace {

constexpr uint32_t leftButton = 1;

// XInput 2 sends coordinates as 16.16 fixed point, so a raw 98304 is 1.5.
double fromFixed(xcb_input_fp1616_t value) { return value / 65536.0; }

// The major opcode of XInput on this connection, or -1.
int xinputOpcode(xcb_connection_t* c)
{
    static const char name[] = "XInputExtension";
    auto reply = X11::reply(
        xcb_query_extension_reply(c, xcb_query_extension(c, uint16_t(std::strlen(name)), name), nullptr));
    return reply && reply->present ? reply->major_opcode : -1;
}

} // namespace

NativePointerButtons::NativePointerButtons()
{
    xcb_connection_t* c = X11::connection();
    // Without an X connection the filter is not installed, so no position gets recorded.
    if (!c)
        return;
    xinputOpcode_ = xinputOpcode(c);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

NativePointerButtons::~NativePointerButtons()
{
    // The application object may be gone already when this one is destroyed.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool NativePointerButtons::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events made with SendEvent; without the mask those would match no
    // type below.
    const uint8_t type = event->response_type & 0x7f;

    // Qt takes the pointer through XInput 2; plain core events where it does not.
    if (type == XCB_GE_GENERIC) {
        const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
        // Extensions number their own events, so event_type means a button only once the opcode
        // has matched.
        if (xinputOpcode_ < 0 || generic->extension != xinputOpcode_)
            return false;
        if (generic->event_type != XCB_INPUT_BUTTON_PRESS && generic->event_type != XCB_INPUT_BUTTON_RELEASE)
            return false;
        // Press and release share one layout, so this cast serves both.
        const auto* button = static_cast<const xcb_input_button_press_event_t*>(message);
        if (button->detail != leftButton)
            return false;
        const QPointF root(fromFixed(button->root_x), fromFixed(button->root_y));
        (generic->event_type == XCB_INPUT_BUTTON_PRESS ? press_ : release_) = root;
    } else if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
        const auto* button = static_cast<const xcb_button_press_event_t*>(message);
        if (button->detail != leftButton)
            return false;
        (type == XCB_BUTTON_PRESS ? press_ : release_) = QPointF(button->root_x, button->root_y);
    }
    return false;
}
