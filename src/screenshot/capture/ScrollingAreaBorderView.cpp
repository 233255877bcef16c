#include "screenshot/capture/ScrollingAreaBorderView.h"

#include "ui/controls/ColorOpacity.h"
#include "ui/controls/RoundedSurface.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QPen>

namespace {

QPen dashPen(const QColor& color)
{
    QPen pen(color, ScrollingAreaBorderView::lineWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Qt counts dashes in line widths.
    pen.setDashPattern({8 / ScrollingAreaBorderView::lineWidth, 5 / ScrollingAreaBorderView::lineWidth});
    pen.setDashOffset(0);
    return pen;
}

// Inset by half the line so the stroke lies inside the edge.
QPainterPath borderPath(const QSizeF& size)
{
    const double half = ScrollingAreaBorderView::lineWidth / 2;
    return RoundedSurface::path(QRectF(QPointF(0, 0), size).adjusted(half, half, -half, -half),
                                ScrollingAreaBorderView::cornerRadius);
}

} // namespace

ScrollingAreaBorderView::ScrollingAreaBorderView(const ToolTheme& theme, QWidget* parent)
    : QWidget(parent)
    , theme_(theme)
{
    setObjectName(QStringLiteral("ScrollingAreaBorderView"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

ScrollingAreaBorderView::~ScrollingAreaBorderView() = default;

QRegion ScrollingAreaBorderView::dashRegion(const QSize& size)
{
    if (size.isEmpty())
        return {};
    QImage dashes(size, QImage::Format_ARGB32_Premultiplied);
    dashes.fill(Qt::transparent);
    QPainter p(&dashes);
    p.setPen(dashPen(Qt::black));
    p.setBrush(Qt::NoBrush);
    p.drawPath(borderPath(size));
    p.end();
    return QRegion(QBitmap::fromImage(dashes.createAlphaMask()));
}

void ScrollingAreaBorderView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(dashPen(withAlpha(theme_.primary, 0.92)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(borderPath(size()));
}
