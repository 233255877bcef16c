#pragma once

#include <optional>

class QEvent;

// Whether Alt is held once a key event has been handled; none for any other
// event. Alt's own press and release carry the state from before them, so
// they are read by their type.
std::optional<bool> altHeldAfter(const QEvent& event);
