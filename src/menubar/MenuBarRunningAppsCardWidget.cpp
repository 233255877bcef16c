/*
 * Shows the running applications: a header with quit and manage buttons, a memory gauge, an
 * optional force-quit prompt, the rows and a footer. update takes a model and the actions;
 * renderModel fills texts, colours and buttons and measures the labels, and layoutContents places
 * everything from those measurements. intrinsicHeight adds up the same sections with the same
 * metrics, so a change to one must be made in the other. Row slots are reused from model to model
 * and only grow in number. Buttons are child widgets, while the other parts are painted from their
 * frames.
 */
#include "menubar/MenuBarRunningAppsCardWidget.h"

#include "menubar/MenuBarCardColors.h"
#include "menubar/MenuBarPillButton.h"
#include "menubar/MenuBarSymbolCache.h"
#include "ui/controls/ColorOpacity.h"

#include <QGuiApplication>
#include <QPainter>

#include <cmath>

namespace {

// Inset between the card's edges and its content. This and the two gaps below stay fixed while the
// section heights follow the font scale.
constexpr double P = 9;
constexpr double sectionGap = 7;
constexpr double rowGap = 4;

} // namespace

// Scaled heights are rounded up to whole pixels, and those of the header, rows, footer and
// view-all button also have a floor. At scale 1 a row is max(25, 26) = 26; at 1.1 it is ceil(27.5)
// = 28. The gauge is 5 at any scale.
RunningAppsCardMetrics::RunningAppsCardMetrics(double s)
    : header(std::max(std::ceil(19 * s), 20.0)), ramLine(std::ceil(15 * s)), gauge(5), pending(std::ceil(58 * s)),
      empty(std::ceil(22 * s)), row(std::max(std::ceil(25 * s), 26.0)), footer(std::max(std::ceil(20 * s), 21.0)),
      viewAll(std::max(std::ceil(23 * s), 24.0)), hint(std::ceil(14 * s))
{
}

// One reusable row. Its layers, icon and labels belong to the slot, but the two buttons are
// children of the card, which deletes them. The flags, the ratio and the measured widths are
// written by renderRow for layoutRows to read.
struct MenuBarRunningAppsCardWidget::RowSlot {
    MenuBarCardLayer background;
    MenuBarCardImage icon;
    MenuBarCardLabel name = makeCardLabel(false, false, true);
    MenuBarCardLayer frontDot;
    MenuBarCardLayer miniTrack;
    MenuBarCardLayer miniFill;
    MenuBarCardLabel memory = makeCardLabel(true, false, false);
    MenuBarPillButton* protect = nullptr;
    MenuBarPillButton* quit = nullptr;
    bool isFrontmost = false;
    bool hasMemory = false;
    double memoryRatio = 0;
    double measuredNameWidth = 0;
    double measuredMemWidth = 0;

    // Both buttons must exist already; ensureRowSlots creates them before its first call. Texts,
    // images and click handlers stay as they are until renderRow fills the slot again.
    void hideAll()
    {
        for (MenuBarCardLayer* layer : {&background, &frontDot, &miniTrack, &miniFill})
            layer->hidden = true;
        icon.hidden = true;
        name.hidden = true;
        memory.hidden = true;
        protect->hide();
        quit->hide();
    }
};

MenuBarRunningAppsCardWidget::MenuBarRunningAppsCardWidget(QWidget* parent)
    : MenuBarCardWidget(parent)
{
    headerTitle_ = makeCardLabel(false, false, true);
    countLabel_ = makeCardLabel(false, false, false);
    ramLine_ = makeCardLabel(false, false, false);
    freeLine_ = makeCardLabel(true, false, false);
    pctLabel_ = makeCardLabel(false, false, false);
    pendingPrompt_ = makeCardLabel(false, true, false);
    emptyLabel_ = makeCardLabel(false, false, true);
    optionHint_ = makeCardLabel(false, false, true);
    countBadge_.cornerRadius = 7;
    pctBadge_.cornerRadius = 7;
    // Half the gauge's fixed height of 5, which rounds the track's ends fully.
    ramTrack_.cornerRadius = 2.5;
    ramFill_.cornerRadius = 2.5;
    pendingBox_.cornerRadius = 8;
    pendingBox_.borderWidth = 1;
    // The buttons start hidden so that none appears before renderModel has given it a look and a
    // handler.
    for (MenuBarPillButton** button : {&quitAll_, &manage_, &cancelForce_, &confirmForce_, &quitOthers_, &expand_, &viewAll_}) {
        *button = new MenuBarPillButton(this);
        (*button)->hide();
    }
}

