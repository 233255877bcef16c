/*
 * Implements the slider row and the labelled row, with helpers for the value text and for dimming
 * a row. A slider row keeps the exact value as a double beside an integer QSlider and converts
 * between them through its scale. User movement runs from the slider through clamping to the
 * readout and the valueEdited signal. Values set by code run the other way, through showValue,
 * with the slider's signals blocked.
 */
#include "video/editor/InspectorRows.h"

#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace InspectorRows {

// With no format, 0.25 with multiplier 100 and suffix "%" reads "25%". When a format is given the
// suffix is ignored, so a unit has to be part of the format, as in "%.1fs".
QString readout(double value, const std::optional<QString>& format, const QString& suffix, double multiplier)
{
    if (format)
        return formatText(*format, {value * multiplier});
    return roundedValueText(value, multiplier, suffix);
}

void setDependentEnabled(QWidget* row, bool enabled)
{
    row->setEnabled(enabled);
    if (enabled) {
        // Setting a null effect also deletes the installed one, so the next dimming creates a new
        // effect.
        row->setGraphicsEffect(nullptr);
        return;
    }
    // An opacity effect already in place is reused, so disabling a row twice is harmless. Another
    // kind of effect fails the cast and is replaced.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(row->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(row);
        row->setGraphicsEffect(effect);
    }
    effect->setOpacity(dependentOpacity);
}

// Reads the effect itself, not the enabled flag: a row disabled by other means still counts as
// drawn at 1.
double drawnOpacity(const QWidget* row)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(row->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

} // namespace InspectorRows

namespace {

QLabel* captionLabel(const QString& text, ThemeManager& themeManager, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(studioFont(StudioTextStyle::caption, themeManager.fontScale()));
    return label;
}

} // namespace

// The row starts with value 0 and an empty readout; it needs a showValue call before it is shown,
// which sliderRow makes.
InspectorSliderRow::InspectorSliderRow(const QString& title, std::optional<QString> format, QString suffix,
                                       double multiplier, ContinuousRange range, ThemeManager& themeManager,
                                       QWidget* parent)
    : QWidget(parent), format_(std::move(format)), suffix_(std::move(suffix)), multiplier_(multiplier), range_(range)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    title_ = captionLabel(title, themeManager, this);
    readout_ = new QLabel(this);
    readout_->setTextFormat(Qt::PlainText);
    readout_->setFont(studioFont(StudioTextStyle::micro, themeManager.fontScale(), {}, {}, true));
    readout_->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(title_);
    header->addStretch(1);
    header->addWidget(readout_);
    column->addLayout(header);

    slider_ = new QSlider(Qt::Horizontal, this);
    // QSlider knows only integers, so its positions run from 0 to steps and scale() maps them to
    // values. An arrow key moves a hundredth of the travel, a page step a tenth.
    slider_->setRange(0, ContinuousRange::steps);
    slider_->setSingleStep(ContinuousRange::steps / 100);
    slider_->setPageStep(ContinuousRange::steps / 10);
    slider_->setAccessibleName(title);
    column->addWidget(slider_);
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        // The scale can be wider than the range, so the value is held to the range here. On a
        // scale of 0 to 10 with a range of 0 to 4, a thumb dragged to 7 gives 4.
        const double value = std::clamp(scale().value(position), range_.minimum, range_.maximum);
        if (scale_ && scale().position(value) != position) {
            // Past the range on a wider scale: the thumb stays at the range's end.
            const QSignalBlocker quiet(slider_);
            slider_->setValue(scale().position(value));
        }
        // Dragging on beyond the range's end keeps giving the same clamped value, and this check
        // stops it from being reported again.
        if (value == value_)
            return;
        // The value and readout are updated before the signal goes out, so a receiver that reads
        // shownValue or refreshes the row finds the new state.
        value_ = value;
        readout_->setText(InspectorRows::readout(value_, format_, suffix_, multiplier_));
        Q_EMIT valueEdited(value);
    });
}

// The value is kept as given, even outside the range: shownValue and the readout stay true to the
// stored value while the thumb stands at the nearest end.
void InspectorSliderRow::showValue(double value)
{
    value_ = value;
    readout_->setText(InspectorRows::readout(value, format_, suffix_, multiplier_));
    // The slider clamps a value it cannot reach; that must not come back as an edit.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(scale().position(value));
}

void InspectorSliderRow::setRange(ContinuousRange range)
{
    // The value shown is not clamped to the new range. It is shown again because, without a
    // separate scale, the thumb's position depends on the range.
    range_ = range;
    showValue(value_);
}

void InspectorSliderRow::setScale(ContinuousRange scale)
{
    // The scale changes only how positions map to values; what the slider can report is still
    // limited by range_.
    scale_ = scale;
    showValue(value_);
}

QWidget* labeledRow(const QString& englishTitle, QWidget* control, ThemeManager& themeManager, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    QLabel* title = captionLabel(localized(englishTitle), themeManager, row);
    title->setWordWrap(true);
    // This policy replaces the one QLabel set up for word wrap, so height-for-width has to be
    // switched on again; without it the layout would not ask for the height of a wrapped label.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    title->setSizePolicy(policy);
    line->addWidget(title, 1);
    line->addSpacing(8);
    // The fixed width lines up the controls of different rows in one column. rowOf in
    // InspectorPageParts relies on this nesting of control, slot and row.
    auto* slot = new QWidget(row);
    slot->setFixedWidth(int(InspectorRows::controlSlotWidth));
    auto* slotLine = new QHBoxLayout(slot);
    slotLine->setContentsMargins(0, 0, 0, 0);
    // The control may arrive with another parent; from here on the slot owns it.
    control->setParent(slot);
    control->setMaximumWidth(int(InspectorRows::controlSlotWidth));
    slotLine->addWidget(control, 0, Qt::AlignCenter);
    line->addWidget(slot, 0, Qt::AlignVCenter);
    return row;
}

InspectorSliderRow* sliderRow(const QString& title, std::optional<QString> format, double value,
                              std::function<void(double)> write, const QString& suffix, double multiplier,
                              ContinuousRange range, ThemeManager& themeManager, QWidget* parent)
{
    auto* row = new InspectorSliderRow(title, std::move(format), suffix, multiplier, range, themeManager, parent);
    // The first value is shown before write is connected, so setting up the row cannot reach it.
    row->showValue(value);
    QObject::connect(row, &InspectorSliderRow::valueEdited, row, std::move(write));
    return row;
}
