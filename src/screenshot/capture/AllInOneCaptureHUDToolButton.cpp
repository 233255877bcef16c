/*
 * Draws a compact button with a symbol and a title centred as one group, and sizes it to fit them.
 * Symbol, style and hover changes cause a repaint only, while a font scale change also asks the
 * layout for a new size. labelFont() serves both sizeHint() and paintEvent(), so the measured text
 * and the painted text agree.
 */
#include "screenshot/capture/AllInOneCaptureHUDToolButton.h"

#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/icons/StudioIcons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double symbolGap = 4;

} // namespace

AllInOneCaptureHUDToolButton::AllInOneCaptureHUDToolButton(QString symbol, StudioSecondaryButtonStyle style,
                                                           ThemeManager& themeManager, QWidget* parent)
    : QAbstractButton(parent)
    , symbol_(std::move(symbol))
    , style_(std::move(style))
    , themeManager_(themeManager)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&themeManager_, &ThemeManager::fontSizeChanged, this, [this] {
        updateGeometry();
        update();
    });
}

void AllInOneCaptureHUDToolButton::setSymbol(const QString& symbol)
{
    // No geometry update is needed: sizeHint() reserves room for a symbol from the font height,
    // whichever symbol is shown.
    symbol_ = symbol;
    update();
}

void AllInOneCaptureHUDToolButton::setButtonStyle(const StudioSecondaryButtonStyle& style)
{
    style_ = style;
    update();
}

QFont AllInOneCaptureHUDToolButton::labelFont() const
{
    QFont font = studioCustomFont(studioButtonMetrics(StudioControlSize::mini).baseFontSize, QFont::Medium,
                                  StudioFontDesign::standard, false, 1);
    // Replaces the base size with the one for the current font scale; without this the label would
    // ignore the user's setting.
    setLogicalPixelSize(font, studioButtonFontSize(StudioControlSize::mini, themeManager_.fontScale()));
    return font;
}

QSize AllInOneCaptureHUDToolButton::sizeHint() const
{
    const StudioButtonMetrics metrics = studioButtonMetrics(StudioControlSize::mini);
    const QFontMetricsF font(labelFont());
    // Reserves a full font height for the symbol, though paintEvent() draws it at 0.9 of that.
    // With a height of 20 the symbol is 18 wide, which leaves 2 to spare.
    const double width = font.height() + symbolGap + font.horizontalAdvance(text()) + metrics.horizontalPadding * 2;
    return {int(std::ceil(width)), int(std::ceil(font.height() + metrics.verticalPadding * 2))};
}

void AllInOneCaptureHUDToolButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AllInOneCaptureHUDToolButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void AllInOneCaptureHUDToolButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before any drawing so that fill, border, symbol and title all fade together when the
    // button is disabled or pressed.
    p.setOpacity(StudioSecondaryButtonStyle::opacity(isEnabled(), isDown()));
    const ColorScheme scheme = StudioControlColors::colorSchemeOf(*this);
    const StudioButtonMetrics metrics = studioButtonMetrics(StudioControlSize::mini);
    // Half a unit is taken off each side, which keeps the antialiased border clear of the widget's
    // edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    RoundedSurface::fill(p, box, metrics.cornerRadius, {style_.fillColor(themeManager_, scheme, hovered_)});
    RoundedSurface::strokeInside(p, box, metrics.cornerRadius, style_.strokeColor(themeManager_, scheme),
                                 StudioSecondaryButtonStyle::borderWidth);

    const QFont font = labelFont();
    const QFontMetricsF fontMetrics(font);
    const QColor color = style_.textColor(themeManager_, scheme, StudioControlColors::primaryOf(*this));
    const double side = fontMetrics.height() * 0.9;
    const double contentWidth = side + symbolGap + fontMetrics.horizontalAdvance(text());
    // Symbol, gap and title are centred as a group; the title then starts at left + side +
    // symbolGap.
    const double left = (box.width() - contentWidth) / 2.0;
    StudioIcons::paint(p, QRectF(left, (height() - side) / 2.0, side, side), symbol_, color);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(left + side + symbolGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}
