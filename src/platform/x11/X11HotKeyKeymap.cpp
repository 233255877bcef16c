/*
 * Reads the server's keyboard and modifier tables and answers questions about keycodes, keysyms
 * and modifier bits from them. read() copies both tables, so the lookups on the result need no
 * further round trip, but they also don't follow a later layout change: callers read again for
 * that. modifierMasks() finds the bits this server uses, and x11ModifierMask() and
 * x11StoredModifiers() take them to convert in opposite directions.
 */
#include "platform/x11/X11HotKeyKeymap.h"

#include "platform/KeyCodeMapping.h"
#include "platform/x11/X11Connection.h"

#include <initializer_list>

namespace {

constexpr quint32 kAltL = 0xffe9, kAltR = 0xffea;
constexpr quint32 kSuperL = 0xffeb, kSuperR = 0xffec;
constexpr quint32 kNumLock = 0xff7f;


} // namespace

std::optional<X11HotKeyKeymap> X11HotKeyKeymap::read(xcb_connection_t* c)
{
    if (!c || xcb_connection_has_error(c))
        return std::nullopt;
    const xcb_setup_t* setup = xcb_get_setup(c);
    // Both ends count: keycodes 8 to 255 make 248, which fits the one-byte count of the request.
    const auto count = quint8(setup->max_keycode - setup->min_keycode + 1);
    // Both requests go out before either reply is waited for, so the two cost about one round
    // trip.
    auto keyboardCookie = xcb_get_keyboard_mapping(c, setup->min_keycode, count);
    auto modifierCookie = xcb_get_modifier_mapping(c);
    auto keyboard = X11::reply(xcb_get_keyboard_mapping_reply(c, keyboardCookie, nullptr));
    auto modifiers = X11::reply(xcb_get_modifier_mapping_reply(c, modifierCookie, nullptr));
    if (!keyboard || !modifiers)
        return std::nullopt;

    X11HotKeyKeymap map;
    map.minKeycode_ = setup->min_keycode;
    map.keysymsPerKeycode_ = keyboard->keysyms_per_keycode;
    // The pointer leads into the reply, so the table is copied to outlive it. It holds one row of
    // keysymsPerKeycode_ entries per keycode, starting at minKeycode_.
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(keyboard.get());
    map.keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(keyboard.get()));
    map.keycodesPerModifier_ = modifiers->keycodes_per_modifier;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
    map.modifierKeycodes_.assign(codes, codes + xcb_get_modifier_mapping_keycodes_length(modifiers.get()));
    return map;
}

bool X11HotKeyKeymap::carries(xcb_keycode_t keycode, quint32 keysym) const
{
    // With minKeycode_ 8 and 7 keysyms per keycode, keycode 10 has entries 14 to 20. A keycode
    // below the minimum gives a negative base and is turned away before any indexing.
    const int base = (keycode - minKeycode_) * keysymsPerKeycode_;
    if (keycode < minKeycode_ || base + keysymsPerKeycode_ > int(keysyms_.size()))
        return false;
    for (int level = 0; level < keysymsPerKeycode_; ++level) {
        if (keysyms_[size_t(base + level)] == keysym)
            return true;
    }
    return false;
}

std::optional<xcb_keycode_t> X11HotKeyKeymap::keycodeFor(quint32 keysym) const
{
    // An empty table has no row width, and the division below needs one.
    if (keysymsPerKeycode_ == 0)
        return std::nullopt;
    const int codes = int(keysyms_.size()) / keysymsPerKeycode_;
    // Unshifted first, then the shifted level of the first group (keypad digits
    // sit there, above KP_Home and friends).
    for (int level = 0; level < std::min(2, keysymsPerKeycode_); ++level) {
        // The level is the outer loop, so an unshifted match on a high keycode beats a shifted one
        // on a low keycode. Within a level the lowest keycode wins.
        for (int i = 0; i < codes; ++i) {
            if (keysyms_[size_t(i * keysymsPerKeycode_ + level)] == keysym)
                return xcb_keycode_t(minKeycode_ + i);
        }
    }
    return std::nullopt;
}

std::optional<quint32> X11HotKeyKeymap::levelZeroKeysym(xcb_keycode_t keycode) const
{
    const int base = (keycode - minKeycode_) * keysymsPerKeycode_;
    if (keycode < minKeycode_ || keysymsPerKeycode_ == 0 || base >= int(keysyms_.size()))
        return std::nullopt;
    // Only the row's first entry is read; zero there means the key has no symbol, and becomes
    // nothing.
    const quint32 keysym = keysyms_[size_t(base)];
    return keysym ? std::optional<quint32>(keysym) : std::nullopt;
}

