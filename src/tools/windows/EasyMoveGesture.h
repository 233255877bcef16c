#pragma once

#include "tools/windows/EasyMoveModifierPreset.h"
#include "tools/windows/WindowGeometry.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

// Pure rules of the easy move and resize: which press starts what, which edges
// a resize takes and where a moved window may go. Modifiers are in the stored
// form (SyntheticInput's commandKey, shiftKey, optionKey, controlKey).

enum class EasyWindowGestureMode { move, resize };

namespace EasyMoveGesture {

// The modifiers a preset asks for, without Shift.
int baseModifiers(EasyMoveModifierPreset preset);

// Left press with exactly the base modifiers moves, with Shift added resizes;
// a right press with exactly the base modifiers resizes. Anything else, the
// right button with Shift included, starts nothing. Other bits than the four
// modifiers (lock keys) are ignored.
std::optional<EasyWindowGestureMode> modeFor(EasyMoveModifierPreset preset, bool rightButton, int modifiers);

// The edges a resize grabbed at pointer takes, by the ninth of the window the
// pointer is in; the middle ninth takes the bottom-right corner.
EasyResizeEdges edgesFor(const QPointF& pointer, const QRectF& frame);

// The top-left corner of a moved window: the initial one plus delta, rounded
// half away from zero, kept below the top of the visible frame unless another
// screen lies just above this one under the window's new span.
QPointF movedOrigin(const QRectF& initial, const QPointF& delta, const QRectF& screenFrame,
                    const QRectF& visibleFrame, const QList<QRectF>& screens);

} // namespace EasyMoveGesture
