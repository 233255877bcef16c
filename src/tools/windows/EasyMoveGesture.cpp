/*
 * Turns a press, its modifiers and pointer positions into a gesture mode, the edges a resize takes
 * and the origin of a dragged window. The functions keep no state and touch no window; each result
 * follows from the arguments alone.
 */
#include "tools/windows/EasyMoveGesture.h"

#include "platform/SyntheticInput.h"

#include <algorithm>
#include <cmath>

namespace EasyMoveGesture {

namespace {
constexpr int fourModifiers = SyntheticInput::shiftKey | SyntheticInput::controlKey | SyntheticInput::optionKey
                              | SyntheticInput::commandKey;
} // namespace

int baseModifiers(EasyMoveModifierPreset preset)
{
    switch (preset) {
    case EasyMoveModifierPreset::controlOption: return SyntheticInput::controlKey | SyntheticInput::optionKey;
    case EasyMoveModifierPreset::controlCommand: return SyntheticInput::controlKey | SyntheticInput::commandKey;
    case EasyMoveModifierPreset::optionCommand: return SyntheticInput::optionKey | SyntheticInput::commandKey;
    }
    // Reached only by a value outside the enumeration, which then counts as controlOption.
    return SyntheticInput::controlKey | SyntheticInput::optionKey;
}

std::optional<EasyWindowGestureMode> modeFor(EasyMoveModifierPreset preset, bool rightButton, int modifiers)
{
    const int held = modifiers & fourModifiers;
    const int base = baseModifiers(preset);
    if (rightButton)
        return held == base ? std::optional(EasyWindowGestureMode::resize) : std::nullopt;
    if (held == base)
        return EasyWindowGestureMode::move;
    if (held == (base | SyntheticInput::shiftKey))
        return EasyWindowGestureMode::resize;
    return std::nullopt;
}

EasyResizeEdges edgesFor(const QPointF& pointer, const QRectF& frame)
{
    // The divisor is at least 1, so an empty frame causes no division by zero. A pointer outside
    // the frame falls into the outer column or row.
    const double rx = (pointer.x() - frame.left()) / std::max(frame.width(), 1.0);
    const double ry = (pointer.y() - frame.top()) / std::max(frame.height(), 1.0);
    constexpr double third = 1.0 / 3, twoThirds = 2.0 / 3;
    const int column = rx < third ? 0 : (rx <= twoThirds ? 1 : 2);
    const int row = ry < third ? 0 : (ry <= twoThirds ? 1 : 2);
    constexpr int l = int(EasyResizeEdge::left), r = int(EasyResizeEdge::right), t = int(EasyResizeEdge::top),
                  b = int(EasyResizeEdge::bottom);
    // Rows run from top to bottom, columns from left to right. In a 300 by 300 frame at (100,
    // 100), the pointer (130, 390) gives rx 0.1 and ry 0.97, so row 2, column 0: left and bottom.
    constexpr int table[3][3] = {{l | t, t, r | t}, {l, r | b, r}, {l | b, b, r | b}};
    return {table[row][column]};
}

QPointF movedOrigin(const QRectF& initial, const QPointF& delta, const QRectF& screenFrame,
                    const QRectF& visibleFrame, const QList<QRectF>& screens)
{
    const double x = std::round(initial.x() + delta.x());
    double y = std::round(initial.y() + delta.y());
    // Only the top is limited. With the screen's top at 0 and the visible top at 24, a y of -30
    // becomes 24, unless another screen ends within 4 of 0 and overlaps the window's new
    // horizontal span.
    const bool screenAbove = std::any_of(screens.begin(), screens.end(), [&](const QRectF& other) {
        return other != screenFrame && std::abs(other.bottom() - screenFrame.top()) <= 4 && other.right() > x
               && other.left() < x + initial.width();
    });
    if (!screenAbove)
        y = std::max(y, visibleFrame.top());
    return {x, y};
}

} // namespace EasyMoveGesture
