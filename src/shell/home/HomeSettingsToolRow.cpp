/*
 * A clickable row that paints a tool's title, summary and chevron itself and holds its icon badge
 * as a child widget. Pointer enter and leave switch an eased progress value on and off; each step
 * of it repaints the row, and paintEvent derives the background and chevron strength from it. The
 * size hints and paintEvent share the same spacing sums, so a change to the layout has to be made
 * in both. Language and theme changes go through refresh, which also asks the parent layout for a
 * new size.
 */
#include "shell/home/HomeSettingsToolRow.h"

#include "services/localization/LocalizationCenter.h"
#include "services/theme/EasedProgress.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/icons/StudioIcons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

HomeSettingsToolRow::HomeSettingsToolRow(ToolManifest manifest, std::function<void()> action,
                                         LocalizationCenter& l10n, ThemeManager& themeManager, QWidget* parent)
    : QAbstractButton(parent)
    , manifest_(std::move(manifest))
    , action_(std::move(action))
    , l10n_(l10n)
    , themeManager_(themeManager)
    , hover_(new EasedProgress(hoverMilliseconds, this))
{
    setAttribute(Qt::WA_Hover);
    // update has several overloads, so the one without arguments must be selected explicitly.
    connect(hover_, &EasedProgress::valueChanged, this, qOverload<>(&QWidget::update));
    // Extra width goes to the texts, while the height stays at what sizeHint computes.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    badge_ = new ToolIconBadge(manifest_.symbol, ToolTheme::forKey(manifest_.themeKey), badgeSize, false, themeManager_,
                               this);
    // Without this the badge would receive presses on the icon itself instead of the row.
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a row without an action simply does nothing.
        if (action_)
            action_();
    });
    connect(&themeManager_, &ThemeManager::themeChanged, this, &HomeSettingsToolRow::refresh);
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &HomeSettingsToolRow::refresh);
    refresh();
}

QString HomeSettingsToolRow::shownTitle() const { return l10n_.localized(manifest_.title); }

QString HomeSettingsToolRow::shownSummary() const { return l10n_.localized(manifest_.summary); }

void HomeSettingsToolRow::refresh()
{
    // The text is what assistive technologies read out.
    setText(shownTitle());
    setToolTip(shownSummary());
    // Both the texts and the font scale feed sizeHint, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QColor HomeSettingsToolRow::hoverFill() const
{
    const double shown = hover_->value();
    // The tint grows with the progress: halfway in, its opacity is 0.0225, and at rest nothing is
    // tinted.
    return shown > 0 ? withAlpha(StudioControlColors::primaryOf(*this), 0.045 * shown) : QColor(Qt::transparent);
}

QColor HomeSettingsToolRow::chevronColor() const
{
    const QColor secondary = StudioControlColors::secondaryOf(*this);
    const double shown = hover_->value();
    // The chevron is never fully faded: 0.55 at rest, 0.775 halfway, and the plain secondary color
    // once the progress is complete.
    return shown >= 1 ? secondary : withAlpha(secondary, 0.55 + 0.45 * shown);
}

double HomeSettingsToolRow::chevronSide() const
{
    return QFontMetricsF(studioFont(StudioTextStyle::caption, themeManager_.fontScale(), QFont::DemiBold)).height();
}

QSize HomeSettingsToolRow::sizeHint() const
{
    const double scale = themeManager_.fontScale();
    const QFontMetricsF title(studioFont(StudioTextStyle::rowTitle, scale, QFont::DemiBold));
    const QFontMetricsF summary(studioFont(StudioTextStyle::subtitle, scale));
    const double texts = std::max(title.horizontalAdvance(shownTitle()), summary.horizontalAdvance(shownSummary()));
    // The three gaps lie between badge and texts, texts and spacer, and spacer and chevron. At
    // exactly this width, paintEvent has room for the longer of the two texts.
    const double width = 2 * horizontalPadding + badgeSize + 3 * spacing + texts + minimumSpacer + chevronSide();
    const double height = std::max(badgeSize, title.height() + textSpacing + summary.height()) + 2 * verticalPadding;
    // Rounded up, because a fraction of a pixel too little would already shorten the text with an
    // ellipsis.
    return {int(std::ceil(width)), int(std::ceil(height))};
}

QSize HomeSettingsToolRow::minimumSizeHint() const
{
    // Columns may be narrow: the texts give way, the badge and chevron stay.
    const double width = 2 * horizontalPadding + badgeSize + 3 * spacing + minimumSpacer + chevronSide();
    return {int(std::ceil(width)), sizeHint().height()};
}

void HomeSettingsToolRow::resizeEvent(QResizeEvent* event)
{
    // The badge is in no layout, so it is centered by hand whenever the row's size changes.
    badge_->move(int(std::lround(horizontalPadding)), int(std::lround((height() - badgeSize) / 2.0)));
    QAbstractButton::resizeEvent(event);
}

void HomeSettingsToolRow::enterEvent(QEnterEvent* event)
{
    isHovered_ = true;
    hover_->setOn(true);
    QAbstractButton::enterEvent(event);
}

void HomeSettingsToolRow::leaveEvent(QEvent* event)
{
    isHovered_ = false;
    hover_->setOn(false);
    QAbstractButton::leaveEvent(event);
}

bool HomeSettingsToolRow::hitButton(const QPoint& pos) const
{
    // Tests the same rounded shape that is painted, so a press in a corner outside the curve does
    // not count as a click.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    return shape.contains(QPointF(pos));
}

void HomeSettingsToolRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    p.fillPath(shape, hoverFill());

    const double scale = themeManager_.fontScale();
    const QFont titleFont = studioFont(StudioTextStyle::rowTitle, scale, QFont::DemiBold);
    const QFont summaryFont = studioFont(StudioTextStyle::subtitle, scale);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF summaryMetrics(summaryFont);
    const double chevron = chevronSide();
    const double x = horizontalPadding + badgeSize + spacing;
    const double chevronX = box.width() - horizontalPadding - chevron;
    // What remains between the badge and the chevron after the gaps and the spacer. It is clamped
    // at zero for rows narrower than their fixed parts.
    const double available = std::max(0.0, chevronX - 2 * spacing - minimumSpacer - x);
    const double stack = titleMetrics.height() + textSpacing + summaryMetrics.height();
    // The two lines are centered as one block. y is the top of the current line, and the ascent is
    // added because drawText expects the baseline.
    double y = (box.height() - stack) / 2.0;

    p.setFont(titleFont);
    p.setPen(StudioControlColors::primaryOf(*this));
    p.drawText(QPointF(x, y + titleMetrics.ascent()), titleMetrics.elidedText(shownTitle(), Qt::ElideRight, available));
    y += titleMetrics.height() + textSpacing;
    p.setFont(summaryFont);
    p.setPen(StudioControlColors::secondaryOf(*this));
    p.drawText(QPointF(x, y + summaryMetrics.ascent()),
               summaryMetrics.elidedText(shownSummary(), Qt::ElideRight, available));

    // The side used here also fixed chevronX, so the icon ends exactly at the right padding.
    StudioIcons::paint(p, QRectF(chevronX, (box.height() - chevron) / 2.0, chevron, chevron),
                       QStringLiteral("chevron.right"), chevronColor());
}
