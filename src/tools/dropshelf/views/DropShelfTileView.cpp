/*
 * Draws one drop tile and makes it grow, tint and change its second line while a file drag hovers
 * it. The receiver laid over the tile reports hovering to setTargeted, which tells the
 * controller's tile drops and starts the spring. Each spring step stores progress_, moves the
 * badge widget through resizeEvent and repaints. paintEvent, resizeEvent and badgeRects work out
 * the layout separately from contentsRect and the same across helpers, so a change of spacing has
 * to reach all three. The controller is held weakly; without it the font scale falls back to 1.
 */
#include "tools/dropshelf/views/DropShelfTileView.h"

#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "tools/dropshelf/ScreenDropShelfController.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/FittedText.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/drops/StudioFileDropReceiver.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

// The across layout's texts, one size on every tile: a title on up to two lines
// and the line under it.
QFont acrossTitleFont(double scale)
{
    return studioCustomFont(12.5, QFont::DemiBold, StudioFontDesign::standard, false, scale);
}

QFont acrossLineFont(double scale)
{
    return studioCustomFont(10.5, QFont::DemiBold, StudioFontDesign::standard, false, scale);
}

constexpr int acrossTitleLines = 2;
constexpr double acrossTextInset = 8;

// The badge, the title's two lines and the line under it, 6 apart.
double acrossStackHeight(double badge, double scale)
{
    return badge + 6 + FittedText::heightOf(acrossTitleFont(scale), acrossTitleLines) + 6
         + QFontMetricsF(acrossLineFont(scale)).height();
}

// The spring settles well within this; the animation runs its whole length.
constexpr double springSeconds = 0.45;

// Turns the animation's 0 to 1 progress into seconds on the spring. At progress 1 that is 0.45 s,
// where the spring is within about 0.00002 of its target, so the animation ends without a visible
// jump.
double springCurve(qreal progress) { return DropShelfTileView::springValue(progress * springSeconds); }

// Blends each channel, alpha included, in a straight line: an alpha going from 0.04 to 0.18 is
// 0.11 at t 0.5. The clamps keep the channels between 0 and 1 even for a t outside that range.
QColor mixed(const QColor& a, const QColor& b, double t)
{
    const auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(std::clamp(lerp(a.redF(), b.redF()), 0.0, 1.0)),
                            float(std::clamp(lerp(a.greenF(), b.greenF()), 0.0, 1.0)),
                            float(std::clamp(lerp(a.blueF(), b.blueF()), 0.0, 1.0)),
                            float(std::clamp(lerp(a.alphaF(), b.alphaF()), 0.0, 1.0)));
}

// Cuts the text with an ellipsis at the box's width, so a long one cannot run past the box.
void drawLine(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment alignment)
{
    p.setFont(font);
    p.setPen(color);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width());
    p.drawText(box, int(alignment) | Qt::TextSingleLine, shown);
}

// A pill of text that measures itself. Layout and drawing both go through size(), so the places
// computed for a capsule match what is painted.
struct Capsule {
    QString text;
    QFont font;
    QColor textColor;
    QColor fill;
    QSizeF size() const
    {
        // Centred text gets 5.5 on the left and right and 1.5 above and below.
        const QFontMetricsF metrics(font);
        return {metrics.horizontalAdvance(text) + 11, metrics.height() + 3};
    }
    void draw(QPainter& p, QPointF topLeft) const
    {
        const QRectF box(topLeft, size());
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        // A radius of half the height makes the ends full half circles.
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        p.setFont(font);
        p.setPen(textColor);
        p.drawText(box, Qt::AlignCenter, text);
    }
};

// The capsules a tile carries beside its title: REPEAT on the repeat tile, the
// count on a stash that holds files.
QList<Capsule> tileBadges(const DropShelfAction& action, const QColor& theme, double fontScale)
{
    QList<Capsule> badges;
    if (action.kind() == DropShelfAction::Kind::smartRepeat) {
        QFont font = studioCustomFont(8.5, QFont::Black, StudioFontDesign::standard, false, fontScale);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
        badges.append({QStringLiteral("REPEAT"), font, theme, withAlpha(theme, 0.15)});
    }
    // An empty stash gets no capsule, so its tile is laid out as if it had no badges.
    if (action.kind() == DropShelfAction::Kind::stash && action.stashCount() > 0)
        badges.append({QString::number(action.stashCount()),
                       studioCustomFont(9.5, QFont::Black, StudioFontDesign::standard, true, fontScale), Qt::white,
                       theme});
    return badges;
}

