/*
 * Builds the two rows of drawing controls once and keeps them in step with the store afterwards. A
 * click goes out to the page's annotation, findings or recognised text actions, or straight to the
 * history for undo and redo. The store's signals come back into refresh(), which reads the whole
 * state again and sets the visibility, marks and values of the controls. Because refresh() also
 * sets the inputs, their connections must tell a user's change from a programmatic one, or showing
 * a value would write it back to the document.
 */
#include "screenshot/studio/StudioAnnotationToolbar.h"

#include "screenshot/studio/ScreenshotStudioStore.h"
#include "screenshot/studio/ScreenshotStudioView.h"
#include "screenshot/studio/StudioToolbarControls.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/StudioIconButton.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QSlider>

namespace {

using Kind = ScreenshotAnnotation::ToolKind;
using Style = ScreenshotAnnotation::RedactStyle;

constexpr double iconButtonSize = 26;
constexpr int sliderWidth = 76;

// The key names as the key caps show them.
const QString undoKeys = QStringLiteral(" (Ctrl+Z)");
const QString redoKeys = QStringLiteral(" (Shift+Ctrl+Z)");

// Installs the layout on the owner and zeroes its margins, since Qt would otherwise add the
// style's default margins around each nested row and push the controls out of line with their
// neighbours.
QHBoxLayout* tightRow(QWidget* owner, int spacing)
{
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

} // namespace

StudioAnnotationToolbar::StudioAnnotationToolbar(ScreenshotStudioView& page, ThemeManager& themeManager,
                                                 LocalizationCenter& l10n, ToolTheme theme, QWidget* parent)
    : QWidget(parent)
    , page_(page)
    , store_(page.store())
    , themeManager_(themeManager)
    , l10n_(l10n)
    , theme_(std::move(theme))
{
    // The widgets must exist before anything else here runs, as both retranslate() and refresh()
    // use the member pointers without checking them.
    build();
    // One handler serves all these signals, so a change is never applied piecemeal. The signals in
    // a braced list must have the same member pointer type, which is why each sender class has its
    // own loop. With this as the context object, the connections end when the toolbar is
    // destroyed.
    const auto refresh = [this] { this->refresh(); };
    for (const auto signal : {&StudioToolChoices::activeToolChanged, &StudioToolChoices::activeColorChanged,
                              &StudioToolChoices::lineWidthChanged, &StudioToolChoices::curvedArrowChanged,
                              &StudioToolChoices::redactStyleChanged, &StudioToolChoices::textHasBackgroundChanged})
        connect(&store_.tools(), signal, this, refresh);
    for (const auto signal :
         {&StudioDocumentHistory::selectedAnnotationIDChanged, &StudioDocumentHistory::documentChanged,
          &StudioDocumentHistory::undoStackChanged, &StudioDocumentHistory::redoStackChanged})
        connect(&store_.history(), signal, this, refresh);
    for (const auto signal : {&StudioScanResults::sensitiveFindingsChanged, &StudioScanResults::isScanningPIIChanged,
                              &StudioScanResults::showOCRDrawerChanged})
        connect(&store_.results(), signal, this, refresh);
    // Both calls are needed: retranslate() sets the fixed captions, while the size label and the
    // Find Private Info caption depend on state and are localised in refresh().
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, [this] {
        retranslate();
        this->refresh();
    });
    // The signals report only later changes, so the first captions and state are filled in by
    // hand.
    retranslate();
    refresh();
}

void StudioAnnotationToolbar::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    column->addWidget(buildToolRow());
    column->addWidget(buildOptionsBar());
}

