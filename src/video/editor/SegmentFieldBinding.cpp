#include "video/editor/SegmentFieldBinding.h"

#include "video/editor/VideoStudioEditorView.h"

ProjectBinding ProjectBinding::of(VideoStudioEditorView& editor)
{
    return {[&editor]() -> const VideoEditProject& { return editor.project(); },
            [&editor](const VideoEditProject& project) { editor.setProject(project); }};
}

void applyMaskPlacement(const ProjectBinding& project, const QUuid& id, const MaskPlacement& placement)
{
    const auto& masks = project.read().masks;
    if (std::none_of(masks.begin(), masks.end(), [&](const VideoMaskSegment& mask) { return mask.id == id; }))
        return;
    for (const auto& [field, value] : {std::pair{&VideoMaskSegment::x, placement.x},
                                       std::pair{&VideoMaskSegment::y, placement.y},
                                       std::pair{&VideoMaskSegment::width, placement.width},
                                       std::pair{&VideoMaskSegment::height, placement.height}})
        segmentFieldBinding(project, id, field, value).set(value);
}

namespace {

template <typename Segment>
void deleteSegment(VideoStudioEditorView& editor, QList<Segment> VideoEditProject::*array, const QUuid& id,
                   void (VideoStudioEditorView::*select)(std::optional<QUuid>))
{
    VideoEditProject changed = editor.project();
    (changed.*array).removeIf([&](const Segment& segment) { return segment.id == id; });
    editor.setProject(changed);
    const QList<Segment>& left = editor.project().*array;
    (editor.*select)(left.isEmpty() ? std::nullopt : std::optional<QUuid>(left.first().id));
}

} // namespace

void deleteZoom(VideoStudioEditorView& editor, const QUuid& id)
{
    deleteSegment(editor, &VideoEditProject::zoomSegments, id, &VideoStudioEditorView::setSelectedZoomID);
}

void deleteMask(VideoStudioEditorView& editor, const QUuid& id)
{
    deleteSegment(editor, &VideoEditProject::masks, id, &VideoStudioEditorView::setSelectedMaskID);
}
