#include "ui/pages/TintedPanel.h"

#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioControlColors.h"

#include <QPainter>

void paintRoundedPanel(QPainter& painter, const QRectF& box, double radius, const QColor& fill, const QColor& stroke)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
    if (stroke.isValid()) {
        painter.setPen(QPen(stroke, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    }
    painter.restore();
}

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
    const QColor ink = StudioControlColors::primaryOf(*this);
    paintRoundedPanel(p, QRectF(rect()), radius_, withAlpha(ink, fillOpacity_),
                      strokeOpacity_ > 0 ? withAlpha(ink, strokeOpacity_) : QColor());
}
