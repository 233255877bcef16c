/*
 * Turns a selection into the fixed geometry for a session's frames, and folds each frame's stitch
 * outcome into the auto-scroll state. Neither function keeps anything between calls: afterOutcome
 * works on a copy, so the caller must store what it returns for the counters to carry over to the
 * next frame.
 */
#include "screenshot/capture/ScrollingSessionRules.h"

#include "screenshot/capture/ScrollingAutoScroll.h"

#include <algorithm>
#include <cmath>

namespace ScrollingSessionRules {

std::optional<FramePlan> framePlan(const QRectF& sourceRect, const QSizeF& displaySize, double displayScale)
{
    const QRectF area = sourceRect.normalized().intersected(QRectF(QPointF(0, 0), displaySize));
    if (area.isEmpty() || area.width() < minimumAreaWidth || area.height() < minimumAreaHeight)
        return std::nullopt;
    // A display scale of zero or less is replaced by 2. The limit looks at the width alone and the
    // height follows the same factor: 2000 × 1000 at scale 2 would be 4000 wide, so the scale
    // drops to 1.1 and the frame is 2200 × 1100.
    double scale = displayScale > 0 ? displayScale : 2.0;
    if (scale * area.width() > maximumFrameWidth)
        scale = maximumFrameWidth / area.width();
    // std::lround rounds halves away from zero.
    const QSize pixels(int(std::max(32L, std::lround(scale * area.width()))),
                       int(std::max(48L, std::lround(scale * area.height()))));
    return FramePlan{area, scale, pixels};
}

AutoScrollState afterOutcome(AutoScrollState state, const ScrollingStitchOutcome& outcome)
{
    using Kind = ScrollingStitchOutcome::Kind;
    using StatusKind = AutoScrollState::StatusKind;
    switch (outcome.kind) {
    case Kind::started:
        state.statusKind = StatusKind::ready;
        break;
    case Kind::appended:
        // Only the unchanged count restarts here. Unmatched frames keep adding up across appended
        // ones, so miss, append, miss counts as two.
        state.consecutiveAutoUnchanged = 0;
        state.statusKind = state.isAutoScrolling ? StatusKind::autoScrolling : StatusKind::capturing;
        break;
    case Kind::maxHeightReached:
        state.isAutoScrolling = false;
        state.consecutiveAutoUnchanged = 0;
        state.autoScrollStepScale = 1.0;
        state.statusKind = StatusKind::maxHeightReached;
        break;
    case Kind::noMatch:
        ++state.consecutiveAutoTooFast;
        if (state.isAutoScrolling) {
            state.autoScrollStepScale = ScrollingAutoScroll::reducedStepScale(state.autoScrollStepScale);
            if (state.consecutiveAutoTooFast >= autoStopCount) {
                state.isAutoScrolling = false;
                state.consecutiveAutoUnchanged = 0;
                state.consecutiveAutoTooFast = 0;
                state.autoScrollStepScale = 1.0;
            }
        }
        state.statusKind = StatusKind::tooFast;
        break;
    case Kind::unchanged:
        // While the user scrolls by hand, a still page is no sign of the bottom, so the state
        // stays as it was.
        if (!state.isAutoScrolling)
            break;
        if (++state.consecutiveAutoUnchanged >= autoStopCount) {
            state.isAutoScrolling = false;
            state.consecutiveAutoUnchanged = 0;
            state.autoScrollStepScale = 1.0;
            state.statusKind = StatusKind::reachedBottom;
        }
        break;
    case Kind::invalidFrame:
        break;
    }
    return state;
}

} // namespace ScrollingSessionRules
