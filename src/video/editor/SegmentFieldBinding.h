#pragma once

#include "video/engine/EditProject.h"

#include <QList>
#include <QUuid>

#include <functional>

class VideoEditDocument;
struct VideoEditorParts;

// The editor's project as a control sees it: read it whole, write it whole.
struct ProjectBinding {
    std::function<const VideoEditProject&()> read;
    std::function<void(const VideoEditProject&)> write;

    static ProjectBinding of(VideoEditDocument& document);
};

// One field of one zoom segment or mask, found again by its id at every read
// and every write, so reordering, shortening or growing the array elsewhere never
// sends a control's writes to another element. While no element has the id, a
// read gives the value captured when the control was built and a write does nothing.
template <typename Value>
struct SegmentFieldBinding {
    std::function<Value()> get;
    std::function<void(const Value&)> set;
};

namespace SegmentBindingDetail {

template <typename Segment, typename Value>
SegmentFieldBinding<Value> bind(ProjectBinding project, QList<Segment> VideoEditProject::*array, QUuid id,
                                Value Segment::*field, Value fallback)
{
    const auto find = [array, id](const VideoEditProject& p) -> qsizetype {
        const QList<Segment>& segments = p.*array;
        for (qsizetype i = 0; i < segments.size(); ++i) {
            if (segments[i].id == id)
                return i;
        }
        return -1;
    };
    SegmentFieldBinding<Value> binding;
    binding.get = [project, find, array, field, fallback]() -> Value {
        const VideoEditProject& p = project.read();
        const qsizetype index = find(p);
        return index < 0 ? fallback : (p.*array)[index].*field;
    };
    binding.set = [project, find, array, field](const Value& value) {
        const qsizetype index = find(project.read());
        if (index < 0)
            return;
        VideoEditProject changed = project.read();
        (changed.*array)[index].*field = value;
        project.write(changed);
    };
    return binding;
}

} // namespace SegmentBindingDetail

// One form per array: a field of a zoom segment, or of a mask.
template <typename Value>
SegmentFieldBinding<Value> segmentFieldBinding(ProjectBinding project, QUuid id, Value ZoomSegment::*field,
                                               Value fallback)
{
    return SegmentBindingDetail::bind(std::move(project), &VideoEditProject::zoomSegments, id, field,
                                      std::move(fallback));
}

template <typename Value>
SegmentFieldBinding<Value> segmentFieldBinding(ProjectBinding project, QUuid id, Value VideoMaskSegment::*field,
                                               Value fallback)
{
    return SegmentBindingDetail::bind(std::move(project), &VideoEditProject::masks, id, field, std::move(fallback));
}

// A rectangle of the frame, in fractions, for a mask.
struct MaskPlacement {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

namespace MaskPlacements {
inline constexpr MaskPlacement center{0.25, 0.3, 0.5, 0.36};
inline constexpr MaskPlacement topBar{0.02, 0.02, 0.96, 0.12};
inline constexpr MaskPlacement leftPanel{0.02, 0.08, 0.24, 0.84};
} // namespace MaskPlacements

// Moves the mask with the id to the rectangle: x, y, width and height, one write
// each, so every step is an edit of its own; nothing without such a mask.
void applyMaskPlacement(const ProjectBinding& project, const QUuid& id, const MaskPlacement& placement);

// Remove every zoom segment (mask) with the id in one write, then select the
// first one left, or none.
void deleteZoom(const VideoEditorParts& editor, const QUuid& id);
void deleteMask(const VideoEditorParts& editor, const QUuid& id);
