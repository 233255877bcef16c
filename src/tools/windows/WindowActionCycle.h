#pragma once

#include "tools/windows/ManagedWindow.h"
#include "tools/windows/WindowAction.h"

#include <optional>

// The last fraction placement, which decides whether the next press of the
// same half or corner on the same window moves on to the next fraction.
struct WindowActionCycle {
    ManagedWindow window;
    WindowAction action = WindowAction::leftHalf;
    int fractionIndex = 0;
    // Seconds of the manager's clock.
    double date = 0;

    // A repeat counts only while less than this has passed.
    static constexpr double cycleWindow = 5.0;

    friend bool operator==(const WindowActionCycle&, const WindowActionCycle&) = default;

    // The index a press continues with, or nothing for a fresh press (the
    // window's alignment alone decides then).
    static std::optional<int> cycleIndex(const std::optional<WindowActionCycle>& last, const ManagedWindow& window,
                                         WindowAction action, double now);
    // What to keep after a placement: nothing when the target has no fraction.
    static std::optional<WindowActionCycle> after(const WindowActionTarget& target, const ManagedWindow& window,
                                                  WindowAction action, double now);
};