// Defined here because RowSlot is complete only in this file, and deleting the slots needs the
// complete type.
MenuBarRunningAppsCardWidget::~MenuBarRunningAppsCardWidget() = default;

void MenuBarRunningAppsCardWidget::update(const MenuBarRunningAppsRenderModel& model, double fontScale, bool isDark,
                                          double preferredWidth, Actions actions)
{
    // The actions are replaced even when nothing is drawn again: buttons read them at click time.
    actions_ = std::move(actions);
    // Change is judged by the key alone: contents that differ under an equal key do not count. The
    // first update has no model to compare with and counts as changed.
    const bool keyChanged = !model_ || !(model_->key == model.key);
    // The lambda refers to the caller's model, so it may only be run during this call; it copies
    // the model into the card.
    applyUpdate(keyChanged, fontScale, isDark, preferredWidth, [&] { model_ = model; });
}

// Needs model_ to be set. It writes contents, visibility and measured sizes but no frames, which
// are left to layoutContents. An optional section without data is hidden and may keep its old text
// until it is next filled.
void MenuBarRunningAppsCardWidget::renderModel()
{
    const MenuBarRunningAppsRenderModel& m = *model_;
    const MenuBarFontSet& fonts = MenuBarCardFonts::cached(fontScale());
    const MenuBarCardColors colors(isDark());
    const QColor accent = cardGreen();

    headerIcon_.image = MenuBarSymbolCache::image(QStringLiteral("memorychip.fill"), accent,
                                                  cardPointSize(fonts.captionSemibold), QFont::DemiBold);
    headerIcon_.hidden = false;
    setCardLabel(headerTitle_, m.headerLabel, fonts.microBold, colors.secondary, m.headerLabel, 0.8);
    headerTitle_.hidden = false;
    // The natural width is the most the layout will give the title; it may get less when the badge
    // and buttons need the room.
    headerTitleW_ = measuredTextSize(headerTitle_).width();

    if (m.countBadgeText) {
        countBadge_.color = withAlpha(accent, 0.14);
        setCardLabel(countLabel_, *m.countBadgeText, fonts.microSemiboldMono, accent, *m.countBadgeText);
        badgeSize_ = measuredTextSize(countLabel_);
    } else {
        badgeSize_ = {};
    }
    countBadge_.hidden = countLabel_.hidden = !m.countBadgeText;

    // Header buttons.
    const QColor quitAllColor = m.useForceAll ? colors.red : colors.orange;
    MenuBarPillButton::Look look;
    look.title = m.quitAllTitle;
    look.font = fonts.microSemibold;
    look.leadingSymbol = m.useForceAll ? QStringLiteral("bolt.circle.fill") : QStringLiteral("power.circle.fill");
    // A disabled button loses the mode's colour in its tint, while its background keeps the red or
    // orange at 0.05 instead of 0.13.
    look.tint = m.quitAllDisabled ? colors.secondary : quitAllColor;
    look.background = withAlpha(quitAllColor, m.quitAllDisabled ? 0.05 : 0.13);
    look.isEnabled = !m.quitAllDisabled;
    look.toolTip = m.quitAllHelp;
    quitAll_->configure(look);
    // The handlers in this method test no action before calling it, so the caller has to supply
    // one for each button it lets the user click.
    quitAll_->onTap = [this] { actions_.onBatchQuit(MenuBarForceQuitMode::all, false); };
    quitAll_->show();

    // Starting from a fresh look keeps the leading symbol and the disabled state of the quit
    // button from carrying over.
    look = {};
    look.title = m.manageLabel;
    look.font = fonts.microSemibold;
    look.tint = colors.primary;
    look.background = colors.neutral(0.07);
    look.toolTip = m.manageLabel;
    manage_->configure(look);
    manage_->onTap = [this] { actions_.onOpenManage(); };
    manage_->show();

    if (m.ramSummary) {
        const MenuBarRunningAppsRenderModel::RAMSummary& ram = *m.ramSummary;
        // Critical wins over warning when both are set. The bar's gradient does not follow this
        // colour; it has a flag of its own.
        const QColor gauge = ram.isCritical ? colors.red : ram.isWarning ? colors.orange : accent;
        setCardLabel(ramLine_, ram.ramLine, fonts.captionSemiboldMono, colors.primary, ram.ramLine);
        setCardLabel(freeLine_, ram.freeLine, fonts.microMono, colors.secondary, ram.freeLine);
        setCardLabel(pctLabel_, ram.percentText, fonts.microBold, gauge, ram.percentText);
        pctBadge_.color = withAlpha(gauge, 0.14);
        ramTrack_.color = colors.track;
        ramFill_.gradient = ram.useCoralGradient ? coralGradientColors() : greenGradientColors();
        ramLineSize_ = measuredTextSize(ramLine_);
        pctSize_ = measuredTextSize(pctLabel_);
        freeSize_ = measuredTextSize(freeLine_);
    } else {
        ramLineSize_ = pctSize_ = freeSize_ = {};
    }
    ramLine_.hidden = freeLine_.hidden = pctLabel_.hidden = !m.ramSummary;
    pctBadge_.hidden = ramTrack_.hidden = ramFill_.hidden = !m.ramSummary;

    if (m.pendingForceQuitPrompt) {
        pendingBox_.color = withAlpha(colors.red, 0.1);
        pendingBox_.borderColor = withAlpha(colors.red, 0.28);
        setCardLabel(pendingPrompt_, *m.pendingForceQuitPrompt, fonts.captionMedium, colors.primary,
                     *m.pendingForceQuitPrompt);
        look = {};
        look.title = m.cancelTitle;
        look.font = fonts.microSemibold;
        look.tint = colors.secondary;
        look.background = colors.neutral(0.08);
        look.horizontalPadding = 8;
        look.verticalPadding = 3.5;
        look.toolTip = m.cancelTitle;
        cancelForce_->configure(look);
        cancelForce_->onTap = [this] { actions_.onCancelPendingForceQuit(); };
        // The look carries on from the cancel button, so font and vertical padding stay the same
        // and only the assigned fields differ.
        look.title = m.forceQuitConfirmTitle;
        look.tint = Qt::white;
        look.background = colors.red;
        look.horizontalPadding = 9;
        look.toolTip = m.forceQuitConfirmTitle;
        confirmForce_->configure(look);
        confirmForce_->onTap = [this] { actions_.onConfirmPendingForceQuit(); };
    }
    pendingBox_.hidden = pendingPrompt_.hidden = !m.pendingForceQuitPrompt;
    cancelForce_->setVisible(bool(m.pendingForceQuitPrompt));
    confirmForce_->setVisible(bool(m.pendingForceQuitPrompt));

    // The empty message replaces the rows and the whole footer, while the header, memory and
    // prompt sections stay. Rows and footer buttons from an earlier model have to be hidden here
    // because the code that would update them is skipped. layoutContents and intrinsicHeight stop
    // at the same point.
    if (m.emptyMessage) {
        setCardLabel(emptyLabel_, *m.emptyMessage, fonts.captionRegular, colors.secondary, *m.emptyMessage);
        emptyLabel_.hidden = false;
        for (const auto& slot : rowSlots_)
            slot->hideAll();
        for (QWidget* button : {quitOthers_, expand_, viewAll_})
            button->hide();
        optionHint_.hidden = true;
        return;
    }
    emptyLabel_.hidden = true;
    // The slots must cover the visible rows before the loop indexes them. Surplus ones are hidden,
    // not destroyed: after 8 rows, a model with 5 leaves slots 5 to 7 hidden and ready for a
    // longer list.
    ensureRowSlots(m.visibleRows.size());
    for (qsizetype i = 0; i < qsizetype(rowSlots_.size()); ++i) {
        if (i < m.visibleRows.size())
            renderRow(m.visibleRows.at(i), *rowSlots_[i]);
        else
            rowSlots_[i]->hideAll();
    }

    look = {};
    look.title = m.quitOthersTitle;
    look.font = fonts.microSemibold;
    look.leadingSymbol = m.useForceAll ? QStringLiteral("bolt.circle") : QStringLiteral("rectangle.stack.badge.minus");
    look.tint = m.quitOthersDisabled ? colors.secondary : m.useForceAll ? colors.red : colors.primary;
    // Being disabled halves the background's strength, from 0.08 to 0.04, in either mode.
    look.background = m.useForceAll ? withAlpha(colors.red, m.quitOthersDisabled ? 0.04 : 0.08)
                                    : colors.neutral(m.quitOthersDisabled ? 0.04 : 0.08);
    look.horizontalPadding = 8;
    look.verticalPadding = 3.5;
    look.iconSpacing = 4;
    look.isEnabled = !m.quitOthersDisabled;
    look.toolTip = m.quitOthersTitle;
    quitOthers_->configure(look);
    quitOthers_->onTap = [this] { actions_.onBatchQuit(MenuBarForceQuitMode::others, false); };
    quitOthers_->show();

    if (m.expandButtonTitle) {
        look = {};
        look.title = *m.expandButtonTitle;
        look.font = fonts.microSemibold;
        look.trailingSymbol = m.isExpanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
        look.tint = accent;
        look.background = withAlpha(accent, 0.11);
        look.horizontalPadding = 8;
        look.verticalPadding = 3.5;
        look.iconSpacing = 4;
        look.toolTip = *m.expandButtonTitle;
        expand_->configure(look);
        expand_->onTap = [this] { actions_.onToggleExpand(); };
    }
    expand_->setVisible(bool(m.expandButtonTitle));

    if (m.viewAllText) {
        look = {};
        look.title = *m.viewAllText;
        look.font = fonts.captionMedium;
        look.trailingSymbol = QStringLiteral("arrow.up.right");
        look.tint = accent;
        look.background = withAlpha(accent, 0.08);
        look.cornerRadius = 7;
        look.horizontalPadding = 8;
        look.verticalPadding = 5;
        // layoutContents stretches this button over the full content width, so the title goes to
        // the left edge and the arrow to the right one. A click runs the same action as the manage
        // button.
        look.fullRowAlignment = true;
        look.toolTip = *m.viewAllText;
        viewAll_->configure(look);
        viewAll_->onTap = [this] { actions_.onOpenManage(); };
    }
    viewAll_->setVisible(bool(m.viewAllText));

    if (m.optionHintText)
        setCardLabel(optionHint_, *m.optionHintText, fonts.microSemibold,
                     m.useForceAll ? colors.red : colors.neutral(0.45), *m.optionHintText);
    optionHint_.hidden = !m.optionHintText;
}

