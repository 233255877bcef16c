/*
 * Turns canvas drags, tool options and the text prompt into edits of the store's document. A drag
 * runs through handleCanvasDragChanged, which selects and moves live under the select tool, and
 * ends in commitDrag, which creates whatever the active tool makes. Edits copy the document,
 * change the copy and hand it back with setDocument, with an undo snapshot pushed before the
 * change or, for a move, taken at the press. Option setters update the tool's default first and
 * then the selected annotation. The canvas must be set before the first drag event arrives.
 */
#include "screenshot/studio/StudioAnnotationEditor.h"

#include "screenshot/analysis/RecognizedTextLine.h"
#include "screenshot/studio/ScreenshotStudioStore.h"
#include "screenshot/studio/StudioCanvasView.h"

#include <QLineF>

#include <algorithm>

namespace {

using Kind = ScreenshotAnnotation::ToolKind;

// These limits are in the unit of the canvas's drag points. The move, shape and crop limits must
// be exceeded, not just met, while the highlight side is a floor that smaller drags are raised to.
constexpr double hitTolerance = 0.03;
constexpr double moveThreshold = 0.005;
constexpr double shapeThreshold = 0.01;
constexpr double highlightMinimumSide = 0.01;
constexpr double cropMinimumSide = 0.04;

// Returns -1 both for a null id and for one that is not in the list, so callers handle "nothing
// selected" and "no longer there" with one check.
qsizetype indexOf(const QList<ScreenshotAnnotation>& annotations, const QUuid& id)
{
    if (id.isNull())
        return -1;
    for (qsizetype i = 0; i < annotations.size(); ++i) {
        if (annotations[i].id == id)
            return i;
    }
    return -1;
}

} // namespace

StudioAnnotationEditor::StudioAnnotationEditor(ScreenshotStudioStore& store, QObject* parent)
    : QObject(parent)
    , store_(store)
{
}

void StudioAnnotationEditor::handleCanvasDragChanged(QPointF point)
{
    // The canvas holds the drag's start between events. An empty start means this is the press,
    // the only event that hit-tests and changes the selection.
    auto start = canvas_->dragStartNorm();
    if (!start) {
        start = point;
        if (store_.tools().activeTool() == Kind::select) {
            const auto& annotations = store_.history().document().annotations;
            // The one added last lies on top.
            const auto hit = std::find_if(annotations.rbegin(), annotations.rend(),
                                          [point](const auto& annotation) { return annotation.hitTest(point, hitTolerance); });
            if (hit != annotations.rend()) {
                store_.history().setSelectedAnnotationID(hit->id);
                // Kept for the whole drag: it is the base for each live move and becomes the undo
                // step in commitDrag. Pressing on empty canvas clears it, so such a drag moves
                // nothing.
                movingAnnotationStartSnapshot_ = store_.history().document();
            } else {
                store_.history().setSelectedAnnotationID({});
                movingAnnotationStartSnapshot_.reset();
            }
        }
    }
    // Storing the start makes the next event count as a continuation instead of a new press.
    canvas_->setDrag(start, point);

    const QUuid selected = store_.history().selectedAnnotationID();
    if (store_.tools().activeTool() != Kind::select || !movingAnnotationStartSnapshot_ || selected.isNull())
        return;
    // Always from the snapshot, so coming back to the press point puts it back exactly.
    const auto& original = movingAnnotationStartSnapshot_->annotations;
    const qsizetype from = indexOf(original, selected);
    // The move goes into a copy of the current document, and the annotation is looked up
    // separately in snapshot and document because its position in the two lists may differ.
    ScreenshotDocument document = store_.history().document();
    const qsizetype to = indexOf(document.annotations, selected);
    if (from < 0 || to < 0)
        return;
    // The offset is the total since the press, not since the last event. A press at (0.30, 0.40)
    // with the pointer now at (0.35, 0.38) moves the original by (0.05, -0.02).
    document.annotations[to] = original[from].moved(point - *start);
    store_.history().setDocument(document);
}

void StudioAnnotationEditor::handleCanvasDragEnded(std::optional<QPointF> point)
{
    // Without a release point the last drag position is used, and failing that the start, which
    // makes it a click. An end with no drag under way commits nothing.
    if (const auto start = canvas_->dragStartNorm())
        commitDrag(*start, point.value_or(canvas_->dragCurrentNorm().value_or(*start)));
    // Has to come after commitDrag, which still needs the snapshot that this clears.
    resetCanvasDrag();
}

