#pragma once

#include "recording/engine/RecordingMetadata.h"
#include "video/engine/EditSegments.h"

#include <QList>

// Turns recorded clicks into zoom segments: one per burst of clicks, close
// bursts fused, nothing in the last 0.8 s of a recording longer than 1.6 s.
namespace AutoZoomGenerator {

// The scale both callers (the default project, the editor's regenerate) pass.
inline constexpr double defaultScale = 1.8;

// Clicks in any order; duration in seconds. Pure: new random ids, nothing else read.
QList<ZoomSegment> generate(const QList<RecordedClick>& clicks, double duration, double scale);

}
