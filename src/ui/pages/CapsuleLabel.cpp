/*
 * Draws a pill-shaped panel sized to its content, with an optional symbol and one line of text
 * inside the padding. The look's colour functions run at paint time, so no colour is stored that
 * could go stale. sizeHint() and paintEvent() both lay out from symbolSide(), the padding and the
 * spacing, so a change to the arrangement in one has to be made in the other.
 */
#include "ui/pages/CapsuleLabel.h"

#include "ui/icons/StudioIcons.h"
#include "ui/pages/TintedPanel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

CapsuleLabel::CapsuleLabel(QString symbol, const QString& text, Look look, QWidget* parent)
    : QAbstractButton(parent)
    , symbol_(std::move(symbol))
    , look_(std::move(look))
{
    setText(text);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setClickable(false);
}

void CapsuleLabel::setSymbol(const QString& symbol)
{
    symbol_ = symbol;
    updateGeometry();
    update();
}

void CapsuleLabel::setLook(Look look)
{
    look_ = std::move(look);
    updateGeometry();
    update();
}

void CapsuleLabel::setClickable(bool clickable)
{
    // While transparent for the mouse, the capsule lets presses reach the widget beneath it, so a
    // badge does not swallow clicks meant for its row.
    setAttribute(Qt::WA_TransparentForMouseEvents, !clickable);
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Calling an empty std::function throws, so a colour function is tested before it is used; without
// a fill the panel is transparent.
QColor CapsuleLabel::fillColor() const { return look_.fill ? look_.fill(*this) : QColor(Qt::transparent); }
QColor CapsuleLabel::textColor() const
{
    return look_.text ? look_.text(*this) : palette().color(QPalette::WindowText);
}
QColor CapsuleLabel::symbolColor() const { return look_.symbol ? look_.symbol(*this) : textColor(); }

double CapsuleLabel::symbolSide() const
{
    // A symbol in the text's style is about as tall as the text's capitals and a little more.
    return symbol_.isEmpty() ? 0 : std::round(QFontMetricsF(font()).height() * 0.85);
}

QSize CapsuleLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    double width = metrics.horizontalAdvance(text());
    // With a font height of 16 the symbol's side is 14 (13.6 rounded). Text 40.3 wide, spacing 6
    // and padding of 8 left and right then give 76.3, rounded up to 77 so that the text keeps its
    // full width.
    if (!symbol_.isEmpty())
        width += symbolSide() + (text().isEmpty() ? 0 : look_.spacing);
    const double height = std::max(metrics.height(), symbolSide());
    return {int(std::ceil(width + look_.padding.left() + look_.padding.right())),
            int(std::ceil(height + look_.padding.top() + look_.padding.bottom()))};
}

void CapsuleLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

void CapsuleLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    paintRoundedPanel(p, box, box.height() / 2, fillColor(), look_.stroke ? look_.stroke(*this) : QColor());
    const QRectF content = box.marginsRemoved(look_.padding);
    double x = content.left();
    if (!symbol_.isEmpty()) {
        const double side = symbolSide();
        StudioIcons::paint(p, QRectF(x, content.center().y() - side / 2, side, side), symbol_, symbolColor());
        x += side + look_.spacing;
    }
    p.setFont(font());
    p.setPen(textColor());
    p.drawText(QRectF(x, content.top(), content.right() - x, content.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
