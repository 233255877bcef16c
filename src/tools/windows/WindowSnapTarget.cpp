/*
 * Turns a pointer position into a snap action and its landing frame: it finds the pointer's
 * screen, matches the pointer to a zone there, then works out the action's frame within the
 * screen's visible area.
 */
#include "tools/windows/WindowSnapTarget.h"

#include "platform/x11/X11WindowAccess.h"
#include "tools/windows/ScreenGeometryCache.h"
#include "tools/windows/WindowGeometry.h"

std::optional<WindowSnapTarget> snapTargetAt(const QPointF& pointer, const QList<X11ScreenArea>& screens)
{
    const std::optional<ScreenPointContext> context = screenContext(pointer, screens);
    if (!context)
        return std::nullopt;
    const std::optional<WindowAction> action =
        snapAction(context->screenFrames, pointer, context->frame, context->visibleFrame,
                   WindowSnapTarget::edgeThreshold, WindowSnapTarget::cornerSize);
    if (!action)
        return std::nullopt;
    const QRectF visible = context->visibleFrame;
    const auto target = WindowActions::targetFrame(*action, {visible}, 0, visible);
    // An action without a target frame takes the whole visible area.
    return WindowSnapTarget{*action, target ? target->frame : visible};
}
