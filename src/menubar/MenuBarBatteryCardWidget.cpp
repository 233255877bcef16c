/*
 * Draws the battery card from a render model in separate stages. update() stores the callbacks and
 * hands the model to the base class; renderModel() turns it into styled labels, icons and measured
 * text widths; layoutContents() places them by arithmetic on those widths, and paintContents()
 * draws the result. A change of text therefore needs a render before the next layout. Without
 * details in the model the card is a header and one reading line; with them, a badge, charge bar,
 * metric cells and alerts line take that line's place. The parts live as long as the widget and
 * are shown or hidden, not rebuilt.
 */
#include "menubar/MenuBarBatteryCardWidget.h"

#include "menubar/MenuBarCardColors.h"
#include "menubar/MenuBarPillButton.h"
#include "menubar/MenuBarSymbolCache.h"
#include "ui/controls/ColorOpacity.h"

#include <QPainter>

#include <cmath>

namespace {

// The inset from the card's edges. This and the two gaps below are also summed into the literal 56
// in intrinsicHeight(), so a change here must be carried over there.
constexpr double P = 9;
constexpr double sectionGap = 7;
constexpr double cellGap = 6;

using Tone = MenuBarBatteryRenderModel::AccentTone;

} // namespace

// Rounds up to whole points and puts a floor under the rows that must not shrink with a small
// font: at 0.8 the header stays 19 while reading drops to 18. The floor of alerts is above its
// base size, so it is 21 at scale 1. The bar does not scale.
BatteryCardMetrics::BatteryCardMetrics(double s)
    : header(std::max(std::ceil(19 * s), 19.0)), reading(std::ceil(22 * s)), percentRow(std::max(std::ceil(22 * s), 22.0)),
      bar(6), cell(std::max(std::ceil(40 * s), 40.0)), cellTitle(std::ceil(12.5 * s)),
      alerts(std::max(std::ceil(20 * s), 21.0))
{
}

MenuBarBatteryCardWidget::MenuBarBatteryCardWidget(QWidget* parent) : MenuBarCardWidget(parent)
{
    stateBadge_.cornerRadius = 7;
    barTrack_.cornerRadius = 3;
    barFill_.cornerRadius = 3;
    for (MetricCellSlot& slot : metricSlots_)
        slot.background.cornerRadius = 7;
    // Both buttons are children of this widget, so Qt deletes them with it. They stay hidden until
    // a render has given them a look.
    refresh_ = new MenuBarPillButton(this);
    alerts_ = new MenuBarPillButton(this);
    refresh_->hide();
    alerts_->hide();
}

MenuBarBatteryCardWidget::~MenuBarBatteryCardWidget() = default;

void MenuBarBatteryCardWidget::update(const MenuBarBatteryRenderModel& model, double fontScale, bool isDark,
                                      double preferredWidth, std::function<void()> onRefresh,
                                      std::function<void()> onOpenSettings)
{
    // Replaced on each call, even when the key is unchanged: the buttons' lambdas read these
    // members at the moment of the tap, so they reach the newest callbacks without a redraw. Both
    // must be callable, as the lambdas invoke them unchecked.
    onRefresh_ = std::move(onRefresh);
    onOpenSettings_ = std::move(onOpenSettings);
    // Compared before the model is replaced, as the old key would be gone afterwards. The key
    // stands in for comparing all the texts built from it.
    const bool keyChanged = !model_ || !(model_->key == model.key);
    applyUpdate(keyChanged, fontScale, isDark, preferredWidth, [&] { model_ = model; });
}

