/*
 * Finds a key press's stored code from its native scan code under X11, falling back on Qt's key
 * value when that gives no code.
 */
#include "services/hotkeys/KeyEventCode.h"

#include "platform/KeyCodeMapping.h"
#include "platform/x11/X11HotKeyKeymap.h"

#include <QGuiApplication>
#include <QKeyEvent>

std::optional<int> macKeyCode(const QKeyEvent& event)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb") && event.nativeScanCode() != 0) {
        if (const std::optional<int> code = x11MacKeyCodeForKeycode(event.nativeScanCode()))
            return code;
    }
    return KeyCodeMapping::macKeyCodeForQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}
