/*
 * Draws a compact button from a label that a callback makes. refresh() runs the callback, stores
 * the result and asks for a new layout and a repaint; it runs when a callback is set and when the
 * theme changes, and whoever changes anything else the label depends on must call it. sizeHint()
 * and paintEvent() both measure through symbolBox() and the same metrics, so a change to one has
 * to be matched in the other. Colours are not stored but worked out on each paint.
 */
#include "shell/window/SidebarFooterButton.h"

#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/icons/StudioIcons.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
// Worked out on first use and shared by all buttons, so the metrics must not depend on the theme
// or on one button.
const StudioButtonMetrics& metrics()
{
    static const StudioButtonMetrics small = studioButtonMetrics(StudioControlSize::small);
    return small;
}
} // namespace

SidebarFooterButton::SidebarFooterButton(ThemeManager& themeManager, QWidget* parent)
    : QAbstractButton(parent), themeManager_(themeManager)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A click must not take the keyboard focus away from the page.
    setFocusPolicy(Qt::NoFocus);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &SidebarFooterButton::refresh);
}

void SidebarFooterButton::setLabel(std::function<Label()> label)
{
    // The callback is kept and called again on later refreshes, so whatever it captures must live
    // as long as the button.
    makeLabel_ = std::move(label);
    refresh();
}

void SidebarFooterButton::refresh()
{
    if (makeLabel_)
        label_ = makeLabel_();
    setText(label_.text);
    // Needed beside setText(), which does nothing when the text is unchanged: a new symbol, font
    // or frame can alter the size too.
    updateGeometry();
    update();
}

StudioSecondaryButtonStyle SidebarFooterButton::buttonStyle() const
{
    return {.isActive = false, .accent = ToolTheme::accent().primary, .fullWidth = false};
}

ColorScheme SidebarFooterButton::colorScheme() const { return StudioControlColors::colorSchemeOf(*this); }

QColor SidebarFooterButton::fillColor() const { return buttonStyle().fillColor(themeManager_, colorScheme(), isHovered_); }

QColor SidebarFooterButton::foregroundColor() const
{
    return buttonStyle().textColor(themeManager_, colorScheme(), StudioControlColors::primaryOf(*this));
}

// The room the symbol takes in the layout, which may differ from the size it is drawn at: a frame
// wins over symbolSide. Without a symbol the size is invalid, which isEmpty() reports as empty.
QSizeF SidebarFooterButton::symbolBox() const
{
    if (label_.symbol.isEmpty())
        return {};
    if (label_.frame)
        return {*label_.frame, *label_.frame};
    const double side = label_.symbolSide > 0 ? label_.symbolSide : QFontMetricsF(label_.font).height();
    return {side, side};
}

QSize SidebarFooterButton::sizeHint() const
{
    const QFontMetricsF font(label_.font);
    const QSizeF symbol = symbolBox();
    double width = symbol.width();
    if (!label_.text.isEmpty())
        width += (symbol.isEmpty() ? 0 : labelSpacing) + font.horizontalAdvance(label_.text);
    const double height = std::max(symbol.height(), font.height());
    // A symbol of 12 with a text 30 wide and 14 high needs 12 + 5 + 30 = 47 by 14, plus the
    // padding on both sides. Rounding up keeps a fractional text width from being cut off.
    return {int(std::ceil(width + 2 * metrics().horizontalPadding)),
            int(std::ceil(height + 2 * metrics().verticalPadding))};
}

void SidebarFooterButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(StudioSecondaryButtonStyle::opacity(isEnabled(), isDown()));
    const QRectF box(rect());
    RoundedSurface::fill(p, box, metrics().cornerRadius, {fillColor()});
    RoundedSurface::strokeInside(p, box, metrics().cornerRadius, buttonStyle().strokeColor(themeManager_, colorScheme()),
                                 StudioSecondaryButtonStyle::borderWidth);

    const QColor ink = foregroundColor();
    const QSizeF symbol = symbolBox();
    // Centres the content when the layout makes the button wider than its hint; at the hinted
    // width this is just the padding.
    double x = (width() - sizeHint().width()) / 2.0 + metrics().horizontalPadding;
    if (!symbol.isEmpty()) {
        const QRectF frame(x, (height() - symbol.height()) / 2, symbol.width(), symbol.height());
        // The drawn size, centred in the frame: a side of 12 in a frame of 20 leaves 4 points
        // around it. Without a side of its own the symbol fills its box.
        const double side = label_.symbolSide > 0 ? label_.symbolSide : symbol.width();
        StudioIcons::paint(p, QRectF(frame.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                           label_.symbol, ink);
        if (label_.marked) {
            p.setPen(Qt::NoPen);
            p.setBrush(themeManager_.accentColorFor(colorScheme()));
            // With a markSide of 6 the dot reaches 2 points past the frame's right and top edges
            // and 4 points inward, so it sits over the corner.
            p.drawEllipse(QRectF(frame.right() - markSide + 2, frame.top() - 2, markSide, markSide));
        }
        x += symbol.width() + labelSpacing;
    }
    if (!label_.text.isEmpty()) {
        p.setFont(label_.font);
        p.setPen(ink);
        p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   label_.text);
    }
}

void SidebarFooterButton::enterEvent(QEnterEvent* event)
{
    isHovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarFooterButton::leaveEvent(QEvent* event)
{
    isHovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SidebarFooterButton::changeEvent(QEvent* event)
{
    // The colours are looked up while painting, so a repaint is enough; the size does not depend
    // on them.
    if (event->type() == QEvent::PaletteChange)
        update();
    QAbstractButton::changeEvent(event);
}