// Sets content, colours and visibility and measures the texts, but places nothing. It dereferences
// model_ unchecked, so update() must have stored a model first.
void MenuBarBatteryCardWidget::renderModel()
{
    const MenuBarBatteryRenderModel& m = *model_;
    const MenuBarFontSet& fonts = MenuBarCardFonts::cached(fontScale());
    const MenuBarCardColors colors(isDark());
    const QColor accent = toneColor(m.details ? m.details->accentTone : Tone::secondary, isDark());

    headerIcon_.image =
        MenuBarSymbolCache::image(m.symbolName, accent, cardPointSize(fonts.captionSemibold), QFont::DemiBold);
    headerIcon_.hidden = false;
    setCardLabel(headerTitle_, m.titleLabel, fonts.microBold, colors.secondary, m.titleLabel, 0.8);
    headerTitle_.hidden = false;
    // The natural width, kept as the upper bound when layoutContents() shares out the header row.
    headerTitleW_ = measuredTextSize(headerTitle_).width();

    MenuBarPillButton::Look look;
    look.font = fonts.microSemibold;
    look.leadingSymbol = QStringLiteral("arrow.clockwise");
    look.tint = colors.secondary;
    look.horizontalPadding = 0;
    look.verticalPadding = 0;
    look.toolTip = m.refreshHelp;
    refresh_->configure(look);
    refresh_->onTap = [this] { onRefresh_(); };
    refresh_->show();

    // The slots keep their state between renders, so each branch has to hide what the other one
    // shows; otherwise the reading line and the metrics would overlap after a switch.
    if (m.details) {
        readingLabel_.hidden = true;
        renderDetails(*m.details);
        return;
    }
    hideDetails();
    setCardLabel(readingLabel_, m.readingLabel, fonts.captionMedium, colors.secondary, m.readingLabel);
    readingLabel_.hidden = false;
}

// The counterpart of renderDetails(): a part newly shown there must be hidden here too, or it
// stays on the card when the details go away.
void MenuBarBatteryCardWidget::hideDetails()
{
    stateBadge_.hidden = stateLabel_.hidden = true;
    for (MenuBarCardLabel* label : {&percentLabel_, &powerDetailLabel_, &wattsLabel_, &dotLabel_, &tempLabel_, &alertsLabel_})
        label->hidden = true;
    barTrack_.hidden = barFill_.hidden = true;
    for (MetricCellSlot& slot : metricSlots_) {
        slot.background.hidden = slot.icon.hidden = true;
        slot.title.hidden = slot.value.hidden = slot.detail.hidden = true;
    }
    bellIcon_.hidden = true;
    alerts_->hide();
}

