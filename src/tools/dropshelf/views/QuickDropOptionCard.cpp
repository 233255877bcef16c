/*
 * Paints one option as a card with an icon row on top and title and subtitle at the bottom, and
 * runs the option's action on a left click. Entering and leaving start an animation of
 * hoverProgress_, from which the fill, border width and scale are computed at each repaint. Texts
 * are shrunk to the card's width by fittedFont and cut with an ellipsis only when the smallest
 * size is still too wide.
 */
#include "tools/dropshelf/views/QuickDropOptionCard.h"

#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "tools/dropshelf/views/ShelfViewStyle.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/icons/StudioIcons.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

using namespace ShelfViewStyle;

QuickDropOptionCard::QuickDropOptionCard(QuickDropOption option, ToolTheme theme, double fontScale, QWidget* parent)
    : QWidget(parent), option_(std::move(option)), theme_(std::move(theme)), fontScale_(fontScale)
{
    setObjectName(QStringLiteral("optionCard.") + option_.id);
    setAccessibleName(localized(option_.title));
    // A narrow card cuts its one-line texts; the pointer and screen readers get them whole.
    setToolTip(localized(option_.title) + QLatin1Char('\n') + localized(option_.subtitle));
    setAccessibleDescription(localized(option_.subtitle));
    setCursor(Qt::PointingHandCursor);
    hoverAnimation_ = new QVariantAnimation(this);
    hoverAnimation_->setDuration(hoverMs);
    hoverAnimation_->setEasingCurve(QEasingCurve::OutQuad);
    connect(hoverAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        hoverProgress_ = value.toDouble();
        update();
    });
}

// The widget without its margins. Painting, text widths and clicks all go by this rectangle and
// not by rect(), so the margins are neither drawn on at rest nor clickable.
QRectF QuickDropOptionCard::cardRect() const
{
    const QMargins m = contentsMargins();
    return QRectF(rect().marginsRemoved(m));
}

void QuickDropOptionCard::setHovered(bool hovered)
{
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    hoverAnimation_->stop();
    // Begins at the current progress, so a pointer that leaves early fades the card back from
    // where it had got to.
    hoverAnimation_->setStartValue(hoverProgress_);
    hoverAnimation_->setEndValue(hovered ? 1.0 : 0.0);
    hoverAnimation_->start();
}

QColor QuickDropOptionCard::fillColor() const
{
    const bool dark = isDark(*this);
    const QColor rest = dark ? withAlpha(Qt::white, 0.07) : withAlpha(Qt::black, 0.045);
    const QColor hover = withAlpha(theme_.primary, dark ? 0.24 : 0.14);
    // Needs no clamp, since the easing stays between 0 and 1. On a light card the alpha goes from
    // 0.045 to 0.14 and is 0.0925 halfway.
    const double t = hoverProgress_;
    return QColor::fromRgbF(float(rest.redF() + (hover.redF() - rest.redF()) * t),
                            float(rest.greenF() + (hover.greenF() - rest.greenF()) * t),
                            float(rest.blueF() + (hover.blueF() - rest.blueF()) * t),
                            float(rest.alphaF() + (hover.alphaF() - rest.alphaF()) * t));
}

QColor QuickDropOptionCard::borderColor() const
{
    // Hovering wins over the recommended tint. The colour switches at once, while the fill and the
    // border width follow the animation.
    if (hovered_)
        return theme_.primary;
    if (option_.isRecommended)
        return withAlpha(theme_.primary, 0.42);
    return withAlpha(StudioControlColors::primaryOf(*this), 0.11);
}

// Returns the base font if the text fits, and otherwise the largest tried size that does. Text 200
// wide in a width of 180 starts at a factor of 0.9 and goes down by 0.01 a step. The factor never
// goes below smallestTextScale, which also ends the loop; the text may still be too wide there, so
// callers have to cut it.
QFont QuickDropOptionCard::fittedFont(const QString& text, double base, QFont::Weight weight, double width) const
{
    QFont f = shelfFont(base, weight, fontScale_);
    const double natural = QFontMetricsF(f).horizontalAdvance(text);
    if (!(natural > width))
        return f;
    // Font sizes round: step down from the exact share until the text really fits.
    for (double factor = std::max(smallestTextScale, width / natural);; factor -= 0.01) {
        setLogicalPixelSize(f, studioFontSize(base, fontScale_) * std::max(factor, smallestTextScale));
        if (factor <= smallestTextScale || QFontMetricsF(f).horizontalAdvance(text) <= width)
            return f;
    }
}