void StudioAnnotationEditor::resetCanvasDrag()
{
    canvas_->setDrag(std::nullopt, std::nullopt);
    movingAnnotationStartSnapshot_.reset();
}

// Takes the drag's two ends and acts once for the active tool. The shared fields are filled in up
// front; a case that makes an annotation sets its kind and position and appends it.
void StudioAnnotationEditor::commitDrag(QPointF start, QPointF end)
{
    const QPointF delta = end - start;
    const double distance = QLineF(start, end).length();
    ScreenshotAnnotation made;
    made.id = QUuid::createUuid();
    made.color = store_.tools().activeColor();
    made.lineWidth = store_.tools().lineWidth();
    made.redactStyle = ScreenshotAnnotation::RedactStyle::blur;
    made.hasTextBackground = true;

    switch (const Kind tool = store_.tools().activeTool()) {
    case Kind::select:
        // The document already shows the move, so the snapshot from the press is what gets
        // recorded; pushing the current state would make undo return to the moved position. The
        // comparison keeps an unchanged document from costing an undo step.
        if (movingAnnotationStartSnapshot_ && distance > moveThreshold
            && !(store_.history().document() == *movingAnnotationStartSnapshot_))
            store_.history().pushUndoSnapshot(*movingAnnotationStartSnapshot_);
        break;
    case Kind::arrow:
    case Kind::rectangle:
    case Kind::spotlight:
    case Kind::redact:
        // Drops accidental clicks: from (0.200, 0.200) to (0.203, 0.204) the length is 0.005, so
        // no shape is made.
        if (distance <= shapeThreshold)
            break;
        made.kind = tool;
        made.start = start;
        made.end = end;
        made.isCurvedArrow = store_.tools().curvedArrow();
        made.redactStyle = store_.tools().redactStyle();
        appendAnnotation(made);
        break;
    case Kind::highlight: {
        // Normalises the corners, so dragging up or left works too, and gives thin drags a minimum
        // size. From (0.40, 0.30) to (0.70, 0.302) the rectangle is 0.30 wide and its height is
        // raised from 0.002 to 0.01 before it is snapped to the text lines.
        const QRectF dragged(std::min(start.x(), end.x()), std::min(start.y(), end.y()),
                             std::max(std::abs(delta.x()), highlightMinimumSide),
                             std::max(std::abs(delta.y()), highlightMinimumSide));
        const QRectF snapped = snapRectToTextLines(dragged, store_.results().recognizedLines());
        made.kind = Kind::highlight;
        made.start = snapped.topLeft();
        made.end = snapped.bottomRight();
        appendAnnotation(made);
        break;
    }
    case Kind::step:
        made.kind = Kind::step;
        // A step has no extent: both ends sit at the release point, and a plain click is enough to
        // place one.
        made.start = end;
        made.end = end;
        appendAnnotation(made);
        break;
    case Kind::text:
        // The text tool does not hit-test: a click on a label still makes a new one.
        pendingTextAnchor_ = end;
        // The null id marks a new label. Nothing is added to the document until commitCalloutText
        // runs, which places it at the anchor.
        openTextPrompt({}, {});
        break;
    case Kind::crop:
        // Both sides must be large enough: a 0.50 by 0.03 drag is ignored and the crop tool stays
        // active.
        if (std::abs(delta.x()) <= cropMinimumSide || std::abs(delta.y()) <= cropMinimumSide)
            break;
        {
            store_.history().pushUndoSnapshot();
            ScreenshotDocument document = store_.history().document();
            document.cropRect = QRectF(std::min(start.x(), end.x()), std::min(start.y(), end.y()),
                                       std::abs(delta.x()), std::abs(delta.y()));
            store_.history().setDocument(document);
            store_.tools().setActiveTool(Kind::select);
        }
        break;
    }
}

// Adds the annotation as one undo step. The snapshot is pushed before setDocument, or it would
// already contain the addition.
void StudioAnnotationEditor::appendAnnotation(ScreenshotAnnotation annotation)
{
    store_.history().pushUndoSnapshot();
    ScreenshotDocument document = store_.history().document();
    document.annotations.append(std::move(annotation));
    store_.history().setDocument(document);
}

std::optional<ScreenshotAnnotation> StudioAnnotationEditor::selectedAnnotation() const
{
    const auto& annotations = store_.history().document().annotations;
    const qsizetype index = indexOf(annotations, store_.history().selectedAnnotationID());
    if (index < 0)
        return std::nullopt;
    return annotations[index];
}

