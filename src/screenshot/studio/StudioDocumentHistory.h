#pragma once

#include "framework/StoredProperty.h"
#include "screenshot/model/ScreenshotDocument.h"

#include <QList>
#include <QUuid>

// The document being edited, its undo and redo steps and the selected
// annotation. Changing the document records nothing: a caller that wants an
// undo step pushes a snapshot first. GUI thread.
class StudioDocumentHistory : public QObject {
    Q_OBJECT
    BRIMORA_STORED_PROPERTY(ScreenshotDocument, document, setDocument)
    BRIMORA_PUBLISHED_PROPERTY(QList<ScreenshotDocument>, undoStack, setUndoStack)
    BRIMORA_PUBLISHED_PROPERTY(QList<ScreenshotDocument>, redoStack, setRedoStack)
    // Null when nothing is selected.
    BRIMORA_STORED_PROPERTY(QUuid, selectedAnnotationID, setSelectedAnnotationID)

public:
    static constexpr int undoDepth = 40;

    using QObject::QObject;

    // Records the document before a change (or the given earlier one) as one undo step.
    void pushUndoSnapshot();
    void pushUndoSnapshot(const ScreenshotDocument& before);
    void undo();
    void redo();
    // Starts over from `document`: no steps, nothing selected.
    void reset(const ScreenshotDocument& document);

private:
    void step(QList<ScreenshotDocument> from, QList<ScreenshotDocument> to, bool forward);
};
