/*
 * Carries a fraction placement over to the next press: after() keeps the placement just made, and
 * cycleIndex() reads it to pick the following fraction.
 */
#include "tools/windows/WindowActionCycle.h"

std::optional<int> WindowActionCycle::cycleIndex(const std::optional<WindowActionCycle>& last, const ManagedWindow& window,
                                                 WindowAction action, double now)
{
    if (!WindowActions::isFractional(action) || !last)
        return std::nullopt;
    if (!(last->window == window) || last->action != action || now - last->date >= cycleWindow)
        return std::nullopt;
    const int count = int(WindowActions::cycleFractions().size());
    // Wraps around the five fractions: index 1 goes on to 2, and index 4 to (4 + 1) % 5 = 0.
    return (last->fractionIndex + 1) % count;
}

std::optional<WindowActionCycle> WindowActionCycle::after(const WindowActionTarget& target, const ManagedWindow& window,
                                                          WindowAction action, double now)
{
    if (target.resetsCycle)
        return std::nullopt;
    return WindowActionCycle{window, action, target.fractionIndex, now};
}
