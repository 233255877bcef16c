/*
 * Posts pointer, wheel, button and key events through XTest, and reads pointer, key and window
 * state with requests that do not depend on it. Requests queue on the private connection in the
 * order they are made, and each posting method sends its whole batch at the end, so a move takes
 * effect before the clicks behind it. The posting methods return false without XTest, while the
 * reading ones do not look at hasXTest_.
 */
#include "platform/x11/X11SyntheticInput.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11HotKeyKeymap.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <vector>

namespace {

// The core protocol's wheel: button 4 turns it up, 5 down.
constexpr uint8_t wheelUp = 4;
constexpr uint8_t wheelDown = 5;

} // namespace

std::unique_ptr<X11SyntheticInput> X11SyntheticInput::connect()
{
    auto [connection, screen] = X11::openOwnConnection();
    if (!screen)
        return nullptr;
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection.get(), &xcb_test_id);
    bool hasXTest = xtest && xtest->present;
    if (hasXTest) {
        auto version = X11::reply(
            xcb_test_get_version_reply(connection.get(), xcb_test_get_version(connection.get(), 2, 2), nullptr));
        // No reply means the extension cannot be used; the object is still made, with posting
        // turned off.
        hasXTest = version != nullptr;
    }
    return std::unique_ptr<X11SyntheticInput>(new X11SyntheticInput(std::move(connection), screen->root, hasXTest));
}

X11SyntheticInput::X11SyntheticInput(std::shared_ptr<xcb_connection_t> connection, xcb_window_t root, bool hasXTest)
    : connection_(std::move(connection)), root_(root), hasXTest_(hasXTest)
{
}

// Only queues the move; the caller flushes. Detail 0 makes the coordinates absolute on root_.
void X11SyntheticInput::postMove(QPoint p)
{
    xcb_test_fake_input(connection_.get(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, int16_t(p.x()), int16_t(p.y()),
                        0);
}

bool X11SyntheticInput::movePointer(QPoint devicePoint)
{
    if (!hasXTest_)
        return false;
    postMove(devicePoint);
    // A positive result means the requests were written out, not that the server has handled them.
    return xcb_flush(connection_.get()) > 0;
}

bool X11SyntheticInput::scroll(QPoint devicePoint, int clicks)
{
    if (!hasXTest_ || clicks == 0)
        return false;
    xcb_connection_t* c = connection_.get();
    // X sends wheel clicks to the window under the pointer, so the pointer goes there first.
    postMove(devicePoint);
    // Positive clicks turn the wheel down: -3 sends three press and release pairs of button 4.
    const uint8_t button = clicks > 0 ? wheelDown : wheelUp;
    for (int i = 0; i < std::abs(clicks); ++i) {
        xcb_test_fake_input(c, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    return xcb_flush(c) > 0;
}

bool X11SyntheticInput::postButtonClick(QPoint devicePoint, int button)
{
    // Buttons from 4 up are wheel turns in X, so only the three real ones pass.
    if (!hasXTest_ || button < 1 || button > 3)
        return false;
    xcb_connection_t* c = connection_.get();
    postMove(devicePoint);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, uint8_t(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, uint8_t(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // A round trip: the server has handled the click when this returns, so a
    // grab taken after it cannot catch the click.
    X11::reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return true;
}

quint32 X11SyntheticInput::topLevelWindowAt(QPoint devicePoint)
{
    return X11::topLevelAt(connection_.get(), root_, devicePoint);
}

namespace {

// Pairs a modifier bit of the stored form with the key that produces it.
struct ModifierKey {
    int stored;
    quint32 keysym;
};

// Left-hand keys, in the order they are pressed.
constexpr ModifierKey modifierKeys[] = {
    {SyntheticInput::commandKey, 0xffe3},  // Control_L
    {SyntheticInput::shiftKey, 0xffe1},    // Shift_L
    {SyntheticInput::optionKey, 0xffe9},   // Alt_L
    {SyntheticInput::controlKey, 0xffeb},  // Super_L
};

} // namespace

SyntheticInput::HeldKeys X11SyntheticInput::heldKeys()
{
    xcb_connection_t* c = connection_.get();
    // Both queries are sent before any reply is awaited, so the two states are read close
    // together.
    const xcb_query_pointer_cookie_t pointerCookie = xcb_query_pointer(c, root_);
    const xcb_query_keymap_cookie_t keysCookie = xcb_query_keymap(c);
    const auto keymap = X11HotKeyKeymap::read(c);
    auto pointer = X11::reply(xcb_query_pointer_reply(c, pointerCookie, nullptr));
    auto keys = X11::reply(xcb_query_keymap_reply(c, keysCookie, nullptr));
    if (!keymap || !pointer || !keys)
        return {};
    HeldKeys held;
    held.modifiers = int(x11StoredModifiers(pointer->mask, keymap->modifierMasks()));
    // X keycodes start at 8. The reply holds one bit per keycode: code 38 is bit 6 of byte 4. The
    // loop ends at the first key found.
    for (int code = 8; code < 256 && !held.otherKey; ++code) {
        const bool down = keys->keys[code / 8] & (1u << (code % 8));
        // A held modifier key is already told by held.modifiers, so it does not count as another
        // key.
        held.otherKey = down && keymap->modifierBitsOf(xcb_keycode_t(code)) == 0;
    }
    return held;
}

bool X11SyntheticInput::postKeyStroke(quint8 keycode, int modifiers)
{
    if (!hasXTest_ || keycode == 0)
        return false;
    xcb_connection_t* c = connection_.get();
    const auto keymap = X11HotKeyKeymap::read(c);
    if (!keymap)
        return false;
    // Every modifier's keycode is found before anything is posted, so a failed lookup leaves no
    // key held down.
    std::vector<xcb_keycode_t> pressed;
    for (const ModifierKey& key : modifierKeys) {
        if (!(modifiers & key.stored))
            continue;
        const auto code = keymap->keycodeFor(key.keysym);
        if (!code)
            return false; // a keystroke without its modifier would type something else
        pressed.push_back(*code);
    }
    for (xcb_keycode_t code : pressed)
        xcb_test_fake_input(c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // Releases mirror the presses: command with shift goes Control, Shift, key down, key up,
    // Shift, Control. Each press needs its release, or the server would go on treating the key as
    // held.
    for (auto it = pressed.rbegin(); it != pressed.rend(); ++it)
        xcb_test_fake_input(c, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    return xcb_flush(c) > 0;
}