// Tells whether the title shows without an ellipsis. The insets, size and weight repeat those in
// paintEvent and have to change together with them.
bool QuickDropOptionCard::titleIsWhole() const
{
    const QString title = localized(option_.title);
    const double width = cardRect().adjusted(10, 9, -10, -9).width();
    return QFontMetricsF(fittedFont(title, 13, QFont::Bold, width)).horizontalAdvance(title) <= width;
}

QColor QuickDropOptionCard::tint() const
{
    // A dark theme colour (Convert's graphite) vanishes on the dark card: its pastel reads there.
    return isDark(*this) ? theme_.pastelDark : theme_.primary;
}

// Goes from 1 at rest to 1.5 when fully hovered.
double QuickDropOptionCard::borderWidth() const { return 1 + 0.5 * hoverProgress_; }

void QuickDropOptionCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF card = cardRect();
    const double scale = 1 + (hoverScale - 1) * hoverProgress_;
    // Grows the card about its own centre; at rest the painter is left untransformed.
    if (scale != 1) {
        p.translate(card.center());
        p.scale(scale, scale);
        p.translate(-card.center());
    }
    RoundedSurface::fill(p, card, cornerRadius, {fillColor()});
    RoundedSurface::strokeInside(p, card, cornerRadius, borderColor(), borderWidth());

    const QRectF content = card.adjusted(10, 9, -10, -9);
    // The icon row.
    const double symbol = studioFontSize(15, fontScale_);
    const QFont capsuleFont = shelfFont(9.5, QFont::Bold, fontScale_);
    const QFontMetricsF capsuleMetrics(capsuleFont);
    // Takes the capsule's height into account even when none is drawn, so the icon sits at the
    // same height on recommended and other cards.
    const double rowHeight = std::max(symbol, capsuleMetrics.height() + 4);
    StudioIcons::paint(p, QRectF(content.left(), content.top() + (rowHeight - symbol) / 2, symbol, symbol),
                       option_.symbol, tint());
    if (option_.isRecommended) {
        const QString text = localized(BRIMORA_TEXT("Recommended"));
        // The extra 11 leaves 5.5 on either side of the centred text.
        const double w = capsuleMetrics.horizontalAdvance(text) + 11;
        const double h = capsuleMetrics.height() + 4;
        const QRectF capsule(content.right() - w, content.top() + (rowHeight - h) / 2, w, h);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(tint(), isDark(*this) ? 0.22 : 0.14));
        p.drawRoundedRect(capsule, h / 2, h / 2);
        p.setFont(capsuleFont);
        p.setPen(tint());
        p.drawText(capsule, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    // Title and subtitle at the bottom, shrinking before they are cut.
    const QString title = localized(option_.title);
    const QString subtitle = localized(option_.subtitle);
    const QFont titleFont = fittedFont(title, 13, QFont::Bold, content.width());
    const QFont subtitleFont = fittedFont(subtitle, 11.5, QFont::Normal, content.width());
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    const double subtitleTop = content.bottom() - subtitleMetrics.height();
    // The title sits 5 above the subtitle but no higher than 5 below the icon row. With a content
    // height of 80, a subtitle of 14, a title of 16 and a row of 17 it starts at 45; with a height
    // of 40 the row's limit of 22 applies.
    const double titleTop = std::max(subtitleTop - 5 - titleMetrics.height(), content.top() + rowHeight + 5);
    p.setFont(titleFont);
    p.setPen(StudioControlColors::primaryOf(*this));
    // The cut matters only for text that is too wide even at the smallest size.
    p.drawText(QRectF(content.left(), titleTop, content.width(), titleMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               titleMetrics.elidedText(title, Qt::ElideRight, content.width()));
    p.setFont(subtitleFont);
    p.setPen(StudioControlColors::secondaryOf(*this));
    p.drawText(QRectF(content.left(), subtitleTop, content.width(), subtitleMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               subtitleMetrics.elidedText(subtitle, Qt::ElideRight, content.width()));
}

void QuickDropOptionCard::enterEvent(QEnterEvent*) { setHovered(true); }

void QuickDropOptionCard::leaveEvent(QEvent*) { setHovered(false); }

// Taking the press makes the release ours.
void QuickDropOptionCard::mousePressEvent(QMouseEvent* event) { event->setAccepted(event->button() == Qt::LeftButton); }

void QuickDropOptionCard::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the card, its margins included, cancels the click.
    if (event->button() != Qt::LeftButton || !cardRect().contains(event->position()))
        return;
    // The action may replace the stage, and this card with it.
    if (std::function<void()> action = option_.action)
        action();
}