// Fills one slot and records what layoutRows needs from the row. The slot may have shown another
// application before, so texts, colours, widths and handlers are written anew, including an empty
// text where there is no memory figure.
void MenuBarRunningAppsCardWidget::renderRow(const MenuBarRunningAppsRenderModel::AppRowModel& row, RowSlot& slot)
{
    const MenuBarFontSet& fonts = MenuBarCardFonts::cached(fontScale());
    const MenuBarCardColors colors(isDark());
    const QColor accent = cardGreen();
    const bool force = model_->useForceAll;
    slot.isFrontmost = row.isFrontmost;
    slot.hasMemory = row.memoryText.has_value();
    slot.memoryRatio = row.ratio;
    slot.background.color = colors.rowFill;
    slot.icon.image = row.icon;
    setCardLabel(slot.name, row.name, row.isFrontmost ? fonts.captionSemibold : fonts.captionMedium, colors.primary,
                 row.name);
    // Measured after the label is set, because the frontmost application's name uses a heavier
    // font and so has another width.
    slot.measuredNameWidth = measuredTextSize(slot.name).width();
    slot.frontDot.color = accent;
    slot.miniTrack.color = colors.track;
    slot.miniFill.color = withAlpha(accent, 0.75);
    if (row.memoryText) {
        setCardLabel(slot.memory, *row.memoryText, fonts.microMediumMono, colors.secondary, *row.memoryText);
        slot.measuredMemWidth = measuredTextSize(slot.memory).width();
    } else {
        // A reused slot must not keep the figure of the application it showed before.
        setCardLabel(slot.memory, QString(), fonts.microMediumMono, colors.secondary, QString());
        slot.measuredMemWidth = 0;
    }

    MenuBarPillButton::Look look;
    look.font = fonts.captionMedium;
    look.leadingSymbol = row.isProtected ? QStringLiteral("shield.fill") : QStringLiteral("shield");
    look.tint = row.isProtected ? accent : colors.secondary;
    // With neither title nor padding, the button centres its symbol in the 17 by 17 frame that
    // layoutRows gives it.
    look.horizontalPadding = 0;
    look.verticalPadding = 0;
    look.toolTip = row.protectHelp;
    slot.protect->configure(look);
    // The handlers keep their own copy, because row refers into model_, which a later update
    // replaces.
    const RunningAppInfo app = row.app;
    slot.protect->onTap = [this, app] { actions_.onToggleProtected(app); };
    // The look goes on from the shield button; font and zero padding are shared, and only symbol,
    // tint and tool tip change.
    look.leadingSymbol = force ? QStringLiteral("bolt.circle.fill") : QStringLiteral("xmark.circle.fill");
    look.tint = force ? colors.red : colors.secondary;
    look.toolTip = row.quitHelp;
    slot.quit->configure(look);
    // The force mode is the one in effect when the row was rendered, whereas Alt is queried at the
    // click; either is enough to force.
    slot.quit->onTap = [this, app, force] {
        // Alt held at the click forces, as the hint under the list says.
        const bool alt = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
        actions_.onQuitApp(app, force || alt);
    };

    slot.background.hidden = slot.icon.hidden = slot.name.hidden = false;
    slot.protect->show();
    slot.quit->show();
    slot.memory.hidden = slot.miniTrack.hidden = slot.miniFill.hidden = !slot.hasMemory;
    // This is provisional: layoutRows hides the dot again when the row has no room for it.
    slot.frontDot.hidden = !slot.isFrontmost;
}

