/*
 * Translates between stored key codes and X keysyms by linear search of small constant tables,
 * returning nothing when no entry matches. A Qt key is first turned into a keysym and then looked
 * up like one that came from X, so both routes end in the same tables. The aliases are consulted
 * only on the way from keysym to key code, so several keysyms may share a key while a key code
 * gives back a single keysym.
 */
#include "platform/KeyCodeMapping.h"

#include <Qt>

#include <array>
#include <span>
#include <utility>

namespace KeyCodeMapping {
namespace {

// Keysyms of printable ASCII characters equal their character codes, which is why the tables can
// hold literals such as 'a' beside hexadecimal values.
struct Entry {
    int keyCode;
    quint32 keysym;
};

// keysym values from X11/keysymdef.h
constexpr std::array kTable{
    Entry{0, 'a'}, Entry{1, 's'}, Entry{2, 'd'}, Entry{3, 'f'}, Entry{4, 'h'}, Entry{5, 'g'},
    Entry{6, 'z'}, Entry{7, 'x'}, Entry{8, 'c'}, Entry{9, 'v'}, Entry{11, 'b'}, Entry{12, 'q'},
    Entry{13, 'w'}, Entry{14, 'e'}, Entry{15, 'r'}, Entry{16, 'y'}, Entry{17, 't'},
    Entry{18, '1'}, Entry{19, '2'}, Entry{20, '3'}, Entry{21, '4'}, Entry{22, '6'},
    Entry{23, '5'}, Entry{24, '='}, Entry{25, '9'}, Entry{26, '7'}, Entry{27, '-'},
    Entry{28, '8'}, Entry{29, '0'}, Entry{30, ']'}, Entry{31, 'o'}, Entry{32, 'u'},
    Entry{33, '['}, Entry{34, 'i'}, Entry{35, 'p'}, Entry{36, 0xff0d}, Entry{37, 'l'},
    Entry{38, 'j'}, Entry{39, '\''}, Entry{40, 'k'}, Entry{41, ';'}, Entry{42, '\\'},
    Entry{43, ','}, Entry{44, '/'}, Entry{45, 'n'}, Entry{46, 'm'}, Entry{47, '.'},
    Entry{48, 0xff09}, Entry{49, ' '}, Entry{50, '`'}, Entry{51, 0xff08}, Entry{53, 0xff1b},
    // keypad
    Entry{65, 0xffae}, Entry{67, 0xffaa}, Entry{69, 0xffab}, Entry{75, 0xffaf},
    Entry{76, 0xff8d}, Entry{78, 0xffad}, Entry{81, 0xffbd}, Entry{82, 0xffb0},
    Entry{83, 0xffb1}, Entry{84, 0xffb2}, Entry{85, 0xffb3}, Entry{86, 0xffb4},
    Entry{87, 0xffb5}, Entry{88, 0xffb6}, Entry{89, 0xffb7}, Entry{91, 0xffb8},
    Entry{92, 0xffb9},
    // function keys F1 … F19
    Entry{122, 0xffbe}, Entry{120, 0xffbf}, Entry{99, 0xffc0}, Entry{118, 0xffc1},
    Entry{96, 0xffc2}, Entry{97, 0xffc3}, Entry{98, 0xffc4}, Entry{100, 0xffc5},
    Entry{101, 0xffc6}, Entry{109, 0xffc7}, Entry{103, 0xffc8}, Entry{111, 0xffc9},
    Entry{105, 0xffca}, Entry{107, 0xffcb}, Entry{113, 0xffcc}, Entry{106, 0xffcd},
    Entry{64, 0xffce}, Entry{79, 0xffcf}, Entry{80, 0xffd0},
    // navigation
    Entry{115, 0xff50}, Entry{116, 0xff55}, Entry{117, 0xffff}, Entry{119, 0xff57},
    Entry{121, 0xff56}, Entry{123, 0xff51}, Entry{124, 0xff53}, Entry{125, 0xff54},
    Entry{126, 0xff52},
};

// Keysyms that only ever lead to a key code: the keypad without Num Lock, and
// Shift+Tab as X reports it.
constexpr std::array kAliases{
    Entry{82, 0xff9e}, Entry{83, 0xff9c}, Entry{84, 0xff99}, Entry{85, 0xff9b},
    Entry{86, 0xff96}, Entry{87, 0xff9d}, Entry{88, 0xff98}, Entry{89, 0xff95},
    Entry{91, 0xff97}, Entry{92, 0xff9a}, Entry{65, 0xff9f}, Entry{48, 0xfe20},
};

// Shifted US symbols and the keys they are typed on.
constexpr std::array<std::pair<char, char>, 21> kShifted{{
    {'!', '1'}, {'@', '2'}, {'#', '3'}, {'$', '4'}, {'%', '5'}, {'^', '6'}, {'&', '7'},
    {'*', '8'}, {'(', '9'}, {')', '0'}, {'_', '-'}, {'+', '='}, {'{', '['}, {'}', ']'},
    {'|', '\\'}, {':', ';'}, {'"', '\''}, {'<', ','}, {'>', '.'}, {'?', '/'}, {'~', '`'},
}};

std::optional<quint32> keysymForQtKey(int key, bool keypad)
{
    if (keypad) {
        // The digits are consecutive in both Qt and X: keypad 5 gives 0xffb0 + 5 = 0xffb5, key
        // code 87, while 5 on the main row stays '5', key code 23.
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 0xffb0 + quint32(key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk: return 0xffaa;
        case Qt::Key_Plus: return 0xffab;
        case Qt::Key_Minus: return 0xffad;
        case Qt::Key_Period: return 0xffae;
        case Qt::Key_Slash: return 0xffaf;
        case Qt::Key_Equal: return 0xffbd;
        case Qt::Key_Enter: return 0xff8d;
        // Keypad keys not listed here, such as Home, go on to the general cases below; Home
        // becomes 0xff50, the navigation key's keysym.
        default: break;
        }
    }
    // F5 gives 0xffbe + 4 = 0xffc2; F20 and above fail the range test further down.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F19)
        return 0xffbe + quint32(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return: return 0xff0d;
    case Qt::Key_Enter: return 0xff8d;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0xff09;
    case Qt::Key_Backspace: return 0xff08;
    case Qt::Key_Escape: return 0xff1b;
    case Qt::Key_Delete: return 0xffff;
    case Qt::Key_Home: return 0xff50;
    case Qt::Key_End: return 0xff57;
    case Qt::Key_PageUp: return 0xff55;
    case Qt::Key_PageDown: return 0xff56;
    case Qt::Key_Left: return 0xff51;
    case Qt::Key_Up: return 0xff52;
    case Qt::Key_Right: return 0xff53;
    case Qt::Key_Down: return 0xff54;
    default: break;
    }
    // Qt codes in this range are the ASCII characters themselves, so the narrowing to char below
    // loses nothing.
    if (key < 0x20 || key > 0x7e)
        return std::nullopt;
    char c = char(key);
    // No base character is itself a shifted one in the table, so the loop may run on after a
    // match: '{' becomes '[' and stays so.
    for (const auto& [shifted, base] : kShifted) {
        if (c == shifted)
            c = base;
    }
    // Qt reports letters in upper case; their keysyms are the lower-case ones.
    if (c >= 'A' && c <= 'Z')
        c = char(c - 'A' + 'a');
    return quint32(static_cast<unsigned char>(c));
}

} // namespace

std::optional<quint32> keysymForMacKeyCode(int keyCode)
{
    for (const Entry& e : kTable) {
        if (e.keyCode == keyCode)
            return e.keysym;
    }
    return std::nullopt;
}

// Key code 0 is a real result (the letter a), so callers must test whether the optional holds a
// value, not whether the code is nonzero.
std::optional<int> macKeyCodeForKeysym(quint32 keysym)
{
    // X reports Shift+letter as the capital's keysym on some paths.
    if (keysym >= 'A' && keysym <= 'Z')
        keysym += 'a' - 'A';
    // Keysym 0xff9e is not in kTable and is found in kAliases as 82, yet 82 reads back as 0xffb0.
    for (const auto& table : {std::span<const Entry>(kTable), std::span<const Entry>(kAliases)}) {
        for (const Entry& e : table) {
            if (e.keysym == keysym)
                return e.keyCode;
        }
    }
    return std::nullopt;
}

std::optional<int> macKeyCodeForQtKey(int qtKey, bool keypad)
{
    // For example, '?' off the keypad becomes '/', 0x2f, and then key code 44.
    const std::optional<quint32> keysym = keysymForQtKey(qtKey, keypad);
    return keysym ? macKeyCodeForKeysym(*keysym) : std::nullopt;
}

} // namespace KeyCodeMapping