X11ModifierMasks X11HotKeyKeymap::modifierMasks() const
{
    X11ModifierMasks masks;
    // Gives the bit of the first modifier, from Mod1 up, that has a key carrying one of the
    // keysyms. Row 3 is Mod1, so Alt there gives 1 << 3 = 0x08. Zero means no modifier has such a
    // key.
    const auto maskOf = [this](std::initializer_list<quint32> keysyms) -> quint16 {
        // Mod1 … Mod5 only: Shift, Lock and Control have fixed meanings.
        for (int modifier = 3; modifier < 8; ++modifier) {
            for (int k = 0; k < keycodesPerModifier_; ++k) {
                const xcb_keycode_t code = modifierKeycodes_[size_t(modifier * keycodesPerModifier_ + k)];
                // Rows have a fixed width, and zero fills the slots without a key.
                if (!code)
                    continue;
                for (quint32 keysym : keysyms) {
                    if (carries(code, keysym))
                        return quint16(1u << modifier);
                }
            }
        }
        return 0;
    };
    masks.alt = maskOf({kAltL, kAltR});
    masks.super = maskOf({kSuperL, kSuperR});
    masks.numLock = maskOf({kNumLock});
    return masks;
}

quint16 X11HotKeyKeymap::modifierBitsOf(xcb_keycode_t keycode) const
{
    quint16 bits = 0;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int k = 0; k < keycodesPerModifier_; ++k) {
            // Keycode 0 would match the unused slots and collect bits no key sets, so it gives 0.
            if (keycode && modifierKeycodes_[size_t(modifier * keycodesPerModifier_ + k)] == keycode)
                bits |= quint16(1u << modifier);
        }
    }
    return bits;
}

std::optional<quint16> x11ModifierMask(quint32 carbonModifiers, const X11ModifierMasks& masks)
{
    constexpr quint32 known = KeyCodeMapping::commandMask | KeyCodeMapping::shiftMask
                              | KeyCodeMapping::optionMask | KeyCodeMapping::controlMask;
    // An unknown bit fails the whole conversion; dropping it would yield a different combination
    // from the one asked for.
    if (carbonModifiers & ~known)
        return std::nullopt;
    quint16 mask = 0;
    if (carbonModifiers & KeyCodeMapping::commandMask)
        mask |= XCB_MOD_MASK_CONTROL;
    if (carbonModifiers & KeyCodeMapping::shiftMask)
        mask |= XCB_MOD_MASK_SHIFT;
    if (carbonModifiers & KeyCodeMapping::optionMask) {
        // Without this check Alt+K would turn into a bare K.
        if (!masks.alt)
            return std::nullopt;
        mask |= masks.alt;
    }
    if (carbonModifiers & KeyCodeMapping::controlMask) {
        if (!masks.super)
            return std::nullopt;
        mask |= masks.super;
    }
    return mask;
}

quint32 x11StoredModifiers(quint16 state, const X11ModifierMasks& masks)
{
    // With alt 0x08 and super 0x40, state 0x14 (Control and Mod2) gives commandMask alone.
    quint32 stored = 0;
    if (state & XCB_MOD_MASK_CONTROL)
        stored |= KeyCodeMapping::commandMask;
    if (state & XCB_MOD_MASK_SHIFT)
        stored |= KeyCodeMapping::shiftMask;
    if (masks.alt && (state & masks.alt))
        stored |= KeyCodeMapping::optionMask;
    if (masks.super && (state & masks.super))
        stored |= KeyCodeMapping::controlMask;
    return stored;
}

std::vector<quint16> x11LockVariants(quint16 mask, quint16 numLockMask)
{
    // A key grab matches the modifier state exactly, so each lock state needs its own grab. Mask
    // 0x0c with Num Lock on 0x10 gives 0x0c, 0x0e, 0x1c and 0x1e.
    std::vector<quint16> variants{mask, quint16(mask | XCB_MOD_MASK_LOCK)};
    if (numLockMask) {
        variants.push_back(quint16(mask | numLockMask));
        variants.push_back(quint16(mask | numLockMask | XCB_MOD_MASK_LOCK));
    }
    return variants;
}

std::optional<int> x11MacKeyCodeForKeycode(quint32 keycode)
{
    // The range check comes before the cast to 8 bits, where 256 would wrap to 0.
    if (keycode == 0 || keycode > 255)
        return std::nullopt;
    const std::optional<X11HotKeyKeymap> map = X11HotKeyKeymap::read(X11::connection());
    if (!map)
        return std::nullopt;
    const std::optional<quint32> keysym = map->levelZeroKeysym(xcb_keycode_t(keycode));
    return keysym ? KeyCodeMapping::macKeyCodeForKeysym(*keysym) : std::nullopt;
}
