/*
 * Checks the numeric settings of an edit project against fixed ranges and rewrites, in place,
 * those that fall outside. Two helpers take the field as a pointer to member: one swaps an
 * unusable value for the field's default, the other moves it to the nearest limit. Style settings
 * and zooms go through the first, masks and caption times through the second. Each field is judged
 * alone, so no relation between two fields, such as a start before its end, is established here.
 */
#include "video/engine/EditProjectRanges.h"

#include "video/engine/EditProject.h"

#include <algorithm>

namespace {

// Far longer than any recording: a time past it is no time on the timeline.
constexpr double kLatest = 1e7;

// The default is read from a freshly made Record, so it follows the struct's own initializers: a
// zoom scale of 500 becomes 1, a focusX of 1.5 becomes 0.5.
template <class Record, class Number>
void keep(Record& record, Number Record::*field, Number lowest, Number highest)
{
    Number& value = record.*field;
    // Written as "not inside" rather than "below or above", because NaN fails both comparisons and
    // must be replaced too.
    if (!(value >= lowest && value <= highest))
        value = Record{}.*field;
}

template <class Record>
void clamp(Record& record, double Record::*field, double lowest, double highest)
{
    double& value = record.*field;
    value = value >= lowest ? std::min(value, highest) : lowest; // NaN goes to lowest too
}

} // namespace

void keepFieldsInRange(VideoEditProject& p)
{
    keep(p, &VideoEditProject::playbackSpeed, 0.1, 16.0);
    VideoBackgroundStyle& background = p.background;
    keep(background, &VideoBackgroundStyle::padding, 0.0, 1000.0);
    keep(background, &VideoBackgroundStyle::cornerRadius, 0.0, 1000.0);
    keep(background, &VideoBackgroundStyle::shadow, 0.0, 1.0);
    keep(background, &VideoBackgroundStyle::backgroundBlur, 0.0, 200.0);
    keep(p.pointerStyle, &PointerEffectStyle::rippleRadius, 0.0, 1000.0);
    keep(p.pointerStyle, &PointerEffectStyle::cursorScale, 0.1, 20.0);
    keep(p.cameraStyle, &CameraOverlayStyle::scale, 0.01, 1.0);
    keep(p.cameraStyle, &CameraOverlayStyle::roundness, 0.0, 1.0);
    keep(p.audioStyle, &AudioEditStyle::volume, 0.0, 10.0);
    keep(p.audioStyle, &AudioEditStyle::extraAudioOffset, -kLatest, kLatest);
    keep(p.audioStyle, &AudioEditStyle::extraAudioVolume, 0.0, 10.0);
    keep(p.captionStyle, &VideoCaptionStyle::fontSize, 1.0, 1000.0);
    keep(p.captionStyle, &VideoCaptionStyle::backgroundOpacity, 0.0, 1.0);
    keep(p.keycapStyle, &KeycapOverlayStyle::scale, 0.1, 20.0);
    keep(p.keycapStyle, &KeycapOverlayStyle::displayDuration, 0.0, 3600.0);
    // Number is deduced from the field and from both limits, which have to agree, so this integer
    // field needs limits without a decimal point.
    keep(p.exportSettings, &VideoExportSettings::fps, 1, 240);
    for (ZoomSegment& zoom : p.zoomSegments) {
        keep(zoom, &ZoomSegment::start, 0.0, kLatest);
        keep(zoom, &ZoomSegment::end, 0.0, kLatest);
        keep(zoom, &ZoomSegment::scale, 1.0, 100.0);
        keep(zoom, &ZoomSegment::focusX, 0.0, 1.0);
        keep(zoom, &ZoomSegment::focusY, 0.0, 1.0);
    }
    // The default width is 0, which would leave the mask covering nothing; clamping turns a width
    // of 1.4 into 1 instead.
    for (VideoMaskSegment& mask : p.masks) {
        for (double VideoMaskSegment::*field : {&VideoMaskSegment::start, &VideoMaskSegment::end})
            clamp(mask, field, 0.0, kLatest);
        for (double VideoMaskSegment::*field : {&VideoMaskSegment::x, &VideoMaskSegment::y, &VideoMaskSegment::width,
                                                &VideoMaskSegment::height, &VideoMaskSegment::intensity})
            clamp(mask, field, 0.0, 1.0);
        clamp(mask, &VideoMaskSegment::cornerRadius, 0.0, 1000.0);
    }
    // An end of 1e300 becomes 1e7, so the cue still runs on; the default of 0 would end it before
    // it starts.
    for (CaptionCue& cue : p.captions) {
        clamp(cue, &CaptionCue::start, 0.0, kLatest);
        clamp(cue, &CaptionCue::end, 0.0, kLatest);
    }
}
