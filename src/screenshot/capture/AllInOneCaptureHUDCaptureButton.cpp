/*
 * Draws and measures a capture button with a symbol, a title below it and an optional count badge.
 * Fonts and symbol size are worked out from the theme's current font scale at each use, so nothing
 * has to be refreshed when the scale changes beyond a new layout and a repaint. The size hints and
 * the painting share these measurements and must stay in step, or the content no longer fits the
 * height the layout gives.
 */
#include "screenshot/capture/AllInOneCaptureHUDCaptureButton.h"

#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/icons/StudioIcons.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double verticalPadding = 7;
constexpr double spacing = 4;
constexpr double cornerRadius = 10;
// Below this share of its normal size a title is no longer shrunk but cut with an ellipsis.
constexpr double minimumTitleScale = 0.8;

} // namespace

AllInOneCaptureHUDCaptureButton::AllInOneCaptureHUDCaptureButton(QString symbol, ThemeManager& themeManager,
                                                                 QWidget* parent)
    : QAbstractButton(parent)
    , symbol_(std::move(symbol))
    , themeManager_(themeManager)
{
    // A click must not move the keyboard focus to the button.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    // Buttons in a row share its width, while the height stays at the hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A new scale changes the size hints as well as the drawing, so both calls are needed. Passing
    // this as context ends the connection with the button.
    connect(&themeManager_, &ThemeManager::fontSizeChanged, this, [this] {
        updateGeometry();
        update();
    });
}

void AllInOneCaptureHUDCaptureButton::setTint(const QColor& tint)
{
    tint_ = tint;
    update();
}

// A repaint is enough, because the badge lies over the tile and has no part in the size hints.
void AllInOneCaptureHUDCaptureButton::setBadgeCount(qsizetype count)
{
    if (badgeCount_ == count)
        return;
    badgeCount_ = count;
    update();
}

QFont AllInOneCaptureHUDCaptureButton::titleFont() const
{
    return studioCustomFont(11, QFont::DemiBold, StudioFontDesign::standard, false, themeManager_.fontScale());
}

QFont AllInOneCaptureHUDCaptureButton::badgeFont() const
{
    return studioCustomFont(9, QFont::Bold, StudioFontDesign::standard, true, themeManager_.fontScale());
}

double AllInOneCaptureHUDCaptureButton::symbolSide() const { return studioFontSize(17, themeManager_.fontScale()); }

// With a title 60 wide, a symbol of 17 and a line height of 14, this gives 60 + 12 = 72 by 14 + 17
// + 4 + 14 = 49. Rounding up keeps fractions from being cut off.
QSize AllInOneCaptureHUDCaptureButton::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    const double width = std::max(metrics.horizontalAdvance(text()), symbolSide()) + 12;
    const double height = verticalPadding * 2 + symbolSide() + spacing + metrics.height();
    return {int(std::ceil(width)), int(std::ceil(height))};
}

// The title's width is left out, so a layout may make the button narrower than its title;
// paintEvent then shrinks or cuts the text. The height does not give way.
QSize AllInOneCaptureHUDCaptureButton::minimumSizeHint() const
{
    return {int(std::ceil(symbolSide() + 8)), sizeHint().height()};
}

void AllInOneCaptureHUDCaptureButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // Colours and opacity are read while painting, so these changes need a repaint to show.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        update();
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

void AllInOneCaptureHUDCaptureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Applies to everything drawn below and multiplies with each colour's own alpha: a disabled
    // symbol ends at 0.45 × 0.55, about 0.25.
    p.setOpacity(paintOpacity());
    const QColor primary = StudioControlColors::primaryOf(*this);
    const QColor secondary = StudioControlColors::secondaryOf(*this);
    const QRectF box = rect();
    RoundedSurface::fill(p, box, cornerRadius, {withAlpha(primary, isDown() ? 0.1 : 0.05)});

    const double side = symbolSide();
    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    const double contentHeight = side + spacing + metrics.height();
    // Symbol, gap and title are centred as one block.
    const double top = (box.height() - contentHeight) / 2.0;
    const QColor symbolColor = isEnabled() ? tint_ : withAlpha(secondary, 0.45);
    StudioIcons::paint(p, QRectF((box.width() - side) / 2.0, top, side, side), symbol_, symbolColor);

    // One line; a title too wide shrinks down to 0.8 of its size before it is cut.
    QFont fitted = font;
    // The floor of 1 keeps the available width positive on a very narrow button.
    const double available = std::max(box.width() - 6, 1.0);
    const double natural = metrics.horizontalAdvance(text());
    if (natural > available) {
        // With 60 available, a title of 70 is scaled by about 0.86 and fits. One of 100 stops at
        // 0.8, is still about 80 wide, and is cut by the elision below.
        const double scale = std::max(minimumTitleScale, available / natural);
        fitted.setPointSizeF(font.pointSizeF() * scale);
    }
    p.setFont(fitted);
    p.setPen(isEnabled() ? primary : secondary);
    // The height comes from the unshrunk font, so a shrunk title stays centred on the same line as
    // its neighbours' titles.
    const QRectF titleBox(3, top + side + spacing, available, metrics.height());
    p.drawText(titleBox, Qt::AlignCenter, QFontMetricsF(fitted).elidedText(text(), Qt::ElideRight, available));

    // Drawn last, so the badge covers whatever lies beneath it.
    if (showsBadge()) {
        const QFont small = badgeFont();
        const QFontMetricsF badgeMetrics(small);
        const QString count = badgeText();
        const QSizeF size(badgeMetrics.horizontalAdvance(count) + 9, badgeMetrics.height() + 2);
        const QRectF badge(box.right() - 4 - size.width(), box.top() + 4, size.width(), size.height());
        // A radius of half the height makes the ends fully round.
        RoundedSurface::fill(p, badge, size.height() / 2.0, {tint_.isValid() ? tint_ : primary});
        p.setFont(small);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, count);
    }
}
