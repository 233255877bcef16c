/*
 * Shows the kinds of metadata that were removed as a label followed by wrapping chips in one
 * tinted box. layoutItems is the single source of geometry: heightForWidth takes the box's height
 * from it and paintEvent draws into the same rectangles, so measuring and painting agree as long
 * as both go through it. Nothing is cached; the rectangles are worked out again from the width,
 * the fonts and the localized texts at each call.
 */
#include "tools/dropshelf/views/RemovedMetadataBox.h"

#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "tools/dropshelf/views/ShelfViewStyle.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/icons/StudioIcons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace ShelfViewStyle;

RemovedMetadataBox::RemovedMetadataBox(QList<MetadataCategory> categories, ToolTheme theme, double scale,
                                       QWidget* parent)
    : QWidget(parent), categories_(std::move(categories)), theme_(std::move(theme)), scale_(scale)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// The lowest item plus the 9 margin that layoutItems also leaves at the top, rounded up so the
// last row is not cut. With two 20-high rows the second ends at 55, which gives 64.
int RemovedMetadataBox::heightForWidth(int width) const
{
    const QList<QRectF> boxes = layoutItems(width);
    double bottom = 0;
    for (const QRectF& box : boxes)
        bottom = std::max(bottom, box.bottom());
    return int(std::ceil(bottom + 9));
}

// The needed height depends on the width, so the hint uses the current one, counting anything
// under 240 as 240. The width of 0 puts no lower limit on the layout.
QSize RemovedMetadataBox::minimumSizeHint() const { return {0, heightForWidth(std::max(width(), 240))}; }

// minimumSizeHint reads the current width, so the layout has to ask for it again after a resize.
void RemovedMetadataBox::resizeEvent(QResizeEvent*) { updateGeometry(); }

void RemovedMetadataBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const bool dark = isDark(*this);
    const QRectF box(rect());
    RoundedSurface::fill(p, box, 11, {dark ? withAlpha(Qt::white, 0.055) : withAlpha(theme_.primary, 0.055)});
    RoundedSurface::strokeInside(p, box, 11, withAlpha(theme_.primary, dark ? 0.24 : 0.16), 1);
    const QColor tint = dark ? theme_.pastelDark : theme_.primary;
    const QList<QRectF> items = layoutItems(width());
    // The label.
    const QRectF label = items.first();
    const double glyph = studioFontSize(11, scale_);
    StudioIcons::paint(p, QRectF(label.left(), label.center().y() - glyph / 2, glyph, glyph),
                       QStringLiteral("shield.checkmark.fill"), tint);
    p.setFont(labelFont());
    p.setPen(StudioControlColors::secondaryOf(*this));
    p.drawText(label.adjusted(glyph + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               localized(BRIMORA_TEXT("Removed:")));
    // The chips.
    for (qsizetype i = 0; i < categories_.size(); ++i) {
        // Item 0 is the label, so category i sits at i + 1.
        const QRectF chip = items[i + 1];
        const double r = chip.height() / 2;
        RoundedSurface::fill(p, chip, r, {dark ? withAlpha(theme_.primary, 0.2) : theme_.pastelLight});
        RoundedSurface::strokeInside(p, chip, r,
                                     dark ? withAlpha(theme_.pastelDark, 0.28) : withAlpha(theme_.primary, 0.22),
                                     0.75);
        const double mark = studioFontSize(9, scale_);
        StudioIcons::paint(p, QRectF(chip.left() + 8, chip.center().y() - mark / 2, mark, mark),
                           QStringLiteral("checkmark"), tint);
        p.setFont(chipFont());
        p.setPen(tint);
        // The insets repeat the sums of layoutItems: 8, the mark, 4, the text, 8. Change them in
        // both places or the text no longer fits its chip.
        p.drawText(chip.adjusted(8 + mark + 4, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   localized(title(categories_[i])));
    }
}

QFont RemovedMetadataBox::labelFont() const { return shelfFont(11.5, QFont::DemiBold, scale_); }

QFont RemovedMetadataBox::chipFont() const { return shelfFont(11.5, QFont::Medium, scale_); }

QList<QRectF> RemovedMetadataBox::layoutItems(double width) const
{
    const QFontMetricsF labelMetrics(labelFont());
    const QFontMetricsF chipMetrics(chipFont());
    const double right = width - 10;
    const double labelHeight = labelMetrics.height() + 6;
    const double chipHeight = chipMetrics.height() + 6;
    const double rowHeight = std::max(labelHeight, chipHeight);
    QList<QRectF> items;
    double x = 10;
    double y = 9;
    const double labelWidth =
        studioFontSize(11, scale_) + 4 + labelMetrics.horizontalAdvance(localized(BRIMORA_TEXT("Removed:")));
    items << QRectF(x, y + (rowHeight - labelHeight) / 2, labelWidth, labelHeight);
    x += labelWidth + 6;
    for (MetadataCategory category : categories_) {
        const double w = 8 + studioFontSize(9, scale_) + 4
                       + std::ceil(chipMetrics.horizontalAdvance(localized(title(category)))) + 8;
        // With width 200 the right limit is 190: a chip of 60 at x 96 ends at 156 and stays, while
        // the next one of 50 at x 162 would end at 212 and starts a new row. The x > 10 test keeps
        // a chip wider than a whole row from leaving an empty row above it.
        if (x > 10 && x + w > right) {
            x = 10;
            y += rowHeight + 6;
        }
        items << QRectF(x, y + (rowHeight - chipHeight) / 2, w, chipHeight);
        x += w + 6;
    }
    return items;
}