// Fills the parts that exist only with details. The argument is a piece of model_, so model_ must
// not be replaced while this runs.
void MenuBarBatteryCardWidget::renderDetails(const MenuBarBatteryRenderModel::DetailMetrics& d)
{
    const MenuBarBatteryRenderModel& m = *model_;
    const MenuBarFontSet& fonts = MenuBarCardFonts::cached(fontScale());
    const MenuBarCardColors colors(isDark());
    const QColor accent = toneColor(d.accentTone, isDark());

    const QColor badge = toneColor(d.badgeTone, isDark());
    // The badge's background is its text colour at 14% opacity, so the two cannot drift apart.
    stateBadge_.color = withAlpha(badge, 0.14);
    setCardLabel(stateLabel_, d.badgeText, fonts.microSemibold, badge, d.badgeText);
    stateBadge_.hidden = stateLabel_.hidden = false;
    badgeSize_ = measuredTextSize(stateLabel_);

    setCardLabel(percentLabel_, d.percentText, fonts.titleBoldMono, accent, d.percentText);
    percentWidth_ = measuredTextSize(percentLabel_).width();
    setCardLabel(powerDetailLabel_, d.powerDetailText, fonts.captionMedium, colors.secondary, d.powerDetailText);
    setCardLabel(wattsLabel_, d.wattsText, fonts.captionSemiboldMono, toneColor(d.powerTone, isDark()), d.wattsText);
    wattsWidth_ = measuredTextSize(wattsLabel_).width();
    hasTemp_ = d.topTempText.has_value();
    // The dot merely separates watts from temperature, so it comes and goes with the temperature.
    if (hasTemp_) {
        setCardLabel(dotLabel_, QStringLiteral("·"), fonts.captionMedium, colors.tertiary, QString());
        setCardLabel(tempLabel_, *d.topTempText, fonts.captionSemiboldMono, toneColor(d.tempTone, isDark()),
                     *d.topTempText);
        dotWidth_ = measuredTextSize(dotLabel_).width();
        tempWidth_ = measuredTextSize(tempLabel_).width();
    } else {
        dotWidth_ = tempWidth_ = 0;
    }
    dotLabel_.hidden = tempLabel_.hidden = !hasTemp_;
    percentLabel_.hidden = powerDetailLabel_.hidden = wattsLabel_.hidden = false;
    barTrack_.color = colors.track;
    barFill_.color = accent;
    barTrack_.hidden = barFill_.hidden = false;

    // The strings are references into model_ and the details, good for the length of this call;
    // the slots get their content through setCardLabel() below.
    struct Cell {
        const char* symbol;
        const QString& title;
        const QString& value;
        const QString& detail;
        QColor tint;
    };
    // Listed row by row, in the order of the origins in layoutContents(), with one entry for each
    // of the four metricSlots_. The power cell repeats the texts of the percent row.
    const Cell cells[] = {
        {"heart.fill", m.healthLabel, d.healthValueText, d.healthDetailText, colors.green},
        {"arrow.triangle.2.circlepath", m.cyclesLabel, d.cyclesValueText, d.cyclesDetailText, colors.blue},
        {"bolt.fill", m.powerLabel, d.wattsText, d.powerDetailText, toneColor(d.powerTone, isDark())},
        {"thermometer.medium", m.temperatureLabel, d.temperatureValueText, d.temperatureDetailText,
         toneColor(d.tempTone, isDark())}};
    for (std::size_t i = 0; i < metricSlots_.size(); ++i) {
        const Cell& cell = cells[i];
        MetricCellSlot& slot = metricSlots_[i];
        slot.background.color = colors.rowFill;
        slot.icon.image = MenuBarSymbolCache::image(QLatin1String(cell.symbol), cell.tint,
                                                    cardPointSize(fonts.microSemibold), QFont::DemiBold);
        setCardLabel(slot.title, cell.title, fonts.microMedium, colors.secondary, cell.title);
        setCardLabel(slot.value, cell.value, fonts.subtitleBoldMono, cell.tint, cell.value);
        setCardLabel(slot.detail, cell.detail, fonts.microMono, colors.secondary, cell.detail);
        // Measured here because layoutContents() gives the value its natural width first and
        // leaves the detail what remains.
        slot.valueWidth = measuredTextSize(slot.value).width();
        slot.background.hidden = slot.icon.hidden = false;
        // The detail is shown for now; layoutContents() hides it again when the cell is too
        // narrow.
        slot.title.hidden = slot.value.hidden = slot.detail.hidden = false;
    }

    bellIcon_.image = MenuBarSymbolCache::image(QStringLiteral("bell"), colors.secondary,
                                                cardPointSize(fonts.microSemibold), QFont::DemiBold);
    bellIcon_.hidden = false;
    setCardLabel(alertsLabel_, m.alertsLine, fonts.microSemibold, colors.secondary, m.alertsLine);
    alertsLabel_.hidden = false;
    MenuBarPillButton::Look look;
    look.title = m.alertsButtonTitle;
    look.font = fonts.microSemibold;
    look.leadingSymbol = QStringLiteral("slider.horizontal.3");
    look.tint = colors.primary;
    look.background = colors.neutral(0.08);
    look.horizontalPadding = 8;
    look.verticalPadding = 3.5;
    look.iconSpacing = 4;
    look.toolTip = m.alertsButtonTitle;
    alerts_->configure(look);
    alerts_->onTap = [this] { onOpenSettings_(); };
    alerts_->show();
}

// Must add up the same rows and gaps that layoutContents() steps through. Before the first model
// it answers a fixed 60; with a model but no details, scale 1 gives 9 + 19 + 7 + 22 + 9 = 66.
double MenuBarBatteryCardWidget::intrinsicHeight() const
{
    if (!model_)
        return 60;
    const BatteryCardMetrics metrics(fontScale());
    if (!model_->details)
        return P + metrics.header + sectionGap + metrics.reading + P;
    // 56 is the sum of the parts that do not scale, from top to bottom: 9 inset, 7 gap, 5 above
    // the bar, 6 bar, 7 gap, 6 between the cell rows, 7 gap, 9 inset. At scale 1 the card is 19 +
    // 22 + 80 + 21 + 56 = 198 high.
    return metrics.header + metrics.percentRow + 2 * metrics.cell + metrics.alerts + 56;
}

QRectF MenuBarBatteryCardWidget::chargeTrackFrame() const
{
    // The frames are set during layout, so a pending one is settled before reading. The cast is
    // needed because layoutIfNeeded() changes the widget while this query is const.
    const_cast<MenuBarBatteryCardWidget*>(this)->layoutIfNeeded();
    return barTrack_.hidden ? QRectF() : barTrack_.frame;
}

QRectF MenuBarBatteryCardWidget::chargeFillFrame() const
{
    const_cast<MenuBarBatteryCardWidget*>(this)->layoutIfNeeded();
    return barFill_.hidden ? QRectF() : barFill_.frame;
}

