/*
 * Sizes and paints a button from one Look. configure stores the look, fetches the symbol images,
 * fills the label and marks the layout stale; the next paint places the symbols and the title
 * before drawing them. The text measurement is cached apart from the layout and shared by pillSize
 * and layoutContent, so a resize moves frames without measuring the title again.
 */
#include "menubar/MenuBarPillButton.h"

#include "menubar/MenuBarSymbolCache.h"
#include "ui/controls/RoundedSurface.h"

#include <QPainter>

#include <cmath>

MenuBarPillButton::MenuBarPillButton(QWidget* parent)
    : QAbstractButton(parent), label_(makeCardLabel(false, false, false))
{
    // Until the first configure, pillSize and symbolBox work from this font.
    look_.font = MenuBarCardFonts::cached(1).microSemibold;
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Qt delivers no click to a disabled button; the check keeps it so for programmatic clicks too.
        if (isEnabled() && onTap)
            onTap();
    });
    // Pressing and releasing only changes the opacity.
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

void MenuBarPillButton::configure(const Look& look)
{
    // The measured text size survives when only colours, tool tip or enabled state differ. Symbols
    // are compared by presence, since swapping one for another leaves the title's width alone.
    const bool stale = look.title != look_.title || !(look.font == look_.font)
        || look.leadingSymbol.has_value() != look_.leadingSymbol.has_value()
        || look.trailingSymbol.has_value() != look_.trailingSymbol.has_value()
        || look.horizontalPadding != look_.horizontalPadding || look.verticalPadding != look_.verticalPadding
        || look.iconSpacing != look_.iconSpacing;
    look_ = look;
    setEnabled(look.isEnabled);

    // Without a tool tip of its own the button shows its title; with neither, the leading symbol's
    // name serves as the accessible name.
    const QString tip = look.toolTip ? *look.toolTip : look.title;
    setToolTip(plainToolTip(tip));
    setAccessibleName(!look.title.isEmpty() ? look.title
                          : !tip.isEmpty()  ? tip
                                            : look.leadingSymbol.value_or(QString()));

    const double pointSize = cardPointSize(look.font);
    leading_.image = look.leadingSymbol
        ? MenuBarSymbolCache::image(*look.leadingSymbol, look.tint, pointSize, QFont::DemiBold)
        : QImage();
    leading_.hidden = !look.leadingSymbol;
    trailing_.image = look.trailingSymbol
        ? MenuBarSymbolCache::image(*look.trailingSymbol, look.tint, pointSize,
                                    look.fullRowAlignment ? QFont::DemiBold : QFont::Bold)
        : QImage();
    trailing_.hidden = !look.trailingSymbol;
    if (look.title.isEmpty()) {
        setCardLabel(label_, QString(), look.font, look.tint, QString());
        label_.hidden = true;
    } else {
        setCardLabel(label_, look.title, look.font, look.tint, tip);
        label_.hidden = false;
    }
    if (stale)
        cachedMetricsValid_ = false;
    // Frames are redone at the next paint even if the measurement was kept, and updateGeometry
    // tells an enclosing layout that the size hint may differ.
    contentLaidOut_ = false;
    updateGeometry();
    update();
}

// Side of the square kept for a symbol: a point size of 11 gives ceil(12.65) = 13.
double MenuBarPillButton::symbolBox() const { return std::ceil(cardPointSize(look_.font) * 1.15); }

void MenuBarPillButton::measureTextIfNeeded()
{
    if (cachedMetricsValid_)
        return;
    cachedTextSize_ = look_.title.isEmpty() ? QSizeF() : measuredTextSize(label_);
    cachedMetricsValid_ = true;
}

