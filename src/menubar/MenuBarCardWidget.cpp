/*
 * Decides when a drawn card renders, lays out and paints, while subclasses supply the content.
 * applyUpdate() either renders the model anew and requests a layout, requests a layout alone, or
 * just stores the width. A request marks the layout as stale and posts one event; the layout then
 * runs at that event, a resize or the next paint, whichever comes first.
 */
#include "menubar/MenuBarCardWidget.h"

#include "menubar/MenuBarCardColors.h"
#include "menubar/MenuBarPanelConstants.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

MenuBarCardWidget::MenuBarCardWidget(QWidget* parent)
    : QWidget(parent), preferredWidth_(menuBarPanelMetrics(AppFontSize::medium).innerWidth)
{
    card_.cornerRadius = 10;
    card_.borderWidth = 0.75;
    card_.hidden = false;
}

void MenuBarCardWidget::applyUpdate(bool keyChanged, double fontScale, bool isDark, double preferredWidth,
                                    const std::function<void()>& storeModel)
{
    // Kept for the comparison below, because the new width is stored in every case. Going from 300
    // to 300.4 only stores it.
    const double oldWidth = preferredWidth_;
    preferredWidth_ = preferredWidth;
    if (keyChanged || renderCount_ == 0 || fontScale != fontScale_ || isDark != isDark_) {
        storeModel();
        fontScale_ = fontScale;
        isDark_ = isDark;
        ++renderCount_;
        const MenuBarCardColors colors(isDark);
        card_.color = colors.cardBackground;
        card_.borderColor = colors.cardBorder;
        renderModel();
        update();
        updateGeometry();
        requestLayout();
    } else if (std::abs(oldWidth - preferredWidth) > 0.5) {
        updateGeometry();
        requestLayout();
    }
}

QSize MenuBarCardWidget::sizeHint() const
{
    return {int(std::lround(preferredWidth_)), int(std::ceil(intrinsicHeight()))};
}

// The width is ignored because the height follows from the content alone.
int MenuBarCardWidget::heightForWidth(int) const { return int(std::ceil(intrinsicHeight())); }

void MenuBarCardWidget::requestLayout()
{
    ++layoutRequestCount_;
    needsLayout_ = true;
    update();
    // Laid out before the next paint, and soon even while hidden, so the buttons sit where they are drawn.
    if (!layoutPosted_) {
        // Requests made before the event arrives share it; event() clears the flag so that a later
        // one can post again.
        layoutPosted_ = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }
}

void MenuBarCardWidget::layoutIfNeeded()
{
    if (!needsLayout_)
        return;
    // Cleared even when the checks below skip the layout. A later resize or render marks it stale
    // again, so a narrow card does not retry at each paint.
    needsLayout_ = false;
    // Bounds of 20 points or less keep the previous frames.
    if (hasModel() && width() > 20) {
        layoutContents();
        update();
    }
}

bool MenuBarCardWidget::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        layoutPosted_ = false;
        layoutIfNeeded();
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::vector<const MenuBarCardLabel*> labels = toolTipLabels();
        // Walked from the back, so where texts overlap the topmost one with a tooltip wins.
        for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
            const MenuBarCardLabel* label = *it;
            if (!label->hidden && !label->toolTip.isEmpty() && label->frame.contains(help->pos())) {
                // The label's rectangle makes the tooltip disappear once the pointer leaves that
                // text.
                QToolTip::showText(help->globalPos(), plainToolTip(label->toolTip), this, label->frame.toAlignedRect());
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void MenuBarCardWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    needsLayout_ = true;
    layoutIfNeeded();
}

void MenuBarCardWidget::paintEvent(QPaintEvent*)
{
    // A layout still pending must run first, or the contents would be painted at their old frames.
    layoutIfNeeded();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    card_.frame = rect();
    card_.paint(painter);
    if (hasModel())
        paintContents(painter);
}

QRect cardPixelFrame(double x, double y, QSizeF size)
{
    // An origin of 10.4, 5.6 with a size of 20.1 by 11 gives 10, 6 and 21 by 11.
    return QRect(int(std::lround(x)), int(std::lround(y)), int(std::ceil(size.width())), int(std::ceil(size.height())));
}
