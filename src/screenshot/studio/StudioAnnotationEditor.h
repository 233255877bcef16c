#pragma once

#include "screenshot/model/ScreenshotDocument.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class ScreenshotStudioStore;
class StudioCanvasView;

// The Studio page's editing of the document: the canvas gestures, the
// toolbar's actions and option writes, and the callout prompt's state and
// commit. Each change of the document is one undo step; the option writes set
// the tool setting and, where it applies, the selection.
class StudioAnnotationEditor : public QObject {
    Q_OBJECT
public:
    explicit StudioAnnotationEditor(ScreenshotStudioStore& store, QObject* parent = nullptr);

    // The canvas whose drag the gestures read and draw; set once it is built.
    void setCanvas(StudioCanvasView* canvas) { canvas_ = canvas; }

    // Canvas gestures, in normalised source points: a press is the first
    // changed event; the release commits with the active tool.
    void handleCanvasDragChanged(QPointF point);
    void handleCanvasDragEnded(std::optional<QPointF> point);
    void resetCanvasDrag();

    void selectTool(ScreenshotAnnotation::ToolKind kind);
    void applyColor(const RGBAColor& color);
    void setLineWidth(double width);
    void lineWidthEditingChanged(bool editing);
    void setCurvedArrow(bool curved);
    void setTextHasBackground(bool hasBackground);
    void applyRedactStyle(ScreenshotAnnotation::RedactStyle style);
    void clearAnnotations();
    void resetCrop();
    void deleteAnnotation(const QUuid& id);
    void beginEditingText(const ScreenshotAnnotation& annotation);
    // Reset Style: one undo step, then the default style in one write.
    void resetStyle();

    // The selected annotation, if the selection names one.
    std::optional<ScreenshotAnnotation> selectedAnnotation() const;
    // The selected annotation's kind, else the active tool.
    ScreenshotAnnotation::ToolKind optionsKind() const;
    // Copies the settings of the annotation with that id into the tool settings.
    void adoptSelectedAnnotationSettings(const QUuid& id);
    static void adoptSelectedAnnotationSettings(ScreenshotStudioStore& store, const QUuid& id);

    // The callout prompt's state; showTextPromptChanged tells the prompt to open or close.
    bool showTextPrompt() const { return showTextPrompt_; }
    QUuid editingTextAnnotationID() const { return editingTextAnnotationID_; }
    QString draftTextValue() const { return draftTextValue_; }
    void setDraftTextValue(const QString& text) { draftTextValue_ = text; }
    // Creates or updates the text annotation (one undo step) and closes the prompt.
    void commitCalloutText();
    // Closes the prompt; the document stays as it is.
    void cancelCalloutText();

Q_SIGNALS:
    void showTextPromptChanged();

private:
    void setShowTextPrompt(bool show);
    void openTextPrompt(const QUuid& editingID, const QString& draft);
    void commitDrag(QPointF start, QPointF end);
    void appendAnnotation(ScreenshotAnnotation annotation);
    // Writes an option into the selected annotation when it applies to its
    // kind (any kind when none is given), as one undo step.
    void writeToSelection(std::optional<ScreenshotAnnotation::ToolKind> onlyKind,
                          const std::function<void(ScreenshotAnnotation&)>& write);

    ScreenshotStudioStore& store_;
    StudioCanvasView* canvas_ = nullptr;
    // The whole document when a select drag began on an annotation.
    std::optional<ScreenshotDocument> movingAnnotationStartSnapshot_;
    bool showTextPrompt_ = false;
    QUuid editingTextAnnotationID_;
    std::optional<QPointF> pendingTextAnchor_;
    QString draftTextValue_;
};
