/*
 * Edits masks and zoom segments by id: a placement goes through four field bindings, each reading
 * the project anew, while a deletion changes one copy of the project and then moves the selection.
 */
#include "video/editor/SegmentFieldBinding.h"

#include "video/editor/VideoEditDocument.h"
#include "video/editor/VideoEditSelection.h"
#include "video/editor/VideoEditorParts.h"

ProjectBinding ProjectBinding::of(VideoEditDocument& document)
{
    // Both lambdas hold the document by reference, so it must outlive every copy of the binding.
    return {[&document]() -> const VideoEditProject& { return document.project(); },
            [&document](const VideoEditProject& project) { document.setProject(project); }};
}

void applyMaskPlacement(const ProjectBinding& project, const QUuid& id, const MaskPlacement& placement)
{
    const auto& masks = project.read().masks;
    if (std::none_of(masks.begin(), masks.end(), [&](const VideoMaskSegment& mask) { return mask.id == id; }))
        return;
    // Each write starts from the project as the one before left it, so the four add up. The value
    // doubles as the fallback, which goes unused because only set is called.
    for (const auto& [field, value] : {std::pair{&VideoMaskSegment::x, placement.x},
                                       std::pair{&VideoMaskSegment::y, placement.y},
                                       std::pair{&VideoMaskSegment::width, placement.width},
                                       std::pair{&VideoMaskSegment::height, placement.height}})
        segmentFieldBinding(project, id, field, value).set(value);
}

namespace {

template <typename Segment>
void deleteSegment(const VideoEditorParts& editor, QList<Segment> VideoEditProject::*array, const QUuid& id,
                   void (VideoEditSelection::*select)(std::optional<QUuid>))
{
    VideoEditProject changed = editor.document.project();
    (changed.*array).removeIf([&](const Segment& segment) { return segment.id == id; });
    editor.document.setProject(changed);
    // The list is read back from the document, so the id selected is one it holds after the write.
    const QList<Segment>& left = editor.document.project().*array;
    (editor.selection.*select)(left.isEmpty() ? std::nullopt : std::optional<QUuid>(left.first().id));
}

} // namespace

void deleteZoom(const VideoEditorParts& editor, const QUuid& id)
{
    deleteSegment(editor, &VideoEditProject::zoomSegments, id, &VideoEditSelection::setSelectedZoomID);
}

void deleteMask(const VideoEditorParts& editor, const QUuid& id)
{
    deleteSegment(editor, &VideoEditProject::masks, id, &VideoEditSelection::setSelectedMaskID);
}
