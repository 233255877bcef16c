/*
 * Turns a volume's byte counts into a used fraction and derives the percentage, level color, fill
 * width and gradient from it. The widget keeps just the clamped fraction; setting it schedules a
 * repaint, and painting works out the geometry and colors afresh, so a resize needs no extra
 * bookkeeping.
 */
#include "tools/disk/pages/DiskUsageBar.h"

#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/pages/StatusColors.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace DiskUsage {

double usedFraction(qint64 totalBytes, qint64 availableBytes)
{
    if (totalBytes < 1)
        return 0;
    // More available than total counts as nothing used: total 100, available 120 gives 0, not
    // -0.2.
    const qint64 used = std::max<qint64>(0, totalBytes - availableBytes);
    return std::clamp(double(used) / double(totalBytes), 0.0, 1.0);
}

int percentage(double fraction) { return int(std::lround(fraction * 100)); }

QColor levelColor(double fraction, const QColor& primary, ColorScheme scheme)
{
    // The comparison is strict and uses the unrounded fraction: 0.85 keeps the primary color while
    // 0.854 turns orange, though both read as 85%.
    return fraction > warningLevel ? StatusColors::orange(scheme) : primary;
}

// At width 200 a fraction of 0.01 would give 2, so the minimum of 8 applies; even a fraction of 0
// shows a stub.
double fillWidth(double width, double fraction) { return std::max(8.0, width * fraction); }

std::pair<QColor, QColor> fillColors(double fraction, const ToolTheme& theme)
{
    if (fraction > warningLevel) {
        const ToolTheme recording = ToolTheme::forKey(ToolThemeKey::recordScreen);
        return {recording.primary, recording.secondary};
    }
    return {theme.primary, theme.secondary};
}

} // namespace DiskUsage

DiskUsageBar::DiskUsageBar(ToolTheme theme, double height, QWidget* parent)
    : QWidget(parent), theme_(std::move(theme)), height_(height)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DiskUsageBar::setFraction(double fraction)
{
    fraction_ = std::clamp(fraction, 0.0, 1.0);
    update();
}

QRectF DiskUsageBar::fillRect() const
{
    return QRectF(0, 0, DiskUsage::fillWidth(width(), fraction_), height());
}

QSize DiskUsageBar::sizeHint() const { return {200, int(std::ceil(height_))}; }

QSize DiskUsageBar::minimumSizeHint() const { return {8, int(std::ceil(height_))}; }

void DiskUsageBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    auto capsule = [](const QRectF& box) {
        QPainterPath path;
        path.addRoundedRect(box, box.height() / 2, box.height() / 2);
        return path;
    };
    p.fillPath(capsule(QRectF(rect())), withAlpha(StudioControlColors::primaryOf(*this), 0.08));
    const QRectF fill = fillRect();
    const auto [from, to] = DiskUsage::fillColors(fraction_, theme_);
    // The gradient spans the fill, not the track, so both end colors show however short the fill
    // is.
    QLinearGradient gradient(fill.topLeft(), fill.topRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    p.fillPath(capsule(fill), gradient);
}
