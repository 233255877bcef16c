#pragma once

#include "services/theme/Appearance.h"
#include "services/theme/ToolTheme.h"

#include <QColor>
#include <QWidget>

#include <utility>

// How full a volume (or the memory) is, and the bar that shows it. The rules
// are pure functions so a table test can check them.
namespace DiskUsage {

// Above this used fraction the level turns orange.
inline constexpr double warningLevel = 0.85;

// (total − available, never below 0) ÷ total, clamped to 0…1; 0 for a total below 1.
double usedFraction(qint64 totalBytes, qint64 availableBytes);
// The fraction in whole percent, halves away from zero.
int percentage(double fraction);
// Orange above the warning level, else the theme's primary.
QColor levelColor(double fraction, const QColor& primary, ColorScheme scheme);
// The fill's width: the offered width times the fraction, never below 8 points.
double fillWidth(double width, double fraction);
// The fill's gradient: the page theme's primary and secondary, or those of the
// recording tool's theme above the warning level.
std::pair<QColor, QColor> fillColors(double fraction, const ToolTheme& theme);

} // namespace DiskUsage

// The usage bar: a faint capsule track and, over it, a gradient capsule as
// wide as the used fraction of the track.
class DiskUsageBar : public QWidget {
    Q_OBJECT
public:
    DiskUsageBar(ToolTheme theme, double height, QWidget* parent = nullptr);

    double fraction() const { return fraction_; }
    void setFraction(double fraction);
    // The fill as drawn at the current width.
    QRectF fillRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ToolTheme theme_;
    double height_;
    double fraction_ = 0;
};
