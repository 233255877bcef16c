#pragma once

#include <xcb/xcb.h>

#include <QtGlobal>

#include <optional>
#include <vector>

// Which X modifier bits the stored modifiers become on this server.
struct X11ModifierMasks {
    quint16 alt = 0;
    quint16 super = 0;
    quint16 numLock = 0;
};

// The server's keyboard and modifier mapping, read once.
class X11HotKeyKeymap {
public:
    static std::optional<X11HotKeyKeymap> read(xcb_connection_t* c);

    // The keycode carrying the keysym, preferring one where it is unshifted.
    std::optional<xcb_keycode_t> keycodeFor(quint32 keysym) const;
    std::optional<quint32> levelZeroKeysym(xcb_keycode_t keycode) const;
    X11ModifierMasks modifierMasks() const;
    // The modifier bits (Shift, Control, Mod1 …) that pressing the key sets.
    quint16 modifierBitsOf(xcb_keycode_t keycode) const;

private:
    bool carries(xcb_keycode_t keycode, quint32 keysym) const;

    xcb_keycode_t minKeycode_ = 0;
    int keysymsPerKeycode_ = 0;
    std::vector<xcb_keysym_t> keysyms_;
    int keycodesPerModifier_ = 0;
    std::vector<xcb_keycode_t> modifierKeycodes_;
};

// command → Control, control → Super, option → Alt, shift → Shift; nothing when
// the server has no modifier bit for a requested one or the mask has other bits.
std::optional<quint16> x11ModifierMask(quint32 carbonModifiers, const X11ModifierMasks& masks);

// The stored modifiers of a modifier state: the other way round, with lock,
// button and unmapped bits ignored.
quint32 x11StoredModifiers(quint16 state, const X11ModifierMasks& masks);

// The mask with every combination of Caps Lock and Num Lock added, mask first.
std::vector<quint16> x11LockVariants(quint16 mask, quint16 numLockMask);

// The stored key code of an X keycode on Qt's own connection, from its
// unshifted keysym; nothing when Qt does not run on xcb or the key has no code.
std::optional<int> x11MacKeyCodeForKeycode(quint32 keycode);
