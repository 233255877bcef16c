#pragma once

#include <QtGlobal>

// The X keycodes that type "c", "v" and "x" in the server's keyboard map now.
struct LayoutKeyCodes {
    quint8 c = 0;
    quint8 v = 0;
    quint8 x = 0;
    friend bool operator==(const LayoutKeyCodes&, const LayoutKeyCodes&) = default;
};

// The evdev keycodes of a US layout's "c", "v" and "x", for a server whose map
// cannot be read.
inline constexpr LayoutKeyCodes fallbackLayoutKeyCodes{54, 55, 53};

// Read once, kept behind a lock and read again after the server announces a
// change of its keyboard map. Any thread.
LayoutKeyCodes currentLayoutKeyCodes();
