/*
 * Reads the state of Alt from a single key event, remembering nothing between calls.
 */
#include "ui/controls/AltKeyState.h"

#include <QKeyEvent>

std::optional<bool> altHeldAfter(const QEvent& event)
{
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease)
        return std::nullopt;
    const auto& key = static_cast<const QKeyEvent&>(event);
    if (key.key() == Qt::Key_Alt)
        return event.type() == QEvent::KeyPress;
    // Another key's event also reveals an Alt press or release that went unseen.
    return key.modifiers().testFlag(Qt::AltModifier);
}