// Puts the wrapping tool buttons on the left and the three history buttons on the right. Each tool
// button is also stored under its kind, which is how refresh() finds the one to mark.
QWidget* StudioAnnotationToolbar::buildToolRow()
{
    auto* row = new QWidget(this);
    auto* layout = tightRow(row, 6);
    auto* toolArea = new QWidget(row);
    auto* tools = new StudioFlowLayout(4, 4, StudioFlowLayout::Alignment::leading, toolArea);
    for (const Kind kind : ScreenshotAnnotation::allToolKinds) {
        auto* button = new ScreenshotToolButton(kind, theme_.primary, themeManager_, l10n_, toolArea);
        connect(button, &QAbstractButton::clicked, this, [this, kind] { page_.annotations().selectTool(kind); });
        tools->addWidget(button);
        tools_[kind] = button;
    }
    // The stretch of 1 hands the spare width to the tools, so they wrap only when the row is
    // really too narrow. Top alignment keeps Undo, Redo and Clear beside the first line of tools
    // when there are several.
    layout->addWidget(toolArea, 1, Qt::AlignTop);

    const QColor studioAccent = ToolTheme::accent().primary;
    undo_ = new StudioIconButton(QStringLiteral("arrow.uturn.backward"), iconButtonSize, false, studioAccent, {},
                                 themeManager_, row);
    redo_ = new StudioIconButton(QStringLiteral("arrow.uturn.forward"), iconButtonSize, false, studioAccent, {},
                                 themeManager_, row);
    clear_ = new StudioIconButton(QStringLiteral("eraser.line.dashed"), iconButtonSize, false, StudioTools::red(), {},
                                  themeManager_, row);
    // Undo and redo act on the history directly; its stack and document signals then bring the
    // toolbar up to date through refresh(). Clearing goes through the page's annotation editor
    // instead.
    connect(undo_, &QAbstractButton::clicked, &store_.history(), &StudioDocumentHistory::undo);
    connect(redo_, &QAbstractButton::clicked, &store_.history(), &StudioDocumentHistory::redo);
    connect(clear_, &QAbstractButton::clicked, this, [this] { page_.annotations().clearAnnotations(); });
    for (QWidget* button : {static_cast<QWidget*>(undo_), static_cast<QWidget*>(redo_), static_cast<QWidget*>(clear_)})
        layout->addWidget(button, 0, Qt::AlignTop);
    return row;
}

