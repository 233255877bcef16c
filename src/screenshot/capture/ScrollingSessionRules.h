#pragma once

#include "screenshot/capture/ScrollingCaptureSessionController.h"
#include "screenshot/scrolling/ScrollingStitchOutcome.h"

#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <optional>

// The numeric and state rules of a scrolling session, kept pure so a table
// test can hold their numbers.
namespace ScrollingSessionRules {

inline constexpr double minimumAreaWidth = 32;
inline constexpr double minimumAreaHeight = 48;
inline constexpr double maximumFrameWidth = 2200;

// How every frame of a session is taken.
struct FramePlan {
    // The selection clipped to the display, in its logical pixels.
    QRectF area;
    // Frame pixels per logical pixel: the display's scale, lowered so no frame is wider than 2200.
    double scale = 1;
    // round(scale × side), at least 32 × 48.
    QSize pixelSize;

    friend bool operator==(const FramePlan&, const FramePlan&) = default;
};

// Nothing when the clipped selection is empty, narrower than 32 or lower than 48.
std::optional<FramePlan> framePlan(const QRectF& sourceRect, const QSizeF& displaySize, double displayScale);

// The fields the outcome of a frame changes.
struct AutoScrollState {
    using StatusKind = ScrollingCaptureSessionController::StatusKind;
    bool isAutoScrolling = false;
    int consecutiveAutoUnchanged = 0;
    int consecutiveAutoTooFast = 0;
    double autoScrollStepScale = 1.0;
    StatusKind statusKind = StatusKind::ready;

    friend bool operator==(const AutoScrollState&, const AutoScrollState&) = default;
};

// Auto-scroll gives up after this many frames in a row that did not move, or
// this many unmatched frames since it began.
inline constexpr int autoStopCount = 5;

// The status and auto-scroll counters after one frame's outcome.
AutoScrollState afterOutcome(AutoScrollState state, const ScrollingStitchOutcome& outcome);

} // namespace ScrollingSessionRules
