#pragma once

#include <QtGlobal>

#include <xcb/xcb.h>

// The X keycodes that type "c", "v" and "x" in the keyboard layout now.
struct LayoutKeyCodes {
    quint8 c = 0;
    quint8 v = 0;
    quint8 x = 0;
    friend bool operator==(const LayoutKeyCodes&, const LayoutKeyCodes&) = default;
};

// The evdev keycodes of a US layout's "c", "v" and "x", for a layout without
// one of the three letters or a server whose keymap cannot be read.
inline constexpr LayoutKeyCodes fallbackLayoutKeyCodes{54, 55, 53};

// Keycodes 8 to 255 in order, each by the keysym at the first level of its
// active group in the XKB keymap, lower-cased; the first code giving each
// letter is kept. Any letter missing gives the whole fallback.
LayoutKeyCodes readLayoutKeyCodes(xcb_connection_t* c);

// Read once, kept behind a lock and read again after the server announces a
// new keyboard, a keymap change or a group change. Any thread.
LayoutKeyCodes currentLayoutKeyCodes();
