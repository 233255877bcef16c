#pragma once

#include "ui/controls/ContinuousRange.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QSlider;
class ThemeManager;

// The two row shapes every inspector tab is made of.
namespace InspectorRows {

inline constexpr double controlSlotWidth = 152;
inline constexpr double dependentOpacity = 0.45;

// The readout of a slider row: the format filled with value × multiplier, or
// without one, value × multiplier rounded half away from zero with the suffix
// right after it.
QString readout(double value, const std::optional<QString>& format, const QString& suffix, double multiplier);

// A control that depends on a switch: disabled and drawn at 0.45 while off.
void setDependentEnabled(QWidget* row, bool enabled);
// The opacity a row is drawn at: 1, or 0.45 while it depends on a switch that is off.
double drawnOpacity(const QWidget* row);

} // namespace InspectorRows

// A label and the current value above a continuous slider. Showing a value
// writes nothing, also when the slider cannot reach it; moving the slider
// reports each new value once.
class InspectorSliderRow : public QWidget {
    Q_OBJECT
public:
    InspectorSliderRow(const QString& title, std::optional<QString> format, QString suffix, double multiplier,
                       ContinuousRange range, ThemeManager& themeManager, QWidget* parent = nullptr);

    void showValue(double value);
    double shownValue() const { return value_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* readoutLabel() const { return readout_; }
    QSlider* slider() const { return slider_; }
    // The values the slider can give.
    const ContinuousRange& range() const { return range_; }
    // A new range for the value shown; like showValue, it writes nothing.
    void setRange(ContinuousRange range);
    // The scale the thumb moves over, when wider than the range (a time slider
    // over the whole recording, so Start and End line up); the range's own else.
    const ContinuousRange& scale() const { return scale_ ? *scale_ : range_; }
    void setScale(ContinuousRange scale);

Q_SIGNALS:
    void valueEdited(double value);

private:
    std::optional<QString> format_;
    QString suffix_;
    double multiplier_;
    ContinuousRange range_;
    std::optional<ContinuousRange> scale_;
    double value_ = 0;
    QLabel* title_ = nullptr;
    QLabel* readout_ = nullptr;
    QSlider* slider_ = nullptr;
};

// A label, looked up here, beside a control kept in a 152-point slot; a long
// label wraps onto further lines.
QWidget* labeledRow(const QString& englishTitle, QWidget* control, ThemeManager& themeManager,
                    QWidget* parent = nullptr);

// A slider row whose title the caller has already looked up; edits go to write.
InspectorSliderRow* sliderRow(const QString& title, std::optional<QString> format, double value,
                              std::function<void(double)> write, const QString& suffix, double multiplier,
                              ContinuousRange range, ThemeManager& themeManager, QWidget* parent = nullptr);