// Places the parts from top to bottom, and within a row from both edges inwards, so that the text
// in the middle takes the squeeze. It needs the widths of the latest render, and it may hide parts
// that find no room.
void MenuBarBatteryCardWidget::layoutContents()
{
    const MenuBarBatteryRenderModel& m = *model_;
    const BatteryCardMetrics metrics(fontScale());
    const double H = metrics.header;
    // Content width and right edge: a card 300 wide gives W = 282 and X = 291. Below a width of 38
    // the content stays 20 wide, which keeps the sizes derived from it positive.
    const double W = std::max(double(width()) - 2 * P, 20.0);
    const double X = P + W;

    const double refreshX = X - 16;
    refresh_->setGeometry(cardPixelFrame(refreshX, P + (H - 16) / 2, QSizeF(16, 16)));
    const double iconSide = cardImageSide(headerIcon_, 13);
    headerIcon_.frame = QRectF(P, P + (H - iconSide) / 2, iconSide, iconSide);
    const double titleX = P + iconSide + 6;
    // The badge's text plus 7 of padding on either side and a gap of 6. With a 300 wide card, a 13
    // wide icon and a 50 wide badge text, the title starts at 28 and gets at most 275 - 6 - 70 -
    // 28 = 171.
    const double badgeRoom = m.details ? badgeSize_.width() + 14 + 6 : 0;
    const double titleW = std::min(std::max(refreshX - 6 - badgeRoom - titleX, 0.0), headerTitleW_);
    placeCardLabel(headerTitle_, QRectF(titleX, P, titleW, H));

    if (!m.details) {
        placeCardLabel(readingLabel_, QRectF(P, P + H + sectionGap, W, metrics.reading));
        return;
    }

    const double badgeW = badgeSize_.width() + 14;
    const double badgeH = badgeSize_.height() + 4;
    const double badgeX = refreshX - 6 - badgeW;
    const double badgeY = P + (H - badgeH) / 2;
    // A badge that would overlap the title is left out rather than drawn over it.
    const bool badgeFits = titleX <= badgeX;
    // Decided anew in each layout, so a badge dropped on a narrow card returns when the card
    // widens.
    stateBadge_.hidden = stateLabel_.hidden = !badgeFits;
    if (badgeFits) {
        stateBadge_.frame = QRectF(badgeX, badgeY, badgeW, badgeH);
        // Half the height gives round ends at whatever height the font yields, replacing the
        // radius set in the constructor.
        stateBadge_.cornerRadius = badgeH / 2;
        placeCardLabel(stateLabel_, QRectF(badgeX + 7, badgeY, badgeSize_.width(), badgeH));
    }

    const double r = P + H + sectionGap;
    const double R = metrics.percentRow;
    placeCardLabel(percentLabel_, QRectF(P, r, percentWidth_, R));
    // The left edge of what is already placed, moving leftwards. With X = 291, a temperature 40
    // wide starts at 251, a dot 4 wide at 243, and e becomes 239, where the watts end. Without a
    // temperature the watts end at X.
    double e = X;
    if (hasTemp_) {
        const QRectF temp(X - tempWidth_, r + 2, tempWidth_, R - 2);
        placeCardLabel(tempLabel_, temp, true);
        const QRectF dot(temp.x() - 4 - dotWidth_, r + 2, dotWidth_, R - 2);
        placeCardLabel(dotLabel_, dot);
        e = dot.x() - 4;
    }
    const QRectF watts(e - wattsWidth_, r + 2, wattsWidth_, R - 2);
    placeCardLabel(wattsLabel_, watts, true);
    // The detail text fills the space between percentage and watts and shrinks to zero width
    // rather than running under the watts.
    const double detailX = P + percentWidth_ + 8;
    placeCardLabel(powerDetailLabel_, QRectF(detailX, r + 2, std::max(watts.x() - 6 - detailX, 0.0), R - 2));

    const double b = r + R + 5;
    barTrack_.frame = QRectF(P, b, W, metrics.bar);
    // The ratio is clamped here because the model passes it on as computed. The least width equals
    // the bar's height, so a low charge still has round ends: with W = 282, 50% fills 141, while
    // 1% would be 2.82 and becomes 6.
    const double fillW = std::min(std::max(W * std::clamp(m.details->percentRatio, 0.0, 1.0), 6.0), W);
    barFill_.frame = QRectF(P, b, fillW, metrics.bar);
    barFill_.cornerRadius = std::min(fillW, 6.0) / 2;

    // Two equal columns: W = 282 gives (282 - 6) / 2 = 138 for each cell.
    const double c = (W - cellGap) / 2;
    const double C = metrics.cell;
    const double T = metrics.cellTitle;
    const double y0 = b + metrics.bar + sectionGap;
    const QPointF origins[] = {{P, y0}, {P + c + cellGap, y0}, {P, y0 + C + cellGap}, {P + c + cellGap, y0 + C + cellGap}};
    for (std::size_t i = 0; i < metricSlots_.size(); ++i) {
        MetricCellSlot& slot = metricSlots_[i];
        const QRectF cell(origins[i], QSizeF(c, C));
        slot.background.frame = cell;
        const double side = cardImageSide(slot.icon, 11);
        // Cells are inset by 8.5 at the sides and 5 at top and bottom. The icon is centred on the
        // title line, whatever its own size.
        slot.icon.frame = QRectF(cell.x() + 8.5, cell.y() + 5 + (T - side) / 2, side, side);
        const double titleLeft = cell.x() + 8.5 + side + 4;
        placeCardLabel(slot.title, QRectF(titleLeft, cell.y() + 5, std::max(cell.right() - 8.5 - titleLeft, 0.0), T));
        const double y2 = cell.y() + 5 + T + 2;
        const double h2 = std::max(cell.bottom() - 5 - y2, 15.0);
        // The value may take the whole inner width, here the cell less 8.5 on both sides. In a
        // cell 138 wide a value of 60 leaves the detail 138 - 8.5 - 74.5 = 55.
        const double valueW = std::min(slot.valueWidth, std::max(c - 17, 0.0));
        placeCardLabel(slot.value, QRectF(cell.x() + 8.5, y2, valueW, h2));
        const double detailLeft = cell.x() + 8.5 + valueW + 6;
        const double detailW = std::max(cell.right() - 8.5 - detailLeft, 0.0);
        // A detail with 4 points or less of room is left out.
        slot.detail.hidden = detailW <= 4;
        if (!slot.detail.hidden)
            placeCardLabel(slot.detail, QRectF(detailLeft, y2 + 1, detailW, h2 - 1));
    }

    // Top of the alerts line, below both cell rows. The button takes its own size at the right
    // edge and the label gets what is left between bell and button.
    const double a = y0 + 2 * C + cellGap + sectionGap;
    const double A = metrics.alerts;
    const QSizeF alertsSize = alerts_->pillSize();
    const double alertsX = X - alertsSize.width();
    alerts_->setGeometry(cardPixelFrame(alertsX, a + (A - alertsSize.height()) / 2, alertsSize));
    const double bellSide = cardImageSide(bellIcon_, 11);
    bellIcon_.frame = QRectF(P, a + (A - bellSide) / 2, bellSide, bellSide);
    // Without a bell image 11 points are still kept free, so the label does not jump to the edge.
    const double labelX = P + (bellIcon_.image.isNull() ? 11 : bellIcon_.size().width()) + 6;
    placeCardLabel(alertsLabel_, QRectF(labelX, a, std::max(alertsX - 6 - labelX, 0.0), A));
}

