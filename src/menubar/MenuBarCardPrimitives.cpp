/*
 * Measures, places and draws the pieces a card is made of: rectangles, texts and images. A piece
 * gets its content first, then a frame, and is painted last; paint() draws nothing while the piece
 * is hidden, which is how it starts, or while its frame is empty. Measuring and placing a text
 * both start from naturalSize() and round alike, so a slot sized by one fits the frame made by the
 * other.
 */
#include "menubar/MenuBarCardPrimitives.h"

#include "menubar/MenuBarCardColors.h"
#include "ui/controls/RoundedSurface.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QTextDocument>

#include <cmath>

// Needs a font sized in points, as pointSizeF() is -1 for one sized in pixels. A 9-point font
// gives 12.
double cardPointSize(const QFont& font) { return font.pointSizeF() * 96.0 / 72.0; }

QColor cardGreen() { return QColor(52, 158, 56); }
QColor cardGreenLight() { return QColor(82, 184, 78); }
QColor cardCoral() { return QColor(220, 62, 86); }
QColor cardCoralLight() { return QColor(235, 92, 112); }

QList<QColor> greenGradientColors() { return {cardGreen(), cardGreenLight()}; }
QList<QColor> coralGradientColors() { return {cardCoral(), cardCoralLight()}; }

QColor toneColor(MenuBarBatteryRenderModel::AccentTone tone, bool isDark)
{
    const MenuBarCardColors colors(isDark);
    switch (tone) {
    case MenuBarBatteryRenderModel::AccentTone::green:
        return colors.green;
    case MenuBarBatteryRenderModel::AccentTone::red:
        return colors.red;
    case MenuBarBatteryRenderModel::AccentTone::orange:
        return colors.orange;
    case MenuBarBatteryRenderModel::AccentTone::secondary:
        break;
    }
    // The secondary tone leaves the switch to end here, so a value outside the enumerators would
    // also get a colour.
    return colors.secondary;
}

void MenuBarCardLayer::paint(QPainter& painter) const
{
    if (hidden || frame.isEmpty())
        return;
    // Half the shorter side caps the radius: a 40 by 6 bar with a radius of 10 is drawn with 3,
    // which gives it round ends.
    const double radius = std::min(cornerRadius, std::min(frame.width(), frame.height()) / 2);
    if (gradient.size() >= 2) {
        QLinearGradient fill(frame.left(), frame.center().y(), frame.right(), frame.center().y());
        // Stops are spread evenly, so three colours sit at 0, 0.5 and 1. The size check above
        // keeps the divisor from being zero.
        for (qsizetype i = 0; i < gradient.size(); ++i)
            fill.setColorAt(double(i) / double(gradient.size() - 1), gradient.at(i));
        painter.fillPath(RoundedSurface::path(frame, radius), fill);
    } else {
        RoundedSurface::fill(painter, frame, radius, {color});
    }
    if (borderWidth > 0 && borderColor.alpha() > 0)
        RoundedSurface::strokeInside(painter, frame, radius, borderColor, borderWidth);
}

QSizeF MenuBarCardLabel::naturalSize() const
{
    if (text.isEmpty())
        return {};
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(text), metrics.lineSpacing()};
}

void MenuBarCardLabel::paint(QPainter& painter) const
{
    if (hidden || text.isEmpty() || frame.isEmpty())
        return;
    // The clip, font and pen set here must not carry over to whatever is painted next, hence the
    // save and restore.
    painter.save();
    painter.setClipRect(frame);
    painter.setFont(font);
    painter.setPen(color);
    if (mode == Mode::wrap) {
        painter.drawText(frame, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    } else {
        const Qt::Alignment horizontal = alignRight ? Qt::AlignRight : Qt::AlignLeft;
        const QString shown =
            mode == Mode::truncate ? QFontMetricsF(font).elidedText(text, Qt::ElideRight, frame.width()) : text;
        painter.drawText(frame, horizontal | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    painter.restore();
}

MenuBarCardLabel makeCardLabel(bool alignRight, bool wraps, bool truncates)
{
    MenuBarCardLabel label;
    label.alignRight = alignRight;
    // Wrapping wins when both flags are set.
    label.mode = wraps ? MenuBarCardLabel::Mode::wrap
        : truncates    ? MenuBarCardLabel::Mode::truncate
                       : MenuBarCardLabel::Mode::clip;
    return label;
}

void setCardLabel(MenuBarCardLabel& label, const QString& text, QFont font, const QColor& color,
                  const QString& toolTip, double kern)
{
    // The font came in by value, so the spacing changes this label's copy alone. With a kern of 0
    // the font keeps whatever spacing it already had.
    if (kern != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    label.text = text;
    label.font = font;
    label.color = color;
    label.toolTip = toolTip;
}

QSizeF measuredTextSize(const MenuBarCardLabel& label)
{
    const QSizeF size = label.naturalSize();
    if (std::max(size.width(), size.height()) <= 0)
        return {};
    // A text of 30.2 by 13.6 measures 33 by 14; the spare width keeps a slot of this size from
    // eliding it.
    return {std::ceil(size.width()) + 2, std::ceil(size.height())};
}

void placeCardLabel(MenuBarCardLabel& label, const QRectF& slot, bool right)
{
    const QSizeF size = label.naturalSize();
    const double h = std::min(std::ceil(size.height()), slot.height());
    const double w = std::min(std::ceil(size.width()) + 2, slot.width());
    const double y = slot.top() + std::max((slot.height() - h) / 2, 0.0);
    const double x = right ? slot.right() - w : slot.left();
    // An empty text has a natural size of -1 by -1, which would make the height negative. Raised
    // to zero it leaves an empty frame, and paint() skips it.
    label.frame = QRectF(x, y, std::max(w, 0.0), std::max(h, 0.0));
}

QSizeF MenuBarCardImage::size() const
{
    if (image.isNull())
        return {};
    // Pixels become logical units here: a 32-pixel image with a device pixel ratio of 2 is 16
    // wide.
    return QSizeF(image.size()) / image.devicePixelRatio();
}

void MenuBarCardImage::paint(QPainter& painter) const
{
    if (hidden || image.isNull() || frame.isEmpty())
        return;
    QSizeF fitted = size();
    // Only an image too large on either side is scaled: 20 by 10 in a 10 by 10 frame becomes 10 by
    // 5.
    if (fitted.width() > frame.width() || fitted.height() > frame.height())
        fitted.scale(frame.size(), Qt::KeepAspectRatio);
    const QRectF target(frame.center().x() - fitted.width() / 2, frame.center().y() - fitted.height() / 2,
                        fitted.width(), fitted.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

double cardImageSide(const MenuBarCardImage& image, double minimum)
{
    if (image.image.isNull())
        return minimum;
    const QSizeF size = image.size();
    return std::max(std::ceil(std::max(size.width(), size.height())), minimum);
}

QString plainToolTip(const QString& text)
{
    // Converting an empty text would give non-empty markup, so it is passed on as empty.
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
}
