/*
 * Shows text that adapts to the width the layout grants. On one line, shownFont() picks the size,
 * shownText() elides with that font, and both painting and the tooltip test use the result, so
 * they agree on whether the text is cut. With more lines, measuring and drawing go to the shared
 * limited-lines helpers instead. Nothing fitted is stored: it is worked out again from the current
 * width and font.
 */
#include "ui/pages/ElidedLabel.h"

#include "ui/controls/FittedText.h"
#include "ui/controls/StudioControlColors.h"

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

ElidedLabel::ElidedLabel(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text)
{
    if (text_ == text)
        return;
    text_ = text;
    updateGeometry();
    update();
}

void ElidedLabel::setTone(Tone tone)
{
    tone_ = tone;
    update();
}

void ElidedLabel::setColor(const QColor& color)
{
    // Without the switch to custom, textColor() would go on using the palette and ignore the
    // colour.
    tone_ = Tone::custom;
    color_ = color;
    update();
}

QColor ElidedLabel::textColor() const
{
    switch (tone_) {
    case Tone::primary: return StudioControlColors::primaryOf(*this);
    case Tone::secondary: return StudioControlColors::secondaryOf(*this);
    case Tone::custom: return color_;
    }
    return color_;
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    elide_ = mode;
    update();
}

void ElidedLabel::setMinimumScaleFactor(double factor)
{
    // The floor of 0.1 keeps the font size above zero; at 1.0 the text is never shrunk, only cut.
    minimumScale_ = std::clamp(factor, 0.1, 1.0);
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

void ElidedLabel::setMaximumLines(int lines)
{
    maximumLines_ = std::max(lines, 1);
    QSizePolicy policy = sizePolicy();
    // The layout reads this flag from the size policy, so it has to change together with
    // hasHeightForWidth().
    policy.setHeightForWidth(maximumLines_ > 1);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

int ElidedLabel::heightForWidth(int width) const { return limitedLinesHeight(text_, font(), width, maximumLines_); }

QFont ElidedLabel::shownFont() const
{
    QFont shown = font();
    const double natural = QFontMetricsF(shown).horizontalAdvance(text_);
    if (natural <= width() || minimumScale_ >= 1.0 || natural <= 0)
        return shown;
    // For text 100 wide in a label of 90, a minimum of 0.85 gives a scale of 0.9, and a 12 point
    // font becomes 10.8. In a label of 50 the scale stops at 0.85, and shownText() cuts what still
    // does not fit.
    const double scale = std::max(minimumScale_, double(width()) / natural);
    const double pixels = shown.pixelSize() > 0 ? shown.pixelSize() : shown.pointSizeF() * 96.0 / 72.0;
    // Point sizes keep fractions; pixel sizes would round to whole pixels.
    shown.setPointSizeF(pixels * scale * 72.0 / 96.0);
    return shown;
}

QString ElidedLabel::shownText() const
{
    return QFontMetricsF(shownFont()).elidedText(text_, elide_, width());
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Measured with the unshrunk font, so the preferred width does not depend on the current one;
    // the extra pixel leaves room for rounding.
    const int width = int(std::ceil(metrics.horizontalAdvance(text_))) + 1;
    return {width, maximumLines_ > 1 ? heightForWidth(width) : int(std::ceil(metrics.height()))};
}

QSize ElidedLabel::minimumSizeHint() const
{
    if (maximumLines_ > 1)
        return {0, int(std::ceil(QFontMetricsF(font()).height()))};
    // About three average characters are enough to let a layout squeeze the label, but a shorter
    // text asks for no more than its own width.
    return {std::min(sizeHint().width(), int(std::ceil(QFontMetricsF(font()).averageCharWidth() * 3))),
            sizeHint().height()};
}

bool ElidedLabel::event(QEvent* event)
{
    // Cut short, the label offers its whole text to the pointer, unless it was given a tooltip of its own.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && maximumLines_ == 1 && shownText() != text_) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text_, this);
        return true;
    }
    return QWidget::event(event);
}

void ElidedLabel::changeEvent(QEvent* event)
{
    // The size hints are measured from the font, so the layout has to ask for them again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(textColor());
    if (maximumLines_ > 1) {
        drawLimitedLines(p, text_, font(), width(), maximumLines_);
        return;
    }
    p.setFont(shownFont());
    p.drawText(rect(), int(alignment_) | Qt::TextSingleLine, shownText());
}
