/*
 * Paints the icon with its shadow, then the name and caption beside it, all by hand and without
 * child widgets. Fonts are derived from the theme's scale on each call, so a theme change only
 * needs refresh() to renew the layout and the picture. sizeHint() and paintEvent() use the same
 * paddings and line heights and have to be changed together.
 */
#include "shell/window/SidebarHeader.h"

#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/AppIconImage.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioControlColors.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

SidebarHeader::SidebarHeader(const QString& caption, ThemeManager& themeManager, QWidget* parent)
    : QWidget(parent), caption_(caption), themeManager_(themeManager)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&themeManager_, &ThemeManager::themeChanged, this, &SidebarHeader::refresh);
}

void SidebarHeader::setCaption(const QString& caption)
{
    caption_ = caption;
    refresh();
}

void SidebarHeader::refresh()
{
    updateGeometry();
    update();
}

QFont SidebarHeader::nameFont() const { return studioFont(StudioTextStyle::title, themeManager_.fontScale()); }

QFont SidebarHeader::captionFont() const
{
    return studioFont(StudioTextStyle::caption, themeManager_.fontScale(), QFont::Medium);
}

QSize SidebarHeader::sizeHint() const
{
    const QFontMetricsF name(nameFont());
    const QFontMetricsF caption(captionFont());
    const double text = name.height() + lineSpacing + caption.height();
    const double width = 2 * horizontalPadding + iconSide + spacing
        + std::max(name.horizontalAdvance(QStringLiteral("Brimora")), caption.horizontalAdvance(caption_));
    // The taller of icon and text sets the row. Text 28 high gives 14 + 32 + 10 = 56, while text
    // 36 high gives 60.
    return {int(std::ceil(width)), int(std::ceil(topPadding + std::max(iconSide, text) + bottomPadding))};
}

// The width may shrink to nothing, so a long caption cannot force the sidebar wider; paintEvent()
// shortens it instead. The height is not given up.
QSize SidebarHeader::minimumSizeHint() const { return {0, sizeHint().height()}; }

void SidebarHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Icon and text are each centred in this row, so they stay level whichever is taller. At a
    // height of 56 the row is 32 and the icon starts at 14.
    const double rowHeight = height() - topPadding - bottomPadding;
    const QRectF iconRect(horizontalPadding, topPadding + (rowHeight - iconSide) / 2, iconSide, iconSide);

    // A soft shadow one point below: black at 0.14 over a radius of 2.
    for (int ring = 2; ring >= 1; --ring) {
        QPainterPath shadow;
        shadow.addRoundedRect(iconRect.translated(0, 1).adjusted(-ring * 0.5, -ring * 0.5, ring * 0.5, ring * 0.5),
                              iconCornerRadius + ring * 0.5, iconCornerRadius + ring * 0.5);
        // Two stacked shapes stand in for a blur: the outer grows by 1 point, the inner by 0.5,
        // each with an alpha of 17. Where they overlap the shadow is darker, so it fades outwards.
        p.fillPath(shadow, QColor(0, 0, 0, int(255 * 0.14 / 2)));
    }
    QPainterPath clip;
    clip.addRoundedRect(iconRect, iconCornerRadius, iconCornerRadius);
    // Asks for the icon in device pixels to keep it sharp: at a ratio of 1.5, 32 points need 48
    // pixels.
    const int pixels = int(std::ceil(iconSide * devicePixelRatioF()));
    QImage icon = appIconImage(pixels);
    icon.setDevicePixelRatio(devicePixelRatioF());
    // The clip rounds the icon's corners and has to be undone before the text, which lies outside
    // it.
    p.save();
    p.setClipPath(clip);
    p.drawImage(iconRect, icon);
    p.restore();

    const QFont name = nameFont();
    const QFont caption = captionFont();
    const QFontMetricsF nameMetrics(name);
    const QFontMetricsF captionMetrics(caption);
    const double textHeight = nameMetrics.height() + lineSpacing + captionMetrics.height();
    const double x = iconRect.right() + spacing;
    double y = topPadding + (rowHeight - textHeight) / 2;
    // In a sidebar 258 wide the text starts at 14 + 32 + 10 = 56, leaving 258 - 14 - 56 = 188 for
    // the caption. The lower bound keeps a very narrow header from giving a negative width.
    const double available = std::max(0.0, width() - horizontalPadding - x);
    p.setFont(name);
    p.setPen(StudioControlColors::primaryOf(*this));
    // drawText() with a point takes the baseline, hence the ascent added to the top of the line.
    // The name is drawn in full; only the caption is shortened.
    p.drawText(QPointF(x, y + nameMetrics.ascent()), QStringLiteral("Brimora"));
    y += nameMetrics.height() + lineSpacing;
    p.setFont(caption);
    p.setPen(StudioControlColors::secondaryOf(*this));
    p.drawText(QPointF(x, y + captionMetrics.ascent()), captionMetrics.elidedText(caption_, Qt::ElideRight, available));
}
