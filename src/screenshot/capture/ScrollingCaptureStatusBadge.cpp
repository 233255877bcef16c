/*
 * Shows one status as a symbol beside wrapped text on a rounded, tinted background. setStatus()
 * hands text and color to the child widgets and keeps the color for paintEvent(), which derives
 * both fill and outline from it. Fonts and symbol size are set separately through setFonts().
 */
#include "screenshot/capture/ScrollingCaptureStatusBadge.h"

#include "ui/controls/ColorOpacity.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioSymbolView.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace {
constexpr double badgeCornerRadius = 8;
} // namespace

ScrollingCaptureStatusBadge::ScrollingCaptureStatusBadge(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ScrollingCaptureStatusBadge"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    symbol_ = new StudioSymbolView(QString(), 11.5, this);
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("ScrollingCaptureStatusText"));
    label_->setWordWrap(true);
    // Keeps QLabel from detecting rich text, so markup characters in a status appear literally.
    label_->setTextFormat(Qt::PlainText);
    label_->setAccessibleName(QStringLiteral("Status"));
    label_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(label_, 1, Qt::AlignVCenter);
}

void ScrollingCaptureStatusBadge::setStatus(const QString& text, const QString& symbol, const QColor& color)
{
    label_->setText(text);
    label_->setAccessibleDescription(text);
    symbol_->setSymbol(symbol);
    symbol_->setColor(color);
    color_ = color;
    // The children refresh themselves, but the background is painted here and needs its own
    // repaint for the new color.
    update();
}

void ScrollingCaptureStatusBadge::setFonts(const QFont& textFont, double symbolSide)
{
    // The height limit below is computed from this same font, so both must change together; a line
    // spacing of 14.3 gives 28.6, rounded up to 29 pixels.
    label_->setFont(textFont);
    // At most two lines.
    label_->setMaximumHeight(int(std::ceil(QFontMetricsF(textFont).lineSpacing() * 2)));
    symbol_->setSide(symbolSide);
}

QString ScrollingCaptureStatusBadge::text() const { return label_->text(); }

void ScrollingCaptureStatusBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    RoundedSurface::fill(p, rect(), badgeCornerRadius, {withAlpha(color_, 0.12)});
    RoundedSurface::strokeInside(p, rect(), badgeCornerRadius, withAlpha(color_, 0.28), 1);
}