// The selected annotation's kind wins over the active tool, so the options shown match what an
// option change will edit.
ScreenshotAnnotation::ToolKind StudioAnnotationEditor::optionsKind() const
{
    const auto selected = selectedAnnotation();
    return selected ? selected->kind : store_.tools().activeTool();
}

void StudioAnnotationEditor::selectTool(ScreenshotAnnotation::ToolKind kind)
{
    store_.tools().setActiveTool(kind);
    // Dropping the selection makes optionsKind follow the new tool and keeps later option changes
    // from altering the annotation selected before.
    if (kind != Kind::select)
        store_.history().setSelectedAnnotationID({});
}

// Applies a change to the selected annotation as one undo step. With onlyKind set, an annotation
// of another kind is left alone: toggling the curved arrow while a rectangle is selected changes
// just the tool's default.
void StudioAnnotationEditor::writeToSelection(std::optional<ScreenshotAnnotation::ToolKind> onlyKind,
                                              const std::function<void(ScreenshotAnnotation&)>& write)
{
    ScreenshotDocument document = store_.history().document();
    const qsizetype index = indexOf(document.annotations, store_.history().selectedAnnotationID());
    if (index < 0 || (onlyKind && document.annotations[index].kind != *onlyKind))
        return;
    // Pushed only once the target is known to match, so a call that changes nothing leaves no
    // empty undo step.
    store_.history().pushUndoSnapshot();
    write(document.annotations[index]);
    store_.history().setDocument(document);
}

void StudioAnnotationEditor::applyColor(const RGBAColor& color)
{
    store_.tools().setActiveColor(color);
    writeToSelection(std::nullopt, [&color](ScreenshotAnnotation& annotation) { annotation.color = color; });
}

void StudioAnnotationEditor::setLineWidth(double width)
{
    store_.tools().setLineWidth(width);
    // The undo step of a slider drag was recorded when the drag began.
    ScreenshotDocument document = store_.history().document();
    const qsizetype index = indexOf(document.annotations, store_.history().selectedAnnotationID());
    if (index < 0)
        return;
    document.annotations[index].lineWidth = width;
    store_.history().setDocument(document);
}

// Must be called with true before the first setLineWidth of a slider drag, since setLineWidth
// records nothing itself. The whole drag then undoes in one step.
void StudioAnnotationEditor::lineWidthEditingChanged(bool editing)
{
    if (editing && !store_.history().selectedAnnotationID().isNull())
        store_.history().pushUndoSnapshot();
}

void StudioAnnotationEditor::setCurvedArrow(bool curved)
{
    store_.tools().setCurvedArrow(curved);
    writeToSelection(Kind::arrow, [curved](ScreenshotAnnotation& annotation) { annotation.isCurvedArrow = curved; });
}

void StudioAnnotationEditor::setTextHasBackground(bool hasBackground)
{
    store_.tools().setTextHasBackground(hasBackground);
    writeToSelection(Kind::text,
                     [hasBackground](ScreenshotAnnotation& annotation) { annotation.hasTextBackground = hasBackground; });
}

void StudioAnnotationEditor::applyRedactStyle(ScreenshotAnnotation::RedactStyle style)
{
    store_.tools().setRedactStyle(style);
    writeToSelection(Kind::redact, [style](ScreenshotAnnotation& annotation) { annotation.redactStyle = style; });
}

void StudioAnnotationEditor::clearAnnotations()
{
    store_.history().pushUndoSnapshot();
    ScreenshotDocument document = store_.history().document();
    document.annotations.clear();
    store_.history().setDocument(document);
    // The selected annotation has just been removed, so its id must not stay behind as the
    // selection.
    store_.history().setSelectedAnnotationID({});
}

void StudioAnnotationEditor::resetCrop()
{
    store_.history().pushUndoSnapshot();
    ScreenshotDocument document = store_.history().document();
    document.cropRect.reset();
    store_.history().setDocument(document);
}

void StudioAnnotationEditor::deleteAnnotation(const QUuid& id)
{
    store_.history().pushUndoSnapshot();
    ScreenshotDocument document = store_.history().document();
    document.annotations.removeIf([&id](const ScreenshotAnnotation& annotation) { return annotation.id == id; });
    store_.history().setDocument(document);
    store_.history().setSelectedAnnotationID({});
}