// Creates every option control up front, whichever tool is active; refresh() then shows the ones
// that apply. The flow layout wraps them when the bar is narrow.
QWidget* StudioAnnotationToolbar::buildOptionsBar()
{
    auto* bar = new QWidget(this);
    auto* flow = new StudioFlowLayout(8, 6, StudioFlowLayout::Alignment::leading, bar);

    auto* paletteRow = new QWidget(bar);
    auto* palette = tightRow(paletteRow, 4);
    // The colour is captured by value because the loop variable is gone by the time a swatch is
    // clicked. The list keeps the swatches so that refresh() can mark the current one.
    for (const RGBAColor& color : StudioTools::palette()) {
        auto* swatch = new StudioColorSwatch(color, theme_.primary, themeManager_, paletteRow);
        connect(swatch, &QAbstractButton::clicked, this, [this, color] { page_.annotations().applyColor(color); });
        palette->addWidget(swatch);
        swatches_.append(swatch);
    }
    flow->addWidget(paletteRow);

    widthControl_ = new QWidget(bar);
    auto* width = tightRow(widthControl_, 5);
    sizeLabel_ = new QLabel(widthControl_);
    sizeLabel_->setFont(studioFont(StudioTextStyle::caption, themeManager_.fontScale(), {}, {}, true));
    sizeLabel_->setForegroundRole(QPalette::PlaceholderText);
    slider_ = new QSlider(Qt::Horizontal, widthControl_);
    slider_->setRange(4, 24);
    slider_->setSingleStep(1);
    slider_->setPageStep(1);
    slider_->setFixedWidth(sliderWidth);
    // The drag is one undo step, recorded when the slider is pressed.
    connect(slider_, &QSlider::sliderPressed, this, [this] { page_.annotations().lineWidthEditingChanged(true); });
    connect(slider_, &QSlider::sliderReleased, this, [this] { page_.annotations().lineWidthEditingChanged(false); });
    // QSlider holds whole numbers only, so it counts half points: position 9 writes a width of
    // 4.5. valueChanged also fires when code moves the slider, so refresh() has to block it.
    connect(slider_, &QSlider::valueChanged, this,
            [this](int halfSteps) { page_.annotations().setLineWidth(halfSteps / 2.0); });
    width->addWidget(sizeLabel_);
    width->addWidget(slider_);
    flow->addWidget(widthControl_);

    curved_ = new QCheckBox(bar);
    // clicked is emitted for the user's action but not by setChecked(), so refresh() can set the
    // box without writing the option back. The pill checkbox relies on the same rule.
    connect(curved_, &QCheckBox::clicked, this, [this](bool on) { page_.annotations().setCurvedArrow(on); });
    flow->addWidget(curved_);

    chipRow_ = new QWidget(bar);
    auto* chips = tightRow(chipRow_, 3);
    for (const Style style : ScreenshotAnnotation::allRedactStyles) {
        auto* chip = new StudioRedactChip(style, theme_.primary, themeManager_, l10n_, chipRow_);
        connect(chip, &QAbstractButton::clicked, this, [this, style] { page_.annotations().applyRedactStyle(style); });
        chips->addWidget(chip);
        chips_[style] = chip;
    }
    flow->addWidget(chipRow_);

    pill_ = new QCheckBox(bar);
    connect(pill_, &QCheckBox::clicked, this, [this](bool on) { page_.annotations().setTextHasBackground(on); });
    flow->addWidget(pill_);
    for (QCheckBox* toggle : {curved_, pill_})
        toggle->setFont(studioFont(StudioTextStyle::caption, themeManager_.fontScale()));

    editText_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, theme_.primary, false}, themeManager_, bar);
    editText_->setSymbol(QStringLiteral("pencil"));
    editText_->setControlSize(StudioControlSize::mini);
    // The selection is looked up at the time of the click, and its kind is tested again, so
    // beginEditingText() is called only with a text annotation.
    connect(editText_, &QAbstractButton::clicked, this, [this] {
        if (const auto selected = page_.annotations().selectedAnnotation(); selected && selected->kind == Kind::text)
            page_.annotations().beginEditingText(*selected);
    });
    flow->addWidget(editText_);

    resetCrop_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, ToolTheme::accent().primary, false},
                                  themeManager_, bar);
    resetCrop_->setControlSize(StudioControlSize::mini);
    connect(resetCrop_, &QAbstractButton::clicked, this, [this] { page_.annotations().resetCrop(); });
    flow->addWidget(resetCrop_);

    delete_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, StudioTools::red(), false}, themeManager_, bar);
    delete_->setControlSize(StudioControlSize::mini);
    // The id is read when the button is clicked, not when it is built, so the deletion applies to
    // the current selection.
    connect(delete_, &QAbstractButton::clicked, this,
            [this] { page_.annotations().deleteAnnotation(store_.history().selectedAnnotationID()); });
    flow->addWidget(delete_);

    findPrivateInfo_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, StudioTools::orange(), false},
                                        themeManager_, bar);
    findPrivateInfo_->setSymbol(QStringLiteral("shield.lefthalf.filled"));
    findPrivateInfo_->setControlSize(StudioControlSize::small);
    connect(findPrivateInfo_, &QAbstractButton::clicked, this, [this] { page_.findings().findPrivateInfo(); });
    flow->addWidget(findPrivateInfo_);
    // Shown as it is in every language.
    ocr_ = new StudioButton(QStringLiteral("OCR"), StudioSecondaryButtonStyle{false, theme_.primary, false},
                            themeManager_, bar);
    ocr_->setSymbol(QStringLiteral("doc.text.viewfinder"));
    ocr_->setControlSize(StudioControlSize::small);
    connect(ocr_, &QAbstractButton::clicked, this, [this] { page_.recognizedText().showRecognizedText(); });
    flow->addWidget(ocr_);
    return bar;
}

