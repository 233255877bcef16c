#include "screenshot/capture/CaptureToastSymbolButton.h"

#include "ui/controls/RoundedSurface.h"
#include "ui/icons/StudioIcons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

CaptureToastSymbolButton::CaptureToastSymbolButton(QString symbol, const QString& text,
                                                   const StudioSecondaryButtonStyle& style,
                                                   ThemeManager& themeManager, QWidget* parent)
    : StudioButton(text, style, themeManager, parent)
    , symbol_(std::move(symbol))
{
}

double CaptureToastSymbolButton::symbolSide() const { return std::round(fontSize()); }

QSize CaptureToastSymbolButton::sizeHint() const
{
    const QSize label = StudioButton::sizeHint();
    return {label.width() + int(std::ceil(symbolSide() + gap)), label.height()};
}

void CaptureToastSymbolButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(paintOpacity());
    const StudioButtonMetrics metrics = studioButtonMetrics(controlSize());
    const QRectF box(rect());
    RoundedSurface::fill(p, box, metrics.cornerRadius, {fillColor()});
    RoundedSurface::strokeInside(p, box, metrics.cornerRadius, strokeColor(), StudioSecondaryButtonStyle::borderWidth);

    // Symbol and label side by side, centred together.
    const QFont font = labelFont();
    const QFontMetricsF fm(font);
    const double side = symbolSide();
    const double available = box.width() - 2 * metrics.horizontalPadding - side - gap;
    const QString shown = fm.elidedText(text(), Qt::ElideRight, available);
    const double content = side + gap + fm.horizontalAdvance(shown);
    const double left = box.center().x() - content / 2;
    StudioIcons::paint(p, QRectF(left, box.center().y() - side / 2, side, side), symbol_, foregroundColor());
    p.setFont(font);
    p.setPen(foregroundColor());
    p.drawText(QRectF(left + side + gap, box.top(), content - side - gap + 1, box.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}
