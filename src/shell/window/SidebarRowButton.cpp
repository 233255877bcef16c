/*
 * Draws a clickable sidebar row and keeps its geometry, colours and leading widget in step with
 * its state. Changes of title, selection, leading item, theme or palette run through refresh(),
 * which lets a subclass recolour its children, places the leading item and asks for a new layout
 * and repaint. sizeHint(), titleRect() and paintEvent() share the paddings and trailingSize(), so
 * a subclass that changes its trailing size has to call refresh() for the title to make room.
 */
#include "shell/window/SidebarRowButton.h"

#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/ToolIconBadge.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

// The constructor does not call refresh(): lookDidChange() would not yet reach a subclass override
// from here. Subclasses call it at the end of their own constructors.
SidebarRowButton::SidebarRowButton(QString title, QString symbol, ToolTheme theme, bool isSelected,
                                   ThemeManager& themeManager, QWidget* parent)
    : QAbstractButton(parent)
    , symbol_(std::move(symbol))
    , theme_(std::move(theme))
    , isSelected_(isSelected)
    , themeManager_(themeManager)
{
    setText(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    badge_ = new ToolIconBadge(symbol_, theme_, badgeSize, isSelected_, themeManager_, this);
    // The badge is part of the row's label: clicks on it are the row's.
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // leading_ is non-null from here on, and the methods that use it rely on that without a check.
    leading_ = badge_;
    connect(&themeManager_, &ThemeManager::themeChanged, this, &SidebarRowButton::refresh);
}

void SidebarRowButton::setTitle(const QString& title)
{
    setText(title);
    refresh();
}

void SidebarRowButton::setSelected(bool selected)
{
    if (isSelected_ == selected)
        return;
    isSelected_ = selected;
    badge_->setOnAccentSelection(selected);
    refresh();
}

// The replaced widget is hidden, not deleted, so it can come back later. The item has to be a
// child of this row, because it is placed in the row's coordinates.
void SidebarRowButton::setLeadingItem(QWidget* item)
{
    QWidget* wanted = item ? item : badge_;
    if (wanted == leading_)
        return;
    leading_->hide();
    leading_ = wanted;
    leading_->setAttribute(Qt::WA_TransparentForMouseEvents);
    leading_->show();
    refresh();
}

ColorScheme SidebarRowButton::colorScheme() const { return StudioControlColors::colorSchemeOf(*this); }

QColor SidebarRowButton::accent() const { return themeManager_.accentColorFor(colorScheme()); }

QColor SidebarRowButton::accentForeground() const { return themeManager_.accentForegroundColor(); }

QColor SidebarRowButton::backgroundColor() const
{
    // Selection wins over hover, so a selected row looks the same under the pointer.
    if (isSelected_)
        return accent();
    if (isHovered_)
        return withAlpha(StudioControlColors::primaryOf(*this), 0.045);
    return Qt::transparent;
}

QColor SidebarRowButton::titleColor() const
{
    return isSelected_ ? accentForeground() : StudioControlColors::primaryOf(*this);
}

QFont SidebarRowButton::titleFont() const
{
    return studioFont(StudioTextStyle::rowTitle, themeManager_.fontScale(),
                      isSelected_ ? QFont::Medium : QFont::Normal);
}

QRectF SidebarRowButton::titleRect() const
{
    // With a 26 wide leading box in a 200 wide row, left is 9 + 26 + 10 = 45. Without a trailing
    // item right is 181; with one 20 wide it is 200 - 9 - 40 = 151, while the item itself starts
    // at 171.
    const double left = horizontalPadding + leadingBox().width() + spacing;
    const QSizeF trailing = trailingSize();
    // Title, spacer and trailing item stand 10 apart; the spacer may shrink to nothing.
    const double right = width() - horizontalPadding - (trailing.isEmpty() ? spacing : trailing.width() + 2 * spacing);
    return QRectF(left, 0, std::max(0.0, right - left), height());
}

QSize SidebarRowButton::sizeHint() const
{
    const QFontMetricsF title(titleFont());
    const QSize leading = leadingBox();
    const QSizeF trailing = trailingSize();
    const double content = std::max({double(leading.height()), title.height(), trailing.height()});
    const double width = 2 * horizontalPadding + leading.width() + spacing + title.horizontalAdvance(text())
        + (trailing.isEmpty() ? spacing : trailing.width() + 2 * spacing);
    // Rounding up keeps a fractional text width from eliding the title at the hinted size.
    return {int(std::ceil(width)), int(std::ceil(content + 2 * verticalPadding))};
}

// Zero width lets a layout squeeze the row; the title is then elided, while the height stays.
QSize SidebarRowButton::minimumSizeHint() const { return {0, sizeHint().height()}; }

void SidebarRowButton::refresh()
{
    lookDidChange();
    placeLeadingItem();
    updateGeometry();
    update();
}

QSize SidebarRowButton::leadingBox() const
{
    // A spinner in the badge's place keeps the badge's room: the row and the title stay put.
    return leading_->sizeHint().expandedTo(badge_->sizeHint());
}

void SidebarRowButton::placeLeadingItem()
{
    const QSize box = leadingBox();
    const QSize size = leading_->sizeHint();
    // A smaller item is centred in the box: one 16 wide in a box of 26 sits 5 further right, at
    // 14.
    leading_->setGeometry(int(horizontalPadding) + (box.width() - size.width()) / 2, (height() - size.height()) / 2,
                          size.width(), size.height());
}

void SidebarRowButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    RoundedSurface::fill(p, QRectF(rect()), cornerRadius, {backgroundColor()});

    const QFont font = titleFont();
    const QRectF titleArea = titleRect();
    p.setFont(font);
    p.setPen(titleColor());
    p.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetricsF(font).elidedText(text(), Qt::ElideRight, titleArea.width()));

    const QSizeF trailing = trailingSize();
    if (!trailing.isEmpty()) {
        const QRectF box(width() - horizontalPadding - trailing.width(), (height() - trailing.height()) / 2,
                         trailing.width(), trailing.height());
        paintTrailing(p, box);
    }
}

void SidebarRowButton::resizeEvent(QResizeEvent* event)
{
    placeLeadingItem();
    QAbstractButton::resizeEvent(event);
}

void SidebarRowButton::enterEvent(QEnterEvent* event)
{
    isHovered_ = true;
    // Hover changes only the background, so a repaint is enough and no layout is needed.
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarRowButton::leaveEvent(QEvent* event)
{
    isHovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SidebarRowButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        refresh();
    QAbstractButton::changeEvent(event);
}