// Adds slots until there are count of them and never removes one. A new slot gets its buttons
// first and is then hidden, so nothing of it shows before renderRow has filled it.
void MenuBarRunningAppsCardWidget::ensureRowSlots(qsizetype count)
{
    while (qsizetype(rowSlots_.size()) < count) {
        auto slot = std::make_unique<RowSlot>();
        slot->background.cornerRadius = 7;
        slot->frontDot.cornerRadius = 2.5;
        slot->miniTrack.cornerRadius = 2;
        slot->miniFill.cornerRadius = 2;
        slot->protect = new MenuBarPillButton(this);
        slot->quit = new MenuBarPillButton(this);
        slot->hideAll();
        rowSlots_.push_back(std::move(slot));
    }
}

// Adds the sections in the order layoutContents places them, each with a sectionGap before it. At
// scale 1, three rows with no memory section, prompt, view-all button or hint need 9 + 20 + 7 + (3
// * 26 + 2 * 4) + 7 + 21 + 9 = 159.
double MenuBarRunningAppsCardWidget::intrinsicHeight() const
{
    if (!model_)
        return 60;
    const MenuBarRunningAppsRenderModel& m = *model_;
    const RunningAppsCardMetrics metrics(fontScale());
    double h = P + metrics.header;
    if (m.ramSummary)
        h += sectionGap + metrics.ramLine + 4 + metrics.gauge;
    if (m.pendingForceQuitPrompt)
        h += sectionGap + metrics.pending;
    if (m.emptyMessage)
        return h + sectionGap + metrics.empty + P;
    const qsizetype n = m.visibleRows.size();
    // n rows have n - 1 gaps between them. Testing for zero avoids both a negative gap and a
    // section gap for a list that is not there.
    if (n > 0)
        h += sectionGap + metrics.row * double(n) + rowGap * double(n - 1);
    h += sectionGap + metrics.footer;
    if (m.viewAllText)
        h += sectionGap + metrics.viewAll;
    if (m.optionHintText)
        h += sectionGap + metrics.hint;
    return h + P;
}

