/*
 * Builds one result row from a palette item and reports a completed left click on it. The item's
 * texts, badge and hint become child widgets once, in the constructor; afterwards only the
 * highlight changes, through a flag that the paint handler reads. Press and release share a second
 * flag, so clicked() needs both halves of the click on the same row.
 */
#include "shell/palette/CommandPaletteRow.h"

#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/KeycapBadge.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/pages/ElidedLabel.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>

CommandPaletteRow::CommandPaletteRow(const CommandPaletteItem& item, ThemeManager& themeManager, QWidget* parent)
    : QWidget(parent)
    , itemID_(item.id)
    , theme_(item.theme)
    , themeManager_(themeManager)
{
    // Typing stays in the search field whatever is clicked.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(item.title);
    setAccessibleDescription(item.subtitle);
    const double scale = themeManager_.fontScale();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(12);
    row->addWidget(new ToolIconBadge(item.symbol, item.theme, 28, false, themeManager_, this), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* title = new ElidedLabel(this);
    title->setText(item.title);
    title->setFont(studioFont(StudioTextStyle::rowTitle, scale, QFont::DemiBold));
    texts->addWidget(title);
    auto* subtitle = new ElidedLabel(this);
    subtitle->setText(item.subtitle);
    subtitle->setTone(ElidedLabel::Tone::secondary);
    subtitle->setFont(studioFont(StudioTextStyle::subtitle, scale));
    texts->addWidget(subtitle);
    // The texts take all the spare width, which keeps the hint at the right edge and gives long
    // titles room before they are shortened.
    row->addLayout(texts, 1);

    if (!item.hint.isEmpty())
        row->addWidget(new KeycapBadge(item.hint, themeManager_, this), 0, Qt::AlignVCenter);
}

void CommandPaletteRow::setHighlighted(bool highlighted)
{
    // An unchanged state costs no repaint, so a caller may set this on every row after each move.
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    update();
}

QColor CommandPaletteRow::primaryColor() const
{
    // Worked out at each call rather than stored, so the next repaint follows the theme manager's
    // current colour scheme.
    return themeManager_.resolvingAccentPlaceholder(theme_.primary, themeManager_.preferredColorScheme(), false);
}

QColor CommandPaletteRow::highlightFill() const { return withAlpha(primaryColor(), 0.2); }

QColor CommandPaletteRow::highlightBorder() const { return withAlpha(primaryColor(), 0.5); }

void CommandPaletteRow::paintEvent(QPaintEvent*)
{
    // The child widgets draw themselves on top; a row that is not highlighted has nothing of its
    // own to paint.
    if (!highlighted_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    RoundedSurface::fill(p, rect(), cornerRadius, {highlightFill()});
    RoundedSurface::strokeInside(p, rect(), cornerRadius, highlightBorder(), 1);
}

void CommandPaletteRow::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    // Qt offers an ignored press to the parent widget; accepting it ends it at the row.
    event->accept();
}

void CommandPaletteRow::mouseReleaseEvent(QMouseEvent* event)
{
    const bool inside = rect().contains(event->position().toPoint());
    // Qt sends the release to the widget that took the press, even when the pointer has left it.
    // Pressing here and letting go elsewhere therefore arrives with inside false and runs nothing.
    const bool click = pressed_ && event->button() == Qt::LeftButton && inside;
    pressed_ = false;
    event->accept();
    if (click)
        Q_EMIT clicked(); // last: running a row may close the palette
}