void StudioAnnotationEditor::beginEditingText(const ScreenshotAnnotation& annotation)
{
    openTextPrompt(annotation.id, annotation.text);
}

// Sets the id and draft before announcing the prompt, so a listener to showTextPromptChanged finds
// them ready.
void StudioAnnotationEditor::openTextPrompt(const QUuid& editingID, const QString& draft)
{
    editingTextAnnotationID_ = editingID;
    draftTextValue_ = draft;
    setShowTextPrompt(true);
}

void StudioAnnotationEditor::setShowTextPrompt(bool show)
{
    // The signal is emitted only on a real change of visibility.
    if (showTextPrompt_ == show)
        return;
    showTextPrompt_ = show;
    Q_EMIT showTextPromptChanged();
}

// Finishes the prompt: a known id updates that label, otherwise a new one is placed at the anchor.
// Text that is blank after trimming changes nothing, and the prompt closes in every case.
void StudioAnnotationEditor::commitCalloutText()
{
    const QString text = draftTextValue_.trimmed();
    if (!text.isEmpty()) {
        ScreenshotDocument document = store_.history().document();
        const qsizetype index = indexOf(document.annotations, editingTextAnnotationID_);
        if (index >= 0) {
            store_.history().pushUndoSnapshot();
            ScreenshotAnnotation& edited = document.annotations[index];
            edited.text = text;
            // An edited label also takes the tool's current background and colour. Unless
            // adoptSelectedAnnotationSettings loaded the label's own values first, editing its
            // text can change its look as well.
            edited.hasTextBackground = store_.tools().textHasBackground();
            edited.color = store_.tools().activeColor();
            store_.history().setDocument(document);
        } else if (pendingTextAnchor_) {
            // An edit of a label that is gone places a new one at the anchor.
            ScreenshotAnnotation made;
            made.id = QUuid::createUuid();
            made.kind = Kind::text;
            made.start = *pendingTextAnchor_;
            made.end = *pendingTextAnchor_;
            made.color = store_.tools().activeColor();
            made.lineWidth = store_.tools().lineWidth();
            made.isCurvedArrow = false;
            made.redactStyle = ScreenshotAnnotation::RedactStyle::blur;
            made.text = text;
            made.hasTextBackground = store_.tools().textHasBackground();
            appendAnnotation(made);
        }
    }
    cancelCalloutText();
}

// Also the last step of a successful commit. Clearing the id keeps it from being taken for the
// target of a later prompt.
void StudioAnnotationEditor::cancelCalloutText()
{
    editingTextAnnotationID_ = QUuid();
    setShowTextPrompt(false);
}

void StudioAnnotationEditor::resetStyle()
{
    // Recorded also when the style is the default already.
    store_.history().pushUndoSnapshot();
    ScreenshotDocument document = store_.history().document();
    // Replaces the style alone; annotations and crop stay as they are.
    document.style = ScreenshotStyle{};
    store_.history().setDocument(document);
}

void StudioAnnotationEditor::adoptSelectedAnnotationSettings(const QUuid& id)
{
    adoptSelectedAnnotationSettings(store_, id);
}

// Loads the annotation's look into the tool settings, so the controls start from its values and
// the next annotation drawn matches it. A null or unknown id leaves the settings alone.
void StudioAnnotationEditor::adoptSelectedAnnotationSettings(ScreenshotStudioStore& store, const QUuid& id)
{
    if (id.isNull())
        return;
    const auto& annotations = store.history().document().annotations;
    const auto found = std::find_if(annotations.begin(), annotations.end(),
                                    [&id](const ScreenshotAnnotation& annotation) { return annotation.id == id; });
    if (found == annotations.end())
        return;
    // Tool settings only: none of this is an undo step.
    const ScreenshotAnnotation annotation = *found;
    store.tools().setActiveColor(annotation.color);
    store.tools().setLineWidth(annotation.lineWidth);
    using Kind = ScreenshotAnnotation::ToolKind;
    // Only the option that belongs to the kind is taken over. Selecting a rectangle, for example,
    // adopts colour and line width but keeps the current redact style and curved arrow setting.
    switch (annotation.kind) {
    case Kind::arrow:
        store.tools().setCurvedArrow(annotation.isCurvedArrow);
        break;
    case Kind::redact:
        store.tools().setRedactStyle(annotation.redactStyle);
        break;
    case Kind::text:
        store.tools().setTextHasBackground(annotation.hasTextBackground);
        break;
    default:
        break;
    }
}