QSizeF MenuBarPillButton::pillSize()
{
    measureTextIfNeeded();
    const double s = symbolBox();
    const double pointSize = cardPointSize(look_.font);
    const bool titled = !look_.title.isEmpty();
    double width = cachedTextSize_.width();
    double height = cachedTextSize_.height();
    if (look_.leadingSymbol) {
        // A symbol takes its box, or its own width if that is larger, and adds the icon spacing
        // only when there is a title to keep away from.
        width += std::ceil(std::max(s, leading_.size().width())) + (titled ? look_.iconSpacing : 0);
        height = std::max(height, s);
    }
    if (look_.trailingSymbol) {
        width += std::ceil(std::max(s, trailing_.size().width())) + (titled ? look_.iconSpacing : 0);
        height = std::max(height, s);
    }
    // A leading symbol without title or padding asks for a square of at least 16: point size 11
    // gives 15, raised to 16, and 13 gives 17.
    if (!titled && look_.leadingSymbol && look_.horizontalPadding == 0 && look_.verticalPadding == 0) {
        const double side = std::max(std::ceil(pointSize + 4), 16.0);
        return {side, side};
    }
    return {std::ceil(width + 2 * look_.horizontalPadding), std::ceil(height + 2 * look_.verticalPadding)};
}

QSize MenuBarPillButton::sizeHint() const
{
    // pillSize may fill the measurement cache, hence the cast in a const method. Its results are
    // whole numbers already, so toSize loses nothing.
    return const_cast<MenuBarPillButton*>(this)->pillSize().toSize();
}

void MenuBarPillButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    contentLaidOut_ = false;
}

void MenuBarPillButton::layoutContent()
{
    measureTextIfNeeded();
    contentLaidOut_ = true;
    const double w = width();
    const double h = height();
    const double s = symbolBox();
    const double padding = look_.horizontalPadding;
    const auto imageSize = [s](const MenuBarCardImage& image) {
        return image.image.isNull() ? QSizeF(s, s)
                                    : QSizeF(std::ceil(std::max(s, image.size().width())),
                                             std::ceil(std::max(s, image.size().height())));
    };
    if (look_.fullRowAlignment) {
        // The title ends before the trailing symbol's box and a gap of 6; the symbol is then held
        // to that box and pinned to the right padding.
        const double reserve = trailing_.hidden ? 0 : s + 6;
        if (!label_.hidden)
            placeCardLabel(label_, QRectF(padding, 0, std::max(w - 2 * padding - reserve, 0.0), h));
        if (!trailing_.hidden) {
            const QSizeF size = trailing_.image.isNull()
                ? QSizeF(s, s)
                : QSizeF(std::min(trailing_.size().width(), s), std::min(trailing_.size().height(), s));
            trailing_.frame = QRectF(w - padding - size.width(), (h - size.height()) / 2, size.width(), size.height());
        }
        return;
    }
    const bool titled = !look_.title.isEmpty();
    double x = padding;
    if (!leading_.hidden) {
        const QSizeF size = imageSize(leading_);
        // A symbol on its own is centred in the real width, because the owner may set a geometry
        // other than pillSize.
        const double left = !titled && trailing_.hidden ? (w - size.width()) / 2 : x;
        leading_.frame = QRectF(left, (h - size.height()) / 2, size.width(), size.height());
        x += size.width() + (titled ? look_.iconSpacing : 0);
    }
    if (!label_.hidden) {
        // The trailing symbol's room is taken off before the title is sized, so a narrow button
        // shortens the title first. With width 100, padding 7.5, no leading symbol, spacing 4 and
        // a 13 wide trailing symbol, the title gets at most 100 - 15 - 17 = 68.
        const double r = trailing_.hidden ? 0 : look_.iconSpacing + imageSize(trailing_).width();
        const double labelWidth = std::min(std::max(w - x - padding - r, 0.0), cachedTextSize_.width());
        placeCardLabel(label_, QRectF(x, 0, labelWidth, h));
        x += labelWidth + (trailing_.hidden ? 0 : look_.iconSpacing);
    }
    if (!trailing_.hidden) {
        const QSizeF size = imageSize(trailing_);
        trailing_.frame = QRectF(x, (h - size.height()) / 2, size.width(), size.height());
    }
}

void MenuBarPillButton::paintEvent(QPaintEvent*)
{
    // Waiting until here makes several configures or resizes between two paints cost one layout.
    if (!contentLaidOut_)
        layoutContent();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pressed button shows through at 0.72.
    painter.setOpacity(opacity());
    if (look_.background) {
        const QRectF bounds = rect();
        const double radius = look_.cornerRadius < 0 ? std::min(bounds.width(), bounds.height()) * 0.5
                                                     : look_.cornerRadius;
        RoundedSurface::fill(painter, bounds, radius, {*look_.background});
    }
    leading_.paint(painter);
    label_.paint(painter);
    trailing_.paint(painter);
}
