/*
 * Keeps undo and redo as two stacks of whole documents, newest last, between which step moves the
 * current document.
 */
#include "screenshot/studio/StudioDocumentHistory.h"

#include <algorithm>

void StudioDocumentHistory::pushUndoSnapshot() { pushUndoSnapshot(document_); }

void StudioDocumentHistory::pushUndoSnapshot(const ScreenshotDocument& before)
{
    QList<ScreenshotDocument> undo = undoStack_;
    undo.append(before);
    // At 40 steps the next snapshot pushes out the oldest one.
    if (undo.size() > undoDepth)
        undo.removeFirst();
    setUndoStack(undo);
    // A new change makes the undone steps unreachable.
    setRedoStack({});
}

void StudioDocumentHistory::undo() { step(undoStack_, redoStack_, false); }

void StudioDocumentHistory::redo() { step(redoStack_, undoStack_, true); }

// Takes both stacks by value, so they can be edited as copies and published through the setters,
// the current document moving onto the opposite stack.
void StudioDocumentHistory::step(QList<ScreenshotDocument> from, QList<ScreenshotDocument> to, bool forward)
{
    if (from.isEmpty())
        return;
    const ScreenshotDocument restored = from.takeLast();
    to.append(document_);
    setUndoStack(forward ? to : from);
    setRedoStack(forward ? from : to);
    setDocument(restored);
    // The restored document may lack the selected annotation; the selection must not point to it
    // then.
    if (!selectedAnnotationID_.isNull()
        && std::none_of(document_.annotations.begin(), document_.annotations.end(),
                        [&](const ScreenshotAnnotation& a) { return a.id == selectedAnnotationID_; }))
        setSelectedAnnotationID({});
}

void StudioDocumentHistory::reset(const ScreenshotDocument& document)
{
    setDocument(document);
    setUndoStack({});
    setRedoStack({});
    setSelectedAnnotationID({});
}