// The bounds are those of the slots, not of the model's rows, so an index left over from a longer
// list still returns its hidden button. Outside the slots the result is null.
MenuBarPillButton* MenuBarRunningAppsCardWidget::rowQuitButton(int row) const
{
    return row >= 0 && row < int(rowSlots_.size()) ? rowSlots_[row]->quit : nullptr;
}

MenuBarPillButton* MenuBarRunningAppsCardWidget::rowProtectButton(int row) const
{
    return row >= 0 && row < int(rowSlots_.size()) ? rowSlots_[row]->protect : nullptr;
}

// Runs any layout still due first, since the frame would otherwise be that of an earlier size or
// model. A hidden gauge gives an empty rectangle, not its last frame.
QRectF MenuBarRunningAppsCardWidget::gaugeFillFrame() const
{
    const_cast<MenuBarRunningAppsCardWidget*>(this)->layoutIfNeeded();
    return ramFill_.hidden ? QRectF() : ramFill_.frame;
}

// Gives an empty rectangle for an index outside the slots and for a row whose bar is hidden
// because it has no memory figure.
QRectF MenuBarRunningAppsCardWidget::rowMemoryFillFrame(int row) const
{
    const_cast<MenuBarRunningAppsCardWidget*>(this)->layoutIfNeeded();
    if (row < 0 || row >= int(rowSlots_.size()) || rowSlots_[row]->miniFill.hidden)
        return {};
    return rowSlots_[row]->miniFill.frame;
}

