#pragma once

#include <optional>

class QKeyEvent;

// The stored key code of a key event. On X11 the key's own code, from its
// unshifted keysym on the layout (so Shift+1 is the 1 key and Caps Lock does
// not change a letter); elsewhere Qt's key, shifted symbols taken back to
// their US keys.
std::optional<int> macKeyCode(const QKeyEvent& event);
