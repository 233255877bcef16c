#pragma once

#include <QtGlobal>

#include <optional>

// Stored shortcuts use the US-layout virtual key codes of the other desktop
// family; X11 speaks keysyms. This is the one table between the two.
namespace KeyCodeMapping {

// The stored modifier bits (Carbon masks).
inline constexpr quint32 commandMask = 256;
inline constexpr quint32 shiftMask = 512;
inline constexpr quint32 optionMask = 2048;
inline constexpr quint32 controlMask = 4096;

// The unshifted keysym of a key code, or nothing for a code without one.
std::optional<quint32> keysymForMacKeyCode(int keyCode);

// The key code of a keysym; also takes the keypad's Num Lock-off keysyms
// (KP_Home …) and ISO_Left_Tab, which sit on the same keys.
std::optional<int> macKeyCodeForKeysym(quint32 keysym);

// The key code of a Qt::Key, for platforms without X keycodes. Shifted US
// symbols ('!', '{' …) map to their keys; keypad says the key came from the
// numeric pad.
std::optional<int> macKeyCodeForQtKey(int qtKey, bool keypad);

} // namespace KeyCodeMapping