// Works down the card with t as the bottom of the section placed last; an absent section leaves t
// alone, so the next one moves up. Across the card, buttons and badges are placed from the right
// edge X, and texts share what remains. Needs model_ and the sizes measured by renderModel.
void MenuBarRunningAppsCardWidget::layoutContents()
{
    const MenuBarRunningAppsRenderModel& m = *model_;
    const RunningAppsCardMetrics metrics(fontScale());
    // The floor keeps the content width positive while the card is very narrow: a width of 30
    // would leave 12 and is treated as 20.
    const double W = std::max(double(width()) - 2 * P, 20.0);
    const double X = P + W;

    // Header.
    const QSizeF manageSize = manage_->pillSize();
    const double manageX = X - manageSize.width();
    manage_->setGeometry(cardPixelFrame(manageX, P + (metrics.header - manageSize.height()) / 2, manageSize));
    const QSizeF quitAllSize = quitAll_->pillSize();
    // Sits 4 to the left of the manage button, but stops at the left padding when the card is too
    // narrow for both.
    const double quitAllX = std::max(P, manageX - 4 - quitAllSize.width());
    quitAll_->setGeometry(cardPixelFrame(quitAllX, P + (metrics.header - quitAllSize.height()) / 2, quitAllSize));
    const double iconSide = cardImageSide(headerIcon_, 13);
    headerIcon_.frame = QRectF(P, P + (metrics.header - iconSide) / 2, iconSide, iconSide);
    // Without an image, 13 holds the icon's place and the title starts at 9 + 13 + 6 = 28.
    const double titleX = P + (headerIcon_.image.isNull() ? 13 : headerIcon_.size().width()) + 6;
    // The badge's room is set aside before the title is sized, so the title shrinks first. Here 12
    // is the inset on both sides of the count and 6 the gap before the badge. With quitAllX at
    // 200, titleX at 28 and a count 14 wide, the title gets at most 200 - 6 - 32 - 28 = 134.
    const double badgeRoom = countBadge_.hidden ? 0 : badgeSize_.width() + 12 + 6;
    const double titleW = std::min(std::max(quitAllX - 6 - badgeRoom - titleX, 0.0), headerTitleW_);
    placeCardLabel(headerTitle_, QRectF(titleX, P, titleW, metrics.header));
    if (!countBadge_.hidden) {
        const double badgeX = titleX + titleW + 6;
        const double badgeW = badgeSize_.width() + 12;
        const double badgeH = badgeSize_.height() + 3;
        const double badgeY = P + (metrics.header - badgeH) / 2;
        // The title cannot shrink below zero, so the badge may still not fit. It is allowed to
        // reach 1 pixel into the gap of 6 before the quit button.
        if (badgeX + badgeW <= quitAllX - 6 + 1) {
            countBadge_.frame = QRectF(badgeX, badgeY, badgeW, badgeH);
            // Half the measured height makes the badge a capsule, replacing the radius set in the
            // constructor.
            countBadge_.cornerRadius = badgeH / 2;
            placeCardLabel(countLabel_, QRectF(badgeX + 6, badgeY, badgeSize_.width(), badgeH));
        } else {
            // Emptying the frames and leaving the hidden flags alone lets a later, wider layout
            // place the badge again without another renderModel.
            countBadge_.frame = countLabel_.frame = QRectF();
        }
    }
    double t = P + metrics.header;

    if (m.ramSummary) {
        const double r = t + sectionGap;
        const double badgeW = pctSize_.width() + 12;
        const double badgeH = pctSize_.height() + 3;
        const double badgeX = X - badgeW;
        const double badgeY = r + (metrics.ramLine - badgeH) / 2;
        pctBadge_.frame = QRectF(badgeX, badgeY, badgeW, badgeH);
        pctBadge_.cornerRadius = badgeH / 2;
        placeCardLabel(pctLabel_, QRectF(badgeX + 6, badgeY, pctSize_.width(), badgeH));
        // The free-memory text is served before the line on the left: it takes up to its natural
        // width beside the badge, and ramLine_ gets only what is then left.
        const double freeW = std::min(std::max(badgeX - 6 - P, 0.0), freeSize_.width());
        const double freeX = badgeX - 6 - freeW;
        placeCardLabel(freeLine_, QRectF(freeX, r, freeW, metrics.ramLine), true);
        const double ramW = std::min(std::max(freeX - 6 - P, 0.0), ramLineSize_.width());
        placeCardLabel(ramLine_, QRectF(P, r, ramW, metrics.ramLine));
        const double g = r + metrics.ramLine + 4;
        ramTrack_.frame = QRectF(P, g, W, metrics.gauge);
        // The ratio is limited to 0 to 1 and the fill is at least 6 wide, so a small share stays
        // visible. With W at 400, a ratio of 0.5 gives 200, and 0.01 gives 4, raised to 6.
        const double fillW = std::min(std::max(W * std::clamp(m.ramSummary->ratio, 0.0, 1.0), 6.0), W);
        ramFill_.frame = QRectF(P, g, fillW, metrics.gauge);
        ramFill_.cornerRadius = std::min(metrics.gauge, fillW) / 2;
        t = g + metrics.gauge;
    }

    if (m.pendingForceQuitPrompt) {
        pendingBox_.frame = QRectF(P, t + sectionGap, W, metrics.pending);
        const QRectF box = pendingBox_.frame;
        // The prompt hangs from the box's top inset and the buttons below from its bottom inset, 8
        // each. Its height follows the font scale, as the box does.
        pendingPrompt_.frame = QRectF(box.x() + 8, box.y() + 8, std::max(box.width() - 16, 0.0), 28 * fontScale());
        const QSizeF confirmSize = confirmForce_->pillSize();
        const double confirmX = X - 8 - confirmSize.width();
        const double confirmY = box.bottom() - 8 - confirmSize.height();
        confirmForce_->setGeometry(cardPixelFrame(confirmX, confirmY, confirmSize));
        const QSizeF cancelSize = cancelForce_->pillSize();
        // Cancel takes confirm's top edge; the two line up because they share a font and vertical
        // padding.
        cancelForce_->setGeometry(cardPixelFrame(confirmX - 6 - cancelSize.width(), confirmY, cancelSize));
        t = box.bottom();
    }

    if (m.emptyMessage) {
        placeCardLabel(emptyLabel_, QRectF(P, t + sectionGap, W, metrics.empty));
        return;
    }
    t = layoutRows(t, metrics, X);

    // With no visible rows layoutRows returns t unchanged, so the footer follows the section above
    // with a single gap.
    const double f = t + sectionGap;
    const QSizeF othersSize = quitOthers_->pillSize();
    quitOthers_->setGeometry(cardPixelFrame(P, f + (metrics.footer - othersSize.height()) / 2, othersSize));
    if (m.expandButtonTitle) {
        const QSizeF expandSize = expand_->pillSize();
        expand_->setGeometry(
            cardPixelFrame(X - expandSize.width(), f + (metrics.footer - expandSize.height()) / 2, expandSize));
    }
    t = f + metrics.footer;
    if (m.viewAllText) {
        // The frame ignores pillSize and uses the content width with the metrics' height, which
        // gives the full-row alignment its two edges.
        viewAll_->setGeometry(cardPixelFrame(P, t + sectionGap, QSizeF(W, metrics.viewAll)));
        t += sectionGap + metrics.viewAll;
    }
    if (m.optionHintText)
        placeCardLabel(optionHint_, QRectF(P, t + sectionGap, W, metrics.hint));
}