// Sets only the captions that do not depend on state, and needs build() to have run. The key names
// are appended after translation and so read the same in every language. The tool buttons and
// redact chips are given the localisation object themselves and are not handled here.
void StudioAnnotationToolbar::retranslate()
{
    undo_->setHelpText(l10n_.localized(QStringLiteral("Undo")) + undoKeys);
    redo_->setHelpText(l10n_.localized(QStringLiteral("Redo")) + redoKeys);
    clear_->setHelpText(l10n_.localized(QStringLiteral("Clear Annotations")));
    curved_->setText(l10n_.localized(QStringLiteral("Curved")));
    pill_->setText(l10n_.localized(QStringLiteral("Pill Bg")));
    editText_->setText(l10n_.localized(QStringLiteral("Edit Text")));
    resetCrop_->setText(l10n_.localized(QStringLiteral("Reset Crop")));
    delete_->setText(l10n_.localized(QStringLiteral("Delete")));
}

// Copies the store's state into the controls and writes nothing back, so it can run any number of
// times and after any signal. A new control that depends on state needs its line here and its
// change signal in the constructor.
void StudioAnnotationToolbar::refresh()
{
    const Kind active = store_.tools().activeTool();
    for (const auto& [kind, button] : tools_)
        button->setSelected(kind == active);
    undo_->setEnabled(!store_.history().undoStack().isEmpty());
    redo_->setEnabled(!store_.history().redoStack().isEmpty());
    clear_->setVisible(!store_.history().document().annotations.isEmpty());

    // The mark goes by equal colour, so no swatch is marked while the active colour is not in the
    // palette.
    const RGBAColor color = store_.tools().activeColor();
    for (StudioColorSwatch* swatch : swatches_)
        swatch->setCurrent(swatch->color() == color);

    const double width = store_.tools().lineWidth();
    // The cast drops the fraction: a width of 4.5 reads as size 4 although the slider stands at 9.
    sizeLabel_->setText(formatText(l10n_.localized(QStringLiteral("Size %d")), {static_cast<qint64>(width)}));
    {
        // Without the blocker, setValue() would emit valueChanged and call setLineWidth(), turning
        // a display update into an edit. A stored width of 4.3, for example, becomes position 9 by
        // rounding 8.6 and would be written back as 4.5. The handle still moves, since QSlider
        // repaints without its signals.
        const QSignalBlocker quiet(slider_);
        slider_->setValue(static_cast<int>(std::lround(width * 2)));
    }

    // The kind decides which options are visible, but the values shown below come from the tool
    // settings, not from the selected annotation. The two agree once the annotation's settings
    // have been adopted into the tools.
    const Kind kind = page_.annotations().optionsKind();
    const auto selected = page_.annotations().selectedAnnotation();
    curved_->setVisible(kind == Kind::arrow);
    curved_->setChecked(store_.tools().curvedArrow());
    chipRow_->setVisible(kind == Kind::redact);
    for (const auto& [style, chip] : chips_)
        chip->setCurrent(style == store_.tools().redactStyle());
    pill_->setVisible(kind == Kind::text);
    pill_->setChecked(store_.tools().textHasBackground());
    // An active text tool alone is not enough: with nothing selected there is no text to edit, so
    // the button stays hidden.
    editText_->setVisible(kind == Kind::text && selected && selected->kind == Kind::text);
    // These two ignore the kind: Reset Crop follows the document's crop, and Delete follows the
    // selected id.
    resetCrop_->setVisible(store_.history().document().cropRect.has_value());
    delete_->setVisible(!store_.history().selectedAnnotationID().isNull());

    // While a scan runs, the button is disabled and its caption changes, so a second scan cannot
    // be started from here. Its style depends on whether there are findings, and the OCR button's
    // on whether the drawer is shown.
    const bool scanning = store_.results().isScanningPII();
    findPrivateInfo_->setText(l10n_.localized(scanning ? QStringLiteral("Scanning…") : QStringLiteral("Find Private Info")));
    findPrivateInfo_->setStyle(
        StudioSecondaryButtonStyle{!store_.results().sensitiveFindings().empty(), StudioTools::orange(), false});
    findPrivateInfo_->setEnabled(!scanning);
    ocr_->setStyle(StudioSecondaryButtonStyle{store_.results().showOCRDrawer(), theme_.primary, false});
}
