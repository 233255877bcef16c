#pragma once

#include "services/hotkeys/HotKeyDesktop.h"
#include "support/TempHome.h"

#include <QProcess>
#include <QString>

// Helpers of the quick utilities' desktop tests.

// The X clipboard as another program reads it, with xclip run to its end while
// this process keeps serving its own selection.
inline QString clipboardText()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    if (!waitUntil([&] { return xclip.state() == QProcess::NotRunning; }, 10000)) {
        xclip.kill();
        return {};
    }
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

// True when another client cannot grab the key with Alt+Shift: someone holds it.
inline bool altShiftHeld(char key)
{
    OtherXClient other;
    const X11HotKeyKeymap keymap = other.keymap();
    const auto keycode = keymap.keycodeFor(key);
    return keycode && !other.grab(*keycode, quint16(keymap.modifierMasks().alt | XCB_MOD_MASK_SHIFT));
}
