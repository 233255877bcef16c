/*
 * Extends the shared row with a count drawn in a pill and a spinner that can take the badge's
 * place. The count is painted through trailingSize() and paintTrailing(), while the spinner is a
 * child widget swapped in with setLeadingItem(). Both setters ignore unchanged values, and a real
 * change ends in refresh().
 */
#include "shell/window/SidebarTopNavButton.h"

#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/pages/MiniSpinner.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

SidebarTopNavButton::SidebarTopNavButton(QString title, QString symbol, ToolTheme theme, int badgeCount,
                                         bool isRunning, bool isSelected, ThemeManager& themeManager,
                                         QWidget* parent)
    : SidebarRowButton(std::move(title), std::move(symbol), std::move(theme), isSelected, themeManager, parent)
    , badgeCount_(badgeCount)
    , isRunning_(isRunning)
{
    spinner_ = new MiniSpinner(this);
    // Without this, Qt would show the child along with its parent, even with no work running.
    spinner_->hide();
    setLeadingItem(isRunning_ ? spinner_ : nullptr);
    // For an idle row the call above returns early, as the badge is already in place, so the first
    // refresh has to happen here.
    refresh();
}

void SidebarTopNavButton::setBadgeCount(int count)
{
    if (badgeCount_ == count)
        return;
    badgeCount_ = count;
    refresh();
}

void SidebarTopNavButton::setRunning(bool running)
{
    if (isRunning_ == running)
        return;
    isRunning_ = running;
    // No refresh() is needed here: the leading item really changes, and setLeadingItem() refreshes
    // then.
    setLeadingItem(running ? spinner_ : nullptr);
}

QString SidebarTopNavButton::countText() const { return QString::number(badgeCount_); }

QFont SidebarTopNavButton::countFont() const
{
    return studioFont(StudioTextStyle::caption, themeManager().fontScale(), QFont::DemiBold, {}, true);
}

QColor SidebarTopNavButton::countColor() const
{
    return isSelected() ? accentForeground() : StudioControlColors::secondaryOf(*this);
}

QColor SidebarTopNavButton::countFill() const
{
    // A selected row is filled with the accent, so the pill is tinted from the accent's foreground
    // to stand out on it.
    return isSelected() ? withAlpha(accentForeground(), 0.2) : withAlpha(StudioControlColors::primaryOf(*this), 0.08);
}

QColor SidebarTopNavButton::spinnerTint() const
{
    return isSelected() ? accentForeground() : StudioControlColors::secondaryOf(*this);
}

QSizeF SidebarTopNavButton::trailingSize() const
{
    if (badgeCount_ < 1)
        return {};
    const QFontMetricsF metrics(countFont());
    // A number 14 wide and 13 high gives a pill of 27 by 16, drawn with a corner radius of 8.
    return {metrics.horizontalAdvance(countText()) + 2 * countHorizontalPadding,
            metrics.height() + 2 * countVerticalPadding};
}

void SidebarTopNavButton::paintTrailing(QPainter& p, const QRectF& box) const
{
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    p.fillPath(capsule, countFill());
    p.setFont(countFont());
    p.setPen(countColor());
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, countText());
}

void SidebarTopNavButton::lookDidChange()
{
    if (!spinner_)
        return;
    // The spinner draws in its palette's text colour.
    QPalette palette = spinner_->palette();
    palette.setColor(QPalette::WindowText, spinnerTint());
    spinner_->setPalette(palette);
}
