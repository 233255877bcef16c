#pragma once

#include "platform/x11/X11HotKeyKeymap.h"

#include <QProcess>
#include <QStringList>

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

// Sends keys the way a user's keyboard does, through XTest.
inline bool xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Another program on the same display that grabs keys on the root window.
class OtherXClient {
public:
    OtherXClient() : c_(xcb_connect(nullptr, nullptr)) {}
    ~OtherXClient() { xcb_disconnect(c_); }
    OtherXClient(const OtherXClient&) = delete;
    OtherXClient& operator=(const OtherXClient&) = delete;

    bool connected() const { return !xcb_connection_has_error(c_); }
    X11HotKeyKeymap keymap() const { return *X11HotKeyKeymap::read(c_); }

    // Every lock variant of Ctrl+Alt+K, the plain mask first.
    std::vector<quint16> ctrlAltKVariants() const
    {
        const X11ModifierMasks masks = keymap().modifierMasks();
        return x11LockVariants(quint16(XCB_MOD_MASK_CONTROL | masks.alt), masks.numLock);
    }
    xcb_keycode_t keycodeOfK() const { return *keymap().keycodeFor('k'); }

    // True when the server granted the grab.
    bool grab(xcb_keycode_t keycode, quint16 mask)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        xcb_generic_error_t* error = xcb_request_check(
            c_, xcb_grab_key_checked(c_, 0, root, mask, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const bool granted = error == nullptr;
        std::free(error);
        return granted;
    }

    // Whether another client holds the key, asked so that no other client ever
    // meets this one's grab: while it asks, the server serves no one else. A
    // plain grab held across a round trip can refuse a program's own grab as
    // it starts, which that program takes for a conflict.
    bool heldElsewhere(xcb_keycode_t keycode, quint16 mask)
    {
        return refusedAlone([&](xcb_window_t root) {
            const bool granted = grab(keycode, mask);
            if (granted)
                xcb_ungrab_key(c_, keycode, root, mask);
            return !granted;
        });
    }
    // Alt and Super sit on whichever modifier bit this display maps them to.
    enum class MappedModifier { none, alt, super };
    // Whether another client holds the key with the fixed modifier bits and the
    // mapped modifier, asked as heldElsewhere asks.
    bool keyHeldElsewhere(quint32 keysym, quint16 fixedMask, MappedModifier mapped = MappedModifier::none)
    {
        const X11HotKeyKeymap map = keymap();
        const auto keycode = map.keycodeFor(keysym);
        const X11ModifierMasks masks = map.modifierMasks();
        const quint16 extra = mapped == MappedModifier::alt ? masks.alt : mapped == MappedModifier::super ? masks.super : 0;
        return keycode && heldElsewhere(*keycode, quint16(fixedMask | extra));
    }
    // The same for a button pressed with mask, as a modifier drag grabs it.
    bool buttonHeldElsewhere(quint8 button, quint16 mask)
    {
        return refusedAlone([&](xcb_window_t root) {
            xcb_generic_error_t* error = xcb_request_check(
                c_, xcb_grab_button_checked(c_, 0, root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                            XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, button, mask));
            const bool granted = error == nullptr;
            std::free(error);
            if (granted)
                xcb_ungrab_button(c_, button, root, mask);
            return !granted;
        });
    }

    // Whether Num Lock is on, read from the pointer's modifier state.
    bool numLockOn() const
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root), nullptr);
        const bool on = reply && (reply->mask & keymap().modifierMasks().numLock);
        std::free(reply);
        return on;
    }

private:
    // Runs ask (which gives back any grab it got) with the server grabbed, and
    // answers once the server has served the ungrabs.
    template <typename Ask>
    bool refusedAlone(Ask ask)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        xcb_grab_server(c_);
        const bool refused = ask(root);
        xcb_ungrab_server(c_);
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        return refused;
    }

    xcb_connection_t* c_;
};
