/*
 * Paints a fully rounded pill with a child spinner on the left and a number to its right.
 * setCount() stores the number as the button's text, and a changed count or theme makes refresh()
 * ask for a new size and a repaint. The size policy is fixed, so the layout follows sizeHint(),
 * whose sums match the positions used in resizeEvent() and paintEvent().
 */
#include "shell/window/SidebarRunningJobsCapsule.h"

#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/pages/MiniSpinner.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

SidebarRunningJobsCapsule::SidebarRunningJobsCapsule(ThemeManager& themeManager, QWidget* parent)
    : QAbstractButton(parent), themeManager_(themeManager)
{
    setObjectName(QStringLiteral("runningJobs"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    spinner_ = new MiniSpinner(this);
    spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &SidebarRunningJobsCapsule::refresh);
}

void SidebarRunningJobsCapsule::setCount(int count)
{
    // The count starts at 0, so a first call with 0 returns here and leaves the text empty.
    if (count_ == count)
        return;
    count_ = count;
    setText(QString::number(count));
    refresh();
}

QFont SidebarRunningJobsCapsule::countFont() const
{
    return studioFont(StudioTextStyle::caption, themeManager_.fontScale(), QFont::Bold, {}, true);
}

QColor SidebarRunningJobsCapsule::fillColor() const
{
    return withAlpha(themeManager_.accentColorFor(StudioControlColors::colorSchemeOf(*this)), 0.18);
}

QSize SidebarRunningJobsCapsule::sizeHint() const
{
    const QFontMetricsF font(countFont());
    const QSize spin = spinner_->sizeHint();
    // With a spinner of 12 by 12 and a number 8 wide and 15 high, this gives 12 + 4 + 8 + 14 = 38
    // by 15 + 8 = 23.
    return {int(std::ceil(spin.width() + spacing + font.horizontalAdvance(text()) + 2 * horizontalPadding)),
            int(std::ceil(std::max(double(spin.height()), font.height()) + 2 * verticalPadding))};
}

void SidebarRunningJobsCapsule::refresh()
{
    updateGeometry();
    update();
}

void SidebarRunningJobsCapsule::resizeEvent(QResizeEvent* event)
{
    const QSize spin = spinner_->sizeHint();
    spinner_->setGeometry(int(horizontalPadding), (height() - spin.height()) / 2, spin.width(), spin.height());
    QAbstractButton::resizeEvent(event);
}

void SidebarRunningJobsCapsule::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    p.fillPath(capsule, fillColor());
    p.setFont(countFont());
    p.setPen(StudioControlColors::primaryOf(*this));
    // The text area runs to the right edge without taking off the padding. At the hinted width the
    // number still ends about horizontalPadding before it, since the hint counts that room.
    const double left = horizontalPadding + spinner_->sizeHint().width() + spacing;
    p.drawText(QRectF(left, 0, width() - left, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               text());
}
