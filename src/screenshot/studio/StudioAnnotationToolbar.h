#pragma once

#include "screenshot/model/ScreenshotAnnotation.h"
#include "services/theme/ToolTheme.h"

#include <QWidget>

#include <map>

class LocalizationCenter;
class QCheckBox;
class QLabel;
class QSlider;
class ScreenshotStudioStore;
class ScreenshotStudioView;
class ScreenshotToolButton;
class StudioButton;
class StudioColorSwatch;
class StudioIconButton;
class StudioRedactChip;
class ThemeManager;

// The Studio's drawing controls in two rows: the tools with Undo, Redo and
// Clear Annotations, then the options bar (palette, width, the options of the
// selected annotation's kind or else the active tool's, Reset Crop, Delete,
// Find Private Info and OCR).
// It keeps no state of its own: it shows the store and calls the page's actions.
class StudioAnnotationToolbar : public QWidget {
    Q_OBJECT
public:
    StudioAnnotationToolbar(ScreenshotStudioView& page, ThemeManager& themeManager, LocalizationCenter& l10n,
                            ToolTheme theme, QWidget* parent = nullptr);

    ScreenshotToolButton* toolButton(ScreenshotAnnotation::ToolKind kind) const { return tools_.at(kind); }
    StudioIconButton* undoButton() const { return undo_; }
    StudioIconButton* redoButton() const { return redo_; }
    StudioIconButton* clearButton() const { return clear_; }
    const QList<StudioColorSwatch*>& swatches() const { return swatches_; }
    QLabel* sizeLabel() const { return sizeLabel_; }
    // Half-steps: 4 … 24 for widths 2 … 12.
    QSlider* widthSlider() const { return slider_; }
    QCheckBox* curvedToggle() const { return curved_; }
    QCheckBox* pillToggle() const { return pill_; }
    StudioButton* editTextButton() const { return editText_; }
    StudioRedactChip* redactChip(ScreenshotAnnotation::RedactStyle style) const { return chips_.at(style); }
    StudioButton* resetCropButton() const { return resetCrop_; }
    StudioButton* deleteButton() const { return delete_; }
    StudioButton* findPrivateInfoButton() const { return findPrivateInfo_; }
    StudioButton* ocrButton() const { return ocr_; }

private:
    void build();
    QWidget* buildToolRow();
    QWidget* buildOptionsBar();
    void refresh();
    void retranslate();

    ScreenshotStudioView& page_;
    ScreenshotStudioStore& store_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    ToolTheme theme_;

    std::map<ScreenshotAnnotation::ToolKind, ScreenshotToolButton*> tools_;
    StudioIconButton* undo_ = nullptr;
    StudioIconButton* redo_ = nullptr;
    StudioIconButton* clear_ = nullptr;
    QList<StudioColorSwatch*> swatches_;
    QWidget* widthControl_ = nullptr;
    QLabel* sizeLabel_ = nullptr;
    QSlider* slider_ = nullptr;
    QCheckBox* curved_ = nullptr;
    QWidget* chipRow_ = nullptr;
    std::map<ScreenshotAnnotation::RedactStyle, StudioRedactChip*> chips_;
    QCheckBox* pill_ = nullptr;
    StudioButton* editText_ = nullptr;
    StudioButton* resetCrop_ = nullptr;
    StudioButton* delete_ = nullptr;
    StudioButton* findPrivateInfo_ = nullptr;
    StudioButton* ocr_ = nullptr;
};