// The width of the badges in a row with 4 between neighbours. An empty list has to answer 0 by
// itself, since the gap term would make it -4.
double badgesWidth(const QList<Capsule>& badges)
{
    double width = 0;
    for (const Capsule& badge : badges)
        width += badge.size().width();
    return badges.isEmpty() ? 0 : width + 4 * (badges.size() - 1);
}

constexpr double kAcrossBadgeInset = 6;
constexpr double kBesideIconGap = 4;

// In an across tile the badges sit in the top right corner unless they would
// run under the centred icon; then icon and badges are centred side by side.
bool badgesBesideIcon(double boxWidth, double iconWidth, double badges)
{
    // For a box 100 wide and an icon of 34, the centred icon ends at 67 and needs the badges to
    // start at 71 or later. Badges 20 wide start at 74 and stay in the corner; badges 40 wide
    // would start at 54 and so go beside the icon.
    return badges > 0 && boxWidth - kAcrossBadgeInset - badges < (boxWidth + iconWidth) / 2 + kBesideIconGap;
}

double acrossIconLeft(double boxWidth, double iconWidth, double badges)
{
    if (!badgesBesideIcon(boxWidth, iconWidth, badges))
        return (boxWidth - iconWidth) / 2;
    // Centres icon, gap and badges as one group: 100 wide with an icon of 34 and badges of 40 puts
    // the icon at 11 and the badges at 49.
    return (boxWidth - (iconWidth + kBesideIconGap + badges)) / 2;
}

// Where an across tile's badges go, in the tile box's coordinates.
QList<std::pair<Capsule, QPointF>> acrossBadgePlaces(const QList<Capsule>& badges, double boxWidth, QSizeF icon,
                                                     double stackTop)
{
    QList<std::pair<Capsule, QPointF>> places;
    const double total = badgesWidth(badges);
    if (badgesBesideIcon(boxWidth, icon.width(), total)) {
        double x = acrossIconLeft(boxWidth, icon.width(), total) + icon.width() + kBesideIconGap;
        for (const Capsule& badge : badges) {
            // Beside the icon, each badge is centred on the icon's height.
            places.append({badge, QPointF(x, stackTop + (icon.height() - badge.size().height()) / 2)});
            x += badge.size().width() + 4;
        }
        return places;
    }
    double right = boxWidth - kAcrossBadgeInset;
    // Placed from the right edge inwards, so the last badge sits at the inset; prepending keeps
    // the list in its given order.
    for (auto it = badges.rbegin(); it != badges.rend(); ++it) {
        right -= it->size().width();
        places.prepend({*it, QPointF(right, kAcrossBadgeInset)});
        right -= 4;
    }
    return places;
}

} // namespace

double DropShelfTileView::springValue(double t)
{
    // A damped spring released from rest: its angular frequency follows from the response.
    const double omega = 2 * M_PI / springResponse;
    // Holds only for a damping below 1: at 1 this is zero and the division below fails.
    const double damped = omega * std::sqrt(1 - springDamping * springDamping);
    const double decay = std::exp(-springDamping * omega * t);
    // The sine term cancels the starting velocity, so the curve leaves 0 gently. With response 0.2
    // and damping 0.78 it passes 1 by about 2 percent near 0.16 s before it settles.
    return 1 - decay * (std::cos(damped * t) + springDamping * omega / damped * std::sin(damped * t));
}

