/*
 * Turns a key combination into display texts and JSON, and reads it back. Names come from one
 * table searched by code; a code missing from it is still a usable value and is shown by its
 * number. Reading from bytes parses the document and hands its object to the object form, so both
 * share the same number checks and the same localized message on failure.
 */
#include "services/hotkeys/KeyCombo.h"

#include "services/localization/LocalizationCenter.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The codes have gaps, 10 and 52 among them, so a lookup compares keyCode and must not use it as
// an index.
struct KeyName {
    int keyCode;
    const char16_t* name;
};

// Key caps of the US layout under Linux names.
constexpr std::array<KeyName, 81> kKeyNames{{
    {0, u"A"}, {1, u"S"}, {2, u"D"}, {3, u"F"}, {4, u"H"}, {5, u"G"}, {6, u"Z"}, {7, u"X"},
    {8, u"C"}, {9, u"V"}, {11, u"B"}, {12, u"Q"}, {13, u"W"}, {14, u"E"}, {15, u"R"},
    {16, u"Y"}, {17, u"T"}, {18, u"1"}, {19, u"2"}, {20, u"3"}, {21, u"4"}, {22, u"6"},
    {23, u"5"}, {24, u"="}, {25, u"9"}, {26, u"7"}, {27, u"-"}, {28, u"8"}, {29, u"0"},
    {30, u"]"}, {31, u"O"}, {32, u"U"}, {33, u"["}, {34, u"I"}, {35, u"P"}, {36, u"Enter"},
    {37, u"L"}, {38, u"J"}, {39, u"'"}, {40, u"K"}, {41, u";"}, {42, u"\\"}, {43, u","},
    {44, u"/"}, {45, u"N"}, {46, u"M"}, {47, u"."}, {48, u"Tab"}, {49, u"Space"}, {50, u"`"},
    {51, u"Backspace"}, {53, u"Esc"}, {64, u"F17"}, {76, u"Keypad Enter"}, {79, u"F18"},
    {80, u"F19"}, {96, u"F5"}, {97, u"F6"}, {98, u"F7"}, {99, u"F3"}, {100, u"F8"},
    {101, u"F9"}, {103, u"F11"}, {105, u"F13"}, {106, u"F16"}, {107, u"F14"}, {109, u"F10"},
    {111, u"F12"}, {113, u"F15"}, {115, u"Home"}, {116, u"Page Up"}, {117, u"Delete"},
    {118, u"F4"}, {119, u"End"}, {120, u"F2"}, {121, u"Page Down"}, {122, u"F1"},
    {123, u"←"}, {124, u"→"}, {125, u"↓"}, {126, u"↑"},
}};

QString invalidCombination()
{
    return localized(QStringLiteral("Stored shortcut is not a valid key combination."));
}

// A missing or non-numeric value fails isDouble(). For numbers, 49 passes, 49.5 fails the trunc
// test and 3000000000 fails the range test, which has to come before the cast because converting
// an out-of-range double to int is undefined. Negative whole numbers pass.
std::optional<int> wholeNumber(const QJsonObject& object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || std::trunc(number) != number || std::abs(number) > 2147483647.0)
        return std::nullopt;
    return int(number);
}

} // namespace

QString KeyCombo::keyName(int keyCode)
{
    for (const KeyName& k : kKeyNames) {
        if (k.keyCode == keyCode)
            return QString::fromUtf16(k.name);
    }
    // For example, code 10 gives "Key(10)".
    return QStringLiteral("Key(%1)").arg(keyCode);
}

bool KeyCombo::hasKeyName(int keyCode)
{
    return std::ranges::any_of(kKeyNames, [keyCode](const KeyName& k) { return k.keyCode == keyCode; });
}

// Bits outside the four masks are ignored. Modifiers 768 (256 + 512) with code 0 give Shift, Ctrl,
// A.
QStringList KeyCombo::displayString() const
{
    QStringList caps;
    if (modifiers & controlKey)
        caps << QStringLiteral("Super");
    if (modifiers & optionKey)
        caps << QStringLiteral("Alt");
    if (modifiers & shiftKey)
        caps << QStringLiteral("Shift");
    if (modifiers & cmdKey)
        caps << QStringLiteral("Ctrl");
    caps << keyName(keyCode);
    return caps;
}

// Ctrl and Shift on a keypad key give 256 + 512 = 768; the keypad flag adds nothing.
KeyCombo KeyCombo::carbonModifiers(int keyCode, Qt::KeyboardModifiers flags)
{
    int mask = 0;
    if (flags & Qt::ControlModifier)
        mask |= cmdKey;
    if (flags & Qt::AltModifier)
        mask |= optionKey;
    if (flags & Qt::MetaModifier)
        mask |= controlKey;
    if (flags & Qt::ShiftModifier)
        mask |= shiftKey;
    return KeyCombo{keyCode, mask};
}

QJsonObject KeyCombo::toJsonObject() const
{
    return QJsonObject{{QLatin1String("keyCode"), keyCode}, {QLatin1String("modifiers"), modifiers}};
}

QByteArray KeyCombo::toJson() const
{
    // QJsonObject sorts its keys; these two happen to sort in the stored order.
    return QJsonDocument(toJsonObject()).toJson(QJsonDocument::Compact);
}

// Checks only that both are whole numbers in range. Unknown codes and modifier bits are kept, and
// a negative value passes here but is refused when it is registered as a hot key.
std::expected<KeyCombo, QString> KeyCombo::fromJsonObject(const QJsonObject& object)
{
    const std::optional<int> keyCode = wholeNumber(object, QLatin1String("keyCode"));
    const std::optional<int> modifiers = wholeNumber(object, QLatin1String("modifiers"));
    if (!keyCode || !modifiers)
        return std::unexpected(invalidCombination());
    return KeyCombo{*keyCode, *modifiers};
}

std::expected<KeyCombo, QString> KeyCombo::fromJson(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // An array parses without an error, so the isObject() test is needed as well. Empty input is a
    // parse error.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::unexpected(invalidCombination());
    return fromJsonObject(document.object());
}