// Paints back to front: the track before the fill that lies on it, and the backgrounds before
// icons and texts. The two buttons are missing here because they are child widgets, which Qt
// paints separately.
void MenuBarBatteryCardWidget::paintContents(QPainter& painter) const
{
    for (const MenuBarCardLayer* layer : {&stateBadge_, &barTrack_, &barFill_})
        layer->paint(painter);
    for (const MetricCellSlot& slot : metricSlots_)
        slot.background.paint(painter);
    for (const MetricCellSlot& slot : metricSlots_)
        slot.icon.paint(painter);
    headerIcon_.paint(painter);
    bellIcon_.paint(painter);
    for (const MenuBarCardLabel* label : toolTipLabels())
        label->paint(painter);
}

// Serves as the paint list too: a label left out here gets neither a tooltip nor drawn. The
// pointers lead to members, so they hold only as long as the widget.
std::vector<const MenuBarCardLabel*> MenuBarBatteryCardWidget::toolTipLabels() const
{
    std::vector<const MenuBarCardLabel*> labels = {&headerTitle_, &stateLabel_, &readingLabel_, &percentLabel_,
                                                   &powerDetailLabel_, &wattsLabel_, &dotLabel_, &tempLabel_,
                                                   &alertsLabel_};
    for (const MetricCellSlot& slot : metricSlots_) {
        labels.push_back(&slot.title);
        labels.push_back(&slot.value);
        labels.push_back(&slot.detail);
    }
    return labels;
}
