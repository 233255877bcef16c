#include "ui/pages/MiniSpinner.h"

#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioControlColors.h"

#include <QPainter>
#include <QtMath>

MiniSpinner::MiniSpinner(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
    timer_.setInterval(90);
    connect(&timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % spokes;
        update();
    });
}

void MiniSpinner::showEvent(QShowEvent* event)
{
    timer_.start();
    QWidget::showEvent(event);
}

void MiniSpinner::hideEvent(QHideEvent* event)
{
    timer_.stop();
    QWidget::hideEvent(event);
}

void MiniSpinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = StudioControlColors::primaryOf(*this);
    const QPointF centre = QRectF(rect()).center();
    const double outer = std::min(width(), height()) / 2.0 - 0.75;
    const double inner = outer * 0.45;
    for (int i = 0; i < spokes; ++i) {
        // The spoke at the current step is darkest; the ones behind it fade.
        const int age = (step_ - i + spokes) % spokes;
        p.setPen(QPen(withAlpha(ink, 0.85 - 0.09 * age), 1.5, Qt::SolidLine, Qt::RoundCap));
        const double angle = 2 * M_PI * i / spokes - M_PI / 2;
        const QPointF dir(std::cos(angle), std::sin(angle));
        p.drawLine(centre + dir * inner, centre + dir * outer);
    }
}