DropShelfTileView::DropShelfTileView(DropShelfAction action, bool horizontal, ScreenDropShelfController& controller,
                                     QWidget* parent)
    : QWidget(parent), action_(std::move(action)), horizontal_(horizontal), controller_(&controller)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(action_.id());
    badge_ = new ToolIconBadge(action_.symbol(), action_.theme(), horizontal ? 34 : 30, false, this);
    receiver_ = new StudioFileDropReceiver(this);
    receiver_->setOnTargetedChanged([this](bool targeted) { setTargeted(targeted); });
    receiver_->setOnDropURLs([this](const QList<QUrl>& urls) {
        if (controller_)
            controller_->routing().performDrop(urls, action_);
    });
    // Raised because the badge is a child widget too: the receiver has to lie above it to get
    // drags and clicks over the icon.
    controller.tileDrops().followReadingOf(*receiver_);
    receiver_->raise();

    spring_ = new QVariantAnimation(this);
    spring_->setDuration(int(springSeconds * 1000));
    QEasingCurve curve;
    curve.setCustomType(&springCurve);
    spring_->setEasingCurve(curve);
    // Moving the badge needs the same arithmetic as a resize, so the handler is called directly
    // with no event. resizeEvent must therefore not read its argument.
    connect(spring_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        resizeEvent(nullptr);
        update();
    });

    // A drag that died over the tile is let go by the shelf.
    connect(&controller.tileDrops(), &DropShelfTileDrops::tileTargetsCleared, this, [this] {
        // A tile that the controller still counts as targeted stays lit; the others go back to
        // rest through the usual path.
        if (targeted_ && controller_ && !controller_->tileDrops().isTileTargeted(this))
            setTargeted(false);
    });
    connect(&controller.placement(), &DropShelfPlacement::previewModeChanged, this,
            &DropShelfTileView::updateClickAction);
    // Texts are looked up while painting, so a repaint is enough to show them in another language.
    bindLocalizedTexts(this, [this] { update(); });
    updateClickAction();
}

DropShelfTileView::~DropShelfTileView()
{
    // A tile that goes while targeted gives its count back.
    if (targeted_ && controller_)
        controller_->tileDrops().setTileTargeted(this, false);
}

// Gives the receiver a click handler in preview mode only and an empty one otherwise. Runs once at
// construction and again at each change of the mode.
void DropShelfTileView::updateClickAction()
{
    if (controller_ && controller_->placement().isPreviewMode())
        receiver_->setOnClick([this] {
            // Asked again at the click, because the handler may outlast the state it was installed
            // in.
            if (controller_ && controller_->placement().isPreviewMode())
                controller_->routing().activateTile(action_);
        });
    else
        receiver_->setOnClick({});
}

void DropShelfTileView::setTargeted(bool targeted)
{
    // Repeated reports stop here, so the controller hears true and false in turn. The destructor
    // relies on this when it gives back a single target.
    if (targeted_ == targeted)
        return;
    targeted_ = targeted;
    if (controller_)
        controller_->tileDrops().setTileTargeted(this, targeted);
    spring_->stop();
    // Starts from where the tile is now, so a drag that leaves halfway through the growth shrinks
    // it from there without a jump.
    spring_->setStartValue(progress_);
    spring_->setEndValue(targeted ? 1.0 : 0.0);
    spring_->start();
    // The second line follows targeted_ and not the spring, so it has to be repainted at once.
    update();
}

// Half the growth falls on each side, rounded up, plus 1 that also takes the spring's slight
// overshoot. A box of 120 by 60 grows by 2.4 and 1.2 a side and gets margins of 4 and 3.
QMargins DropShelfTileView::growthMargins(QSize box)
{
    const auto margin = [](int side) { return int(std::ceil(side * (targetedScale - 1) / 2)) + 1; };
    return {margin(box.width()), margin(box.height()), margin(box.width()), margin(box.height())};
}

QString DropShelfTileView::secondLine() const
{
    // Being targeted comes before the action's own subtitle, which comes before the fallback for
    // actions without a record.
    if (targeted_)
        return localized(BRIMORA_TEXT("Drop here"));
    if (const QuickDropPresetRecord* record = action_.record())
        return localized(record->subtitleKey);
    return horizontal_ ? QStringLiteral(" ") : localized(BRIMORA_TEXT("Drop onto a tool"));
}

// The across titles may shrink this far, all together, before one is cut.
constexpr double acrossTitleMinimumScale = 0.8;

// Across, the title takes the shared titleScale_ and may wrap onto two lines. In a row it has one
// line at a fixed size and titleScale_ has no effect.
FittedText DropShelfTileView::fittedTitle(const QString& title, double textWidth) const
{
    const double scale = controller_ ? controller_->fontScale() : 1.0;
    if (horizontal_)
        return FittedText::fit(title, FittedText::scaled(acrossTitleFont(scale), titleScale_), textWidth,
                               acrossTitleLines);
    return FittedText::fit(title, studioCustomFont(13, QFont::DemiBold, StudioFontDesign::standard, false, scale),
                           textWidth, 1);
}

