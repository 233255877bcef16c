/*
 * Declares the page where a watermark and page numbers are set up and previewed, with two helper
 * types: a clickable colour disc and a record that ties a slider to one number in PDFStampOptions.
 * The panel keeps a reference to the store, takes its file picker as a shared pointer and holds
 * plain pointers to the widgets it shows. Settings changes are expressed as functions over the
 * mutable options, while separate private steps cover rebuilding the page, refreshing the controls
 * and refreshing the preview. The public accessors hand out the inner widgets, so other code can
 * reach single controls.
 */
#pragma once

#include "tools/pdf/engine/PDFOptions.h"
#include "tools/pdf/engine/PDFRecords.h"
#include "tools/pdf/studio/PDFPanelRules.h"
#include "ui/pages/StudioPageContext.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class DropZone;
class ElidedLabel;
class PDFFileCard;
class OpenFilePicker;
class PDFLockedFileCard;
class PDFStampPagePreview;
class PDFStudioStore;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QVBoxLayout;
class StudioButton;
class StudioCard;
class StudioChipButton;
class StudioSwitch;
class StudioToggleRow;

// A round colour swatch of the watermark's colour row: a ring in the accent
// around it while selected.
class PDFColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    PDFColorSwatch(QColor color, QColor accent, QWidget* parent = nullptr);
    // The size hint adds 4 to this, giving 24 by 24, which leaves 2 pixels on each side of a
    // centred disc for the selection ring.
    static constexpr int diameter = 20;
    QColor color() const { return color_; }
    QSize sizeHint() const override { return {diameter + 4, diameter + 4}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    QColor accent_;
};

// One labelled slider over a continuous range, with its value text.
struct PDFStampSlider {
    // The record does not own these widgets and never deletes them; all three are null until a row
    // has been built for it.
    QWidget* row = nullptr;
    QSlider* slider = nullptr;
    QLabel* value = nullptr;
    // A pointer to member, so one piece of slider code can serve any double of the options through
    // options.*field. It starts null and must be set before it is used that way.
    double PDFStampOptions::*field = nullptr;
    ContinuousRange range;
    // The value text: the value times this, rounded, then the unit.
    double multiplier = 1;
    // With a multiplier of 100 and "%" as the unit, a field value of 0.256 would read 26%, while
    // the field itself keeps 0.256.
    QString unit;
};

// "Watermark & Numbers": the current PDF's live stamp preview beside the
// watermark and page-number settings, and the button that writes a stamped
// copy as a job. Every control edits one field of the store's stamp options.
class PDFStampPanel : public QWidget {
    Q_OBJECT
public:
    // The store comes by reference and has to outlive the panel; the picker is shared, so the
    // panel's copy keeps it alive.
    PDFStampPanel(StudioPageContext context, PDFStudioStore& store, std::shared_ptr<OpenFilePicker> picker,
                  QWidget* parent = nullptr);

    static constexpr int previewWidth = 244;

    // The swatch colour and its help text (a key or an English text, not looked up).
    struct Swatch {
        PDFWatermarkColor color;
        double red, green, blue;
        const char* help;
    };
    // The bound is part of the declaration, so a sixth colour needs the 5 changed here as well as
    // a new entry in the definition.
    static const Swatch swatches[5];
    // The sample title of a format chip: the label of page 1 of 12, never looked up.
    static QString formatTitle(PDFPageNumberStyle style);

