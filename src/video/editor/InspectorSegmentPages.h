#pragma once

#include "ui/controls/ContinuousRange.h"
#include "video/engine/EditSegments.h"

#include <QString>

class QVBoxLayout;
class StudioInspectorPane;

// The inspector's zoom and masks tabs: a toolbar, the card of the selected
// segment (every control bound to the segment by its id) or a hint, and on the
// masks tab the list of all masks. Controls carry object names (zoom.scale,
// mask.width, masks.list …) so tests and the desktop suite find them.
namespace InspectorSegmentPages {

// The Start and End sliders' ranges for a segment on a timeline of the given
// length (floored at 0.5 s): at least 0.25 s between start and end, inside the timeline.
struct TimeRanges {
    ContinuousRange start;
    ContinuousRange end;
};
TimeRanges timeRanges(double start, double end, double totalDuration);

// A mask row's name: its label, or its kind's, looked up.
QString maskRowName(const VideoMaskSegment& mask);
// "2.0s – 5.5s".
QString maskRowTimes(const VideoMaskSegment& mask);

void buildZoomPage(StudioInspectorPane& pane, QVBoxLayout* page);
void buildMasksPage(StudioInspectorPane& pane, QVBoxLayout* page);

} // namespace InspectorSegmentPages