double DropShelfTileView::titleWidth() const
{
    const double width = contentsRect().width();
    return horizontal_ ? width - 2 * acrossTextInset : std::max(0.0, width - 10 - badge_->width() - 10 - 4);
}

FittedText DropShelfTileView::shownTitle() const { return fittedTitle(localized(action_.title()), titleWidth()); }

// Measured from the unshrunk font and not from titleScale_, so the answer doesn't depend on a
// scale set earlier. A row tile answers 1 and so never lowers the common minimum.
double DropShelfTileView::fittingTitleScale() const
{
    if (!horizontal_)
        return 1.0;
    const double scale = controller_ ? controller_->fontScale() : 1.0;
    return FittedText::fit(localized(action_.title()), acrossTitleFont(scale), titleWidth(), acrossTitleLines,
                           acrossTitleMinimumScale)
        .scale();
}

// A repaint is enough: the stack's height is taken from the unshrunk title font, so the badge
// stays where it is.
void DropShelfTileView::setTitleScale(double scale)
{
    if (titleScale_ == scale)
        return;
    titleScale_ = scale;
    update();
}

QColor DropShelfTileView::primary() const
{
    return ThemeManager::shared().resolvingAccentPlaceholder(action_.theme().primary,
                                                             StudioControlColors::colorSchemeOf(*this), false);
}

void DropShelfTileView::resizeEvent(QResizeEvent*)
{
    // The receiver keeps the box at rest, so the area that accepts a drag doesn't change while the
    // tile grows.
    receiver_->setGeometry(contentsRect());
    // The badge follows the tile's growth about its centre.
    const double scale = 1 + (targetedScale - 1) * progress_;
    const QRect box = contentsRect();
    const QPointF centre = QRectF(box).center();
    QPointF at;
    if (horizontal_) {
        const double fontScale = controller_ ? controller_->fontScale() : 1.0;
        // Has to give the same top as stackTop in paintEvent, or the icon and the painted title
        // drift apart.
        const double stack = acrossStackHeight(badge_->height(), fontScale);
        const double badges = badgesWidth(tileBadges(action_, primary(), fontScale));
        at = QPointF(box.left() + acrossIconLeft(box.width(), badge_->width(), badges),
                     box.top() + (box.height() - stack) / 2.0);
    } else {
        at = QPointF(box.left() + 10, box.top() + (box.height() - badge_->height()) / 2.0);
    }
    // The same scaling about the centre that paintEvent applies. In a box 120 wide, a badge at 10
    // moves to 60 + (10 - 60) * 1.04 = 8 when fully targeted. Only its position changes here, not
    // its size.
    const QPointF scaled = centre + (at - centre) * scale;
    badge_->move(scaled.toPoint());
}