// Fills each row from both ends: the icon from the left, then quit, shield, memory text and bar
// from the right, with c as the right limit for what is still to come. The name gets the rest.
// There must be a slot for each visible row, which renderModel sees to. Returns the bottom of the
// last row.
double MenuBarRunningAppsCardWidget::layoutRows(double t, const RunningAppsCardMetrics& metrics, double X)
{
    const qsizetype n = model_->visibleRows.size();
    if (n == 0)
        return t;
    const double W = X - P;
    const double rowH = metrics.row;
    for (qsizetype i = 0; i < n; ++i) {
        RowSlot& slot = *rowSlots_[i];
        // At scale 1 with t at 36, the third row starts at 36 + 7 + 2 * (26 + 4) = 103.
        const double y = t + sectionGap + (rowH + rowGap) * double(i);
        slot.background.frame = QRectF(P, y, W, rowH);
        slot.icon.frame = QRectF(P + 8, y + (rowH - 18) / 2, 18, 18);
        const double quitX = X - 8 - 17;
        const double buttonY = y + (rowH - 17) / 2;
        slot.quit->setGeometry(cardPixelFrame(quitX, buttonY, QSizeF(17, 17)));
        const double shieldX = quitX - 7 - 17;
        slot.protect->setGeometry(cardPixelFrame(shieldX, buttonY, QSizeF(17, 17)));
        double c = shieldX - 7;
        if (slot.hasMemory) {
            placeCardLabel(slot.memory, QRectF(c - slot.measuredMemWidth, y, slot.measuredMemWidth, rowH), true);
            // Moves the limit past the text, a gap of 6 and the 26 wide bar, so c becomes the
            // bar's left edge. From 300 with a text 40 wide it goes to 300 - 40 - 6 - 26 = 228.
            c -= slot.measuredMemWidth + 6 + 26;
            const double barY = y + (rowH - 4) / 2;
            slot.miniTrack.frame = QRectF(c, barY, 26, 4);
            // Keeps the fill between 3 and the track's 26: a ratio of 0.05 gives 1.3, raised to 3;
            // 0.5 gives 13; anything above 1 stops at 26.
            const double fillW = std::min(std::max(slot.memoryRatio * 26, 3.0), 26.0);
            slot.miniFill.frame = QRectF(c, barY, fillW, 4);
            slot.miniFill.cornerRadius = std::min(fillW, 4.0) / 2;
            c -= 5;
        }
        const double nameX = slot.icon.frame.right() + 7;
        // The frontmost row holds back 12 from the name, enough for the dot's gap of 5 and its
        // width of 5.
        const double nameW =
            std::min(slot.measuredNameWidth, std::max(c - nameX - (slot.isFrontmost ? 12 : 0), 0.0));
        placeCardLabel(slot.name, QRectF(nameX, y, nameW, rowH));
        // The check is still needed, since a name cut to zero may leave too little room. Deciding
        // it anew in each layout lets the dot return when the card widens.
        const bool dotFits = c >= nameX + nameW + 5 + 5;
        slot.frontDot.hidden = !(slot.isFrontmost && dotFits);
        if (!slot.frontDot.hidden)
            slot.frontDot.frame = QRectF(nameX + nameW + 5, y + (rowH - 5) / 2, 5, 5);
    }
    // The same sum as in intrinsicHeight, with no rowGap after the last row.
    return t + sectionGap + rowH * double(n) + rowGap * double(n - 1);
}

