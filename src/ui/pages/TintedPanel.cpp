#include "ui/pages/TintedPanel.h"

#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioControlColors.h"

#include <QPainter>

TintedPanel::TintedPanel(double radius, double fillOpacity, double strokeOpacity, QWidget* parent)
    : QWidget(parent)
    , radius_(radius)
    , fillOpacity_(fillOpacity)
    , strokeOpacity_(strokeOpacity)
{
}

void TintedPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = StudioControlColors::primaryOf(*this);
    const QRectF box(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(ink, fillOpacity_));
    p.drawRoundedRect(box, radius_, radius_);
    if (strokeOpacity_ > 0) {
        p.setPen(QPen(withAlpha(ink, strokeOpacity_), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius_ - 0.5, radius_ - 0.5);
    }
}