void DropShelfTileView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ColorScheme scheme = StudioControlColors::colorSchemeOf(*this);
    const bool dark = scheme == ColorScheme::dark;
    const QColor theme = primary();
    const QColor label = StudioControlColors::primaryOf(*this);
    const QColor secondary = StudioControlColors::secondaryOf(*this);
    // Colours and border use the clamped value; the scale below takes progress_ as it is, so the
    // overshoot shows only in the tile's size.
    const double t = std::clamp(progress_, 0.0, 1.0);

    const double scale = 1 + (targetedScale - 1) * progress_;
    const QRect box = contentsRect();
    const QPointF centre = QRectF(box).center();
    // Scales about the box's centre. The painter applies the last call first: coordinates are
    // shifted into the box, then scaled around its centre.
    p.translate(centre);
    p.scale(scale, scale);
    p.translate(-centre);
    // Laid out in the tile's own box; the margins around it are the room it grows into.
    p.translate(box.topLeft());
    const double boxWidth = box.width();
    const double boxHeight = box.height();

    const QRectF shape(0, 0, boxWidth, boxHeight);
    const QColor restFill = dark ? withAlpha(Qt::white, 0.065) : withAlpha(Qt::black, 0.04);
    const QColor targetFill = withAlpha(theme, dark ? 0.28 : 0.18);
    RoundedSurface::fill(p, shape, cornerRadius, {mixed(restFill, targetFill, t)});
    const QColor restBorder = withAlpha(label, 0.11);
    // The border grows from 1 to 1.75 and is drawn inside the shape, so it takes no extra room.
    RoundedSurface::strokeInside(p, shape, cornerRadius, mixed(restBorder, theme, t), 1 + 0.75 * t);

    const double fontScale = controller_ ? controller_->fontScale() : 1.0;
    const QString title = localized(action_.title());
    const QString second = secondLine();
    const QList<Capsule> badges = tileBadges(action_, theme, fontScale);

    if (horizontal_) {
        const double textWidth = boxWidth - 2 * acrossTextInset;
        // Laid out unscaled; the painter scales them with the tile. A short title
        // sits in the middle of its two lines' room, so badges and lines stay level.
        const double stackTop = (boxHeight - acrossStackHeight(badge_->height(), fontScale)) / 2.0;
        const double titleTop = stackTop + badge_->height() + 6;
        // Room for two lines of the unshrunk font, whatever the title needs, which keeps the
        // second line level across tiles of the same height.
        const double titleRoom = FittedText::heightOf(acrossTitleFont(fontScale), acrossTitleLines);
        p.setPen(label);
        fittedTitle(title, textWidth).draw(p, QRectF(acrossTextInset, titleTop, textWidth, titleRoom),
                                           Qt::AlignHCenter);
        const QFont lineFont = acrossLineFont(fontScale);
        const double lineTop = titleTop + titleRoom + 6;
        drawLine(p, QRectF(acrossTextInset, lineTop, textWidth, QFontMetricsF(lineFont).height()), second, lineFont,
                 targeted_ ? theme : secondary, Qt::AlignHCenter | Qt::AlignVCenter);
        // The painter already starts at the box's corner, so the places are used as they are;
        // badgeRects has to add that corner.
        for (const auto& [badge, at] : acrossBadgePlaces(badges, boxWidth, badge_->size(), stackTop))
            badge.draw(p, at);
        return;
    }

    const QFont titleFont = studioCustomFont(13, QFont::DemiBold, StudioFontDesign::standard, false, fontScale);
    const QFont lineFont = studioCustomFont(11, targeted_ ? QFont::DemiBold : QFont::Normal, StudioFontDesign::standard,
                                            false, fontScale);
    const double left = 10 + badge_->width() + 10;
    const double available = std::max(0.0, boxWidth - left - 10 - 4);
    const double titleHeight = QFontMetricsF(titleFont).height();
    const double lineHeight = QFontMetricsF(lineFont).height();
    const double top = (boxHeight - (titleHeight + 2 + lineHeight)) / 2.0;
    double badgesWidth = 0;
    // Counts a gap of 5 before each badge, the one after the title included.
    for (const Capsule& badge : badges)
        badgesWidth += 5 + badge.size().width();
    // The badges take their room first and the title gets the rest: with 150 available and one
    // badge of 30, the title may use 115. On a very narrow tile this goes negative, hence the
    // clamps to 0 below.
    const double titleWidth = std::min(QFontMetricsF(titleFont).horizontalAdvance(title), available - badgesWidth);
    drawLine(p, QRectF(left, top, std::max(0.0, titleWidth) + 1, titleHeight), title, titleFont, label,
             Qt::AlignLeft | Qt::AlignVCenter);
    double x = left + std::max(0.0, titleWidth) + 5;
    for (const Capsule& badge : badges) {
        badge.draw(p, QPointF(x, top + (titleHeight - badge.size().height()) / 2));
        x += badge.size().width() + 5;
    }
    // Badges stand on the title's line only, so this line may use the whole width.
    drawLine(p, QRectF(left, top + titleHeight + 2, available, lineHeight), second, lineFont,
             targeted_ ? theme : secondary, Qt::AlignLeft | Qt::AlignVCenter);
}

QList<QRectF> DropShelfTileView::badgeRects() const
{
    if (!horizontal_)
        return {};
    const double fontScale = controller_ ? controller_->fontScale() : 1.0;
    const QRect box = contentsRect();
    const double stackTop = (box.height() - acrossStackHeight(badge_->height(), fontScale)) / 2.0;
    QList<QRectF> rects;
    // Uses the same placing as paintEvent, so the rectangles match the painted badges while the
    // tile is at rest.
    for (const auto& [badge, at] :
         acrossBadgePlaces(tileBadges(action_, primary(), fontScale), box.width(), badge_->size(), stackTop))
        rects.append(QRectF(at + QPointF(box.topLeft()), badge.size()));
    return rects;
}

QWidget* DropShelfTileView::iconBadge() const { return badge_; }
