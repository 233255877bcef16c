#pragma once

#include "platform/KeyCodeMapping.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <Qt>

#include <expected>

// One stored key combination: the US-layout virtual key code and the Carbon
// modifier mask (command 256, shift 512, option 2048, control 4096). The X11
// layer translates both; they stay in this form so stored values keep working.
struct KeyCombo {
    static constexpr int cmdKey = int(KeyCodeMapping::commandMask);
    static constexpr int shiftKey = int(KeyCodeMapping::shiftMask);
    static constexpr int optionKey = int(KeyCodeMapping::optionMask);
    static constexpr int controlKey = int(KeyCodeMapping::controlMask);

    int keyCode = 0;
    int modifiers = 0;

    friend bool operator==(const KeyCombo&, const KeyCombo&) = default;

    // One text per modifier (Super, Alt, Shift, Ctrl in that order), then the key.
    QStringList displayString() const;
    // The key's own name, or "Key(N)" for a code without one.
    static QString keyName(int keyCode);
    static bool hasKeyName(int keyCode);

    // The combination of a key with Qt's modifiers: Ctrl → command, Meta (Super)
    // → control, Alt → option, Shift → shift; keypad and other flags dropped.
    static KeyCombo carbonModifiers(int keyCode, Qt::KeyboardModifiers flags);

    // {"keyCode": …, "modifiers": …}, in that order.
    QByteArray toJson() const;
    QJsonObject toJsonObject() const;
    // Both keys must be present and whole numbers; otherwise a message for the user.
    static std::expected<KeyCombo, QString> fromJson(const QByteArray& json);
    static std::expected<KeyCombo, QString> fromJsonObject(const QJsonObject& object);
};

inline size_t qHash(const KeyCombo& combo, size_t seed = 0)
{
    return qHashMulti(seed, combo.keyCode, combo.modifiers);
}