// Paints back to front: coloured layers, then icons, then texts, so no badge or row background
// covers its label. In both layer lists the track comes before its fill, which would otherwise be
// hidden under it.
void MenuBarRunningAppsCardWidget::paintContents(QPainter& painter) const
{
    for (const MenuBarCardLayer* layer : {&countBadge_, &pctBadge_, &ramTrack_, &ramFill_, &pendingBox_})
        layer->paint(painter);
    for (const auto& slot : rowSlots_)
        for (const MenuBarCardLayer* layer : {&slot->background, &slot->frontDot, &slot->miniTrack, &slot->miniFill})
            layer->paint(painter);
    headerIcon_.paint(painter);
    for (const auto& slot : rowSlots_)
        slot->icon.paint(painter);
    // The tool tip list doubles as the list of texts to draw, so a label left out of toolTipLabels
    // would not be painted either.
    for (const MenuBarCardLabel* label : toolTipLabels())
        label->paint(painter);
}

// The pointers lead into this card and its slots. Each slot is allocated on its own, so adding
// slots later does not move the row labels. Hidden labels and those of surplus slots are in the
// list too.
std::vector<const MenuBarCardLabel*> MenuBarRunningAppsCardWidget::toolTipLabels() const
{
    std::vector<const MenuBarCardLabel*> labels = {&headerTitle_, &countLabel_,    &ramLine_,    &freeLine_,
                                                   &pctLabel_,    &pendingPrompt_, &emptyLabel_, &optionHint_};
    for (const auto& slot : rowSlots_) {
        labels.push_back(&slot->name);
        labels.push_back(&slot->memory);
    }
    return labels;
}
