/*
 * Draws one timer choice as a capsule and sizes it to its text. The selected flag changes colours
 * but not the font, so choosing a chip repaints it without moving its neighbours. Measuring and
 * painting both go through chipFont(), which reads the font scale afresh on each call.
 */
#include "screenshot/capture/AllInOneCaptureHUDTimerChip.h"

#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioControlColors.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double horizontalPadding = 7;
constexpr double verticalPadding = 3;

} // namespace

AllInOneCaptureHUDTimerChip::AllInOneCaptureHUDTimerChip(QColor themePrimary, ThemeManager& themeManager,
                                                         QWidget* parent)
    : QAbstractButton(parent)
    , themePrimary_(std::move(themePrimary))
    , themeManager_(themeManager)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A new font scale alters the size hint as well as the look, so the layout must be told before
    // the repaint.
    connect(&themeManager_, &ThemeManager::fontSizeChanged, this, [this] {
        updateGeometry();
        update();
    });
}

void AllInOneCaptureHUDTimerChip::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

QColor AllInOneCaptureHUDTimerChip::fillColor() const
{
    // The chosen chip gets a 22% tint of the tool's colour, the others a 5% tint of the primary
    // text colour.
    return selected_ ? withAlpha(themePrimary_, 0.22) : withAlpha(StudioControlColors::primaryOf(*this), 0.05);
}

QColor AllInOneCaptureHUDTimerChip::textColor() const
{
    return selected_ ? themePrimary_ : StudioControlColors::secondaryOf(*this);
}

QFont AllInOneCaptureHUDTimerChip::chipFont() const
{
    return studioFont(StudioTextStyle::micro, themeManager_.fontScale(), QFont::DemiBold);
}

QSize AllInOneCaptureHUDTimerChip::sizeHint() const
{
    const QFontMetricsF metrics(chipFont());
    // Rounded up so the text is not clipped: an advance of 15.2 plus 14 of padding gives 29.2,
    // hence 30.
    return {int(std::ceil(metrics.horizontalAdvance(text()) + horizontalPadding * 2)),
            int(std::ceil(metrics.height() + verticalPadding * 2))};
}

void AllInOneCaptureHUDTimerChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // A radius of half the height makes both ends full half circles.
    RoundedSurface::fill(p, box, box.height() / 2.0, {fillColor()});
    p.setFont(chipFont());
    p.setPen(textColor());
    p.drawText(box, Qt::AlignCenter, text());
}