    // These accessors return the stored pointers as they are, so a caller gets null for a widget
    // that has not been created and must not delete what it receives.
    DropZone* dropZone() const { return dropZone_; }
    PDFFileCard* fileCard() const { return fileCard_; }
    PDFLockedFileCard* lockedCard() const { return lockedCard_; }
    PDFStampPagePreview* preview() const { return preview_; }
    StudioCard* watermarkCard() const { return watermarkCard_; }
    StudioCard* pageNumberCard() const { return pageNumberCard_; }
    StudioToggleRow* watermarkToggle() const { return watermarkToggle_; }
    StudioToggleRow* pageNumberToggle() const { return pageNumberToggle_; }
    StudioChipButton* textModeChip() const { return textChip_; }
    StudioChipButton* logoModeChip() const { return logoChip_; }
    QLineEdit* textField() const { return textField_; }
    QWidget* colorRow() const { return colorRow_; }
    PDFColorSwatch* swatch(PDFWatermarkColor color) const;
    QWidget* logoRow() const { return logoRow_; }
    StudioButton* chooseLogoButton() const { return chooseLogo_; }
    ElidedLabel* logoName() const { return logoName_; }
    StudioChipButton* watermarkPositionChip(PDFWatermarkPosition position) const;
    // The slider accessors return references to the panel's own records, valid only as long as the
    // panel lives.
    const PDFStampSlider& opacitySlider() const { return opacity_; }
    const PDFStampSlider& angleSlider() const { return angle_; }
    const PDFStampSlider& textSizeSlider() const { return textSize_; }
    const PDFStampSlider& logoScaleSlider() const { return logoScale_; }
    QWidget* pageNumberSettings() const { return numberSettings_; }
    StudioChipButton* pageNumberPositionChip(PDFPageNumberPosition position) const;
    StudioChipButton* formatChip(PDFPageNumberStyle style) const;
    QSpinBox* startStepper() const { return start_; }
    QLabel* startLabel() const { return startLabel_; }
    QSpinBox* fontStepper() const { return font_; }
    QLabel* fontLabel() const { return fontLabel_; }
    StudioSwitch* skipCoverSwitch() const { return skipCover_; }
    QLabel* messageLabel() const { return message_; }
    StudioButton* applyButton() const { return apply_; }

    void chooseWatermarkLogo();
    void applyStamp();

private:
    void rebuild();
    void buildWorkArea(const PDFFileInfo& file, QVBoxLayout* column);
    QWidget* buildWatermarkSection(QWidget* parent);
    QWidget* buildPageNumberSection(QWidget* parent);
    // The record is taken by mutable reference, so the widgets created for the row can be stored
    // in the caller's own record.
    void addSlider(PDFStampSlider& slider, const QString& englishLabel, int valueWidth, QWidget* parent,
                   QVBoxLayout* into);
    // Takes a function rather than a finished options value, so a control can change its own field
    // and leave the others as they stand.
    void edit(const std::function<void(PDFStampOptions&)>& change);
    void refresh();
    void refreshPreview();

    StudioPageContext context_;
    PDFStudioStore& store_;
    std::shared_ptr<OpenFilePicker> picker_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* body_ = nullptr;
    // Empty is a state of its own, distinct from holding a default PDFFileInfo.
    std::optional<PDFFileInfo> shown_;
    // From here on the widget pointers start null. Qt deletes child widgets with their parent but
    // does not reset plain pointers, so code that deletes a parent must also reset the members
    // that pointed into it.
    DropZone* dropZone_ = nullptr;
    PDFFileCard* fileCard_ = nullptr;
    PDFLockedFileCard* lockedCard_ = nullptr;
    PDFStampPagePreview* preview_ = nullptr;
    StudioCard* watermarkCard_ = nullptr;
    StudioCard* pageNumberCard_ = nullptr;
    StudioToggleRow* watermarkToggle_ = nullptr;
    QWidget* watermarkSettings_ = nullptr;
    StudioChipButton* textChip_ = nullptr;
    StudioChipButton* logoChip_ = nullptr;
    QLineEdit* textField_ = nullptr;
    QWidget* colorRow_ = nullptr;
    // Pairs of enum value and widget, here and in the chip lists below, so a control is found by
    // its key and not by its position in the row.
    QList<std::pair<PDFWatermarkColor, PDFColorSwatch*>> swatches_;
    QWidget* logoRow_ = nullptr;
    StudioButton* chooseLogo_ = nullptr;
    ElidedLabel* logoName_ = nullptr;
    QList<std::pair<PDFWatermarkPosition, StudioChipButton*>> watermarkPositions_;
    PDFStampSlider opacity_;
    PDFStampSlider angle_;
    PDFStampSlider textSize_;
    PDFStampSlider logoScale_;
    // Holds addresses, not copies, so a loop over it reaches the same records as the named
    // members. Those addresses stay valid because a QWidget can be neither copied nor moved.
    QList<PDFStampSlider*> sliders_;
    StudioToggleRow* pageNumberToggle_ = nullptr;
    QWidget* numberSettings_ = nullptr;
    QList<std::pair<PDFPageNumberPosition, StudioChipButton*>> numberPositions_;
    QList<std::pair<PDFPageNumberStyle, StudioChipButton*>> formats_;
    QSpinBox* start_ = nullptr;
    QLabel* startLabel_ = nullptr;
    QSpinBox* font_ = nullptr;
    QLabel* fontLabel_ = nullptr;
    StudioSwitch* skipCover_ = nullptr;
    QLabel* message_ = nullptr;
    StudioButton* apply_ = nullptr;
};
