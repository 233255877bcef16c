/*
 * Paints a preview box of fixed height and places two child spinners on it, one in the middle and
 * one in the corner. The setters store what to show and ask for a repaint, while place() works out
 * the spinners' geometry from the box size and the text. paintEvent() draws the background, then
 * the image or the placeholder, then the disc behind the badge, and the outline last. The spinners
 * are child widgets, so they appear on top of what is painted here.
 */
#include "tools/images/pages/CutoutPaneBox.h"

#include "services/theme/StudioTextStyle.h"
#include "tools/images/pages/CheckerboardBackground.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/icons/StudioIcons.h"
#include "ui/pages/MiniSpinner.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kTileSize = 10;
const QColor kBadgeOrange(255, 149, 0);

} // namespace

CutoutPaneBox::CutoutPaneBox(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(boxHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    spinner_ = new MiniSpinner(this);
    spinner_->hide();
    badge_ = new MiniSpinner(this);
    badge_->hide();
}

void CutoutPaneBox::setCheckerboard(bool on)
{
    if (checkerboard_ == on)
        return;
    checkerboard_ = on;
    update();
}

void CutoutPaneBox::setImage(const QImage& image, double opacity)
{
    image_ = image;
    opacity_ = opacity;
    update();
}

void CutoutPaneBox::setPlaceholder(const QString& symbol, const QString& text, bool spinning)
{
    symbol_ = symbol;
    text_ = text;
    spinning_ = spinning;
    spinner_->setVisible(spinning && image_.isNull());
    place();
    update();
}

void CutoutPaneBox::setBadge(bool busy)
{
    badge_->setVisible(busy);
    place();
}

void CutoutPaneBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void CutoutPaneBox::place()
{
    // Checked again at each placement, because the image may have changed since the placeholder
    // was set; an image rules out the spinner.
    spinner_->setVisible(spinning_ && image_.isNull());
    const QSize spin = spinner_->sizeHint();
    // Lifts the spinner 12 pixels above the middle when a text has to fit below it.
    const int textOffset = text_.isEmpty() ? 0 : 12;
    spinner_->setGeometry(QRect(QPoint((width() - spin.width()) / 2, (height() - spin.height()) / 2 - textOffset), spin));
    const QSize badge = badge_->sizeHint();
    badge_->setGeometry(QRect(QPoint(width() - 12 - badge.width(), 12), badge));
}

void CutoutPaneBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the centre of the 1-pixel outline at 0.5, so the line fills whole
    // pixels and stays inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, cornerRadius, cornerRadius);
    // Paired with the restore() below, which drops the clip; otherwise the outline would lose its
    // outer half.
    painter.save();
    painter.setClipPath(shape);
    if (checkerboard_)
        CheckerboardBackground::paint(painter, rect(), kTileSize);
    else
        painter.fillRect(rect(), palette().color(QPalette::Window).darker(106));

    const QRectF content = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const QColor secondary = StudioControlColors::secondaryOf(*this);
    if (!image_.isNull()) {
        // Small images are enlarged too. In a box 300 wide the content is 284 by 204, so an 800 by
        // 400 image becomes 284 by 142 and starts at y = 110 - 71 = 39.
        QSizeF fitted = QSizeF(image_.size()).scaled(content.size(), Qt::KeepAspectRatio);
        const QRectF target(content.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        painter.setOpacity(opacity_);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image_);
        // Back to full opacity, so that a dimmed image does not dim the badge's disc as well.
        painter.setOpacity(1);
    } else {
        const QFont caption = studioFont(StudioTextStyle::caption, 1.0);
        const QFontMetrics metrics(caption);
        double top = content.center().y();
        if (!symbol_.isEmpty()) {
            const double side = 22;
            top -= side / 2 + (text_.isEmpty() ? 0 : metrics.height() / 2.0 + 3);
            StudioIcons::paint(painter, QRectF(content.center().x() - side / 2, top, side, side), symbol_, kBadgeOrange);
            top += side + 6;
        } else if (spinning_) {
            // Relies on place() having set the spinner's geometry, so the text follows wherever
            // the spinner was put.
            top = spinner_->geometry().bottom() + 8;
        } else {
            top -= metrics.height() / 2.0;
        }
        if (!text_.isEmpty()) {
            painter.setFont(caption);
            painter.setPen(secondary);
            painter.drawText(QRectF(content.left() + 12, top, content.width() - 24, content.bottom() - top),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text_);
        }
    }
    if (badge_->isVisible()) {
        const QRectF disc = QRectF(badge_->geometry()).adjusted(-6, -6, 6, 6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 150));
        painter.drawEllipse(disc);
    }
    painter.restore();
    QColor stroke = secondary;
    stroke.setAlphaF(0.25f);
    painter.setPen(QPen(stroke, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}
