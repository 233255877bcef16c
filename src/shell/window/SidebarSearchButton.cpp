/*
 * Draws a field-like button with a magnifying glass, an elided title and a child widget of key
 * caps at the right edge. Icon size and title font both follow the theme's font scale, so
 * refresh() renews the caps' size, the layout and the picture when the theme changes.
 * resizeEvent() positions the caps, and paintEvent() reads their geometry to find where the title
 * must end.
 */
#include "shell/window/SidebarSearchButton.h"

#include "services/hotkeys/KeyCombo.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/KeycapBadge.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/icons/StudioIcons.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
// The palette's shortcut: command-K, shown with this desktop's key names.
constexpr int kKeyCodeK = 40;
} // namespace

SidebarSearchButton::SidebarSearchButton(const QString& title, ThemeManager& themeManager, QWidget* parent)
    : QAbstractButton(parent), themeManager_(themeManager)
{
    setText(title);
    setObjectName(QStringLiteral("searchTools"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    keycaps_ = new KeycapBadge(KeyCombo{kKeyCodeK, KeyCombo::cmdKey}.displayString(), themeManager_, this);
    // Clicks on the caps go through to the button, so the whole field reacts as one.
    keycaps_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &SidebarSearchButton::refresh);
}

ColorScheme SidebarSearchButton::colorScheme() const { return StudioControlColors::colorSchemeOf(*this); }

QColor SidebarSearchButton::fillColor(ColorScheme scheme)
{
    // White at 0.09, taken again at 0.72, in dark.
    return scheme == ColorScheme::dark ? withAlpha(withAlpha(Qt::white, 0.09), 0.72) : withAlpha(Qt::white, 0.92);
}

QColor SidebarSearchButton::borderColor(ColorScheme scheme)
{
    return withAlpha(scheme == ColorScheme::dark ? QColor(Qt::white) : QColor(Qt::black), 0.14);
}

QFont SidebarSearchButton::titleFont() const
{
    return studioFont(StudioTextStyle::rowTitle, themeManager_.fontScale(), QFont::Normal);
}

double SidebarSearchButton::symbolSide() const { return QFontMetricsF(titleFont()).height() * 0.85; }

QSize SidebarSearchButton::sizeHint() const
{
    const QFontMetricsF title(titleFont());
    const QSize caps = keycaps_->sizeHint();
    const double content = std::max(title.height(), double(caps.height()));
    // The hint counts two spacings between title and caps, while paintEvent() keeps one clear.
    // With an icon of 13.6, a title of 80 and caps of 30 the sum is 167.6, so 168; the title then
    // has 88.4 to draw in.
    const double width = 2 * horizontalPadding + symbolSide() + spacing + title.horizontalAdvance(text()) + spacing
        + spacing + caps.width();
    return {int(std::ceil(width)), int(std::ceil(content + 2 * verticalPadding))};
}

// The width may shrink to nothing, since the title elides; the height may not.
QSize SidebarSearchButton::minimumSizeHint() const { return {0, sizeHint().height()}; }

void SidebarSearchButton::refresh()
{
    keycaps_->adjustSize();
    updateGeometry();
    update();
}

void SidebarSearchButton::resizeEvent(QResizeEvent* event)
{
    const QSize caps = keycaps_->sizeHint();
    keycaps_->setGeometry(int(width() - horizontalPadding - caps.width()), (height() - caps.height()) / 2,
                          caps.width(), caps.height());
    QAbstractButton::resizeEvent(event);
}

void SidebarSearchButton::changeEvent(QEvent* event)
{
    // Colours are looked up while painting and the palette affects no measurement, so a repaint
    // does without a new layout.
    if (event->type() == QEvent::PaletteChange)
        update();
    QAbstractButton::changeEvent(event);
}

void SidebarSearchButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = colorScheme();
    const QRectF box(rect());
    RoundedSurface::fill(p, box, cornerRadius, {fillColor(scheme)});
    RoundedSurface::strokeInside(p, box, cornerRadius, borderColor(scheme), borderWidth);

    const QColor ink = StudioControlColors::secondaryOf(*this);
    const double side = symbolSide();
    StudioIcons::paint(p, QRectF(horizontalPadding, (height() - side) / 2, side, side),
                       QStringLiteral("magnifyingglass"), ink);

    const QFont font = titleFont();
    const double left = horizontalPadding + side + spacing;
    const double right = keycaps_->geometry().left() - spacing;
    // The clamp keeps the width from going negative when the button is too narrow for icon and
    // caps.
    const QRectF titleArea(left, 0, std::max(0.0, right - left), height());
    p.setFont(font);
    p.setPen(ink);
    p.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetricsF(font).elidedText(text(), Qt::ElideRight, titleArea.width()));
}
