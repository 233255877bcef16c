/*
 * Builds the scrolling middle of the panel and, separately, its footer row. Changes in the battery
 * or memory readings arrive as signals and end in syncSummary(), which pushes fresh state into the
 * strip and the switch. A change of tab goes through setSelectedTab() to buildCard(), which
 * replaces one card with the other. Changes of card, expansion or displays then meet in
 * updateScrolling(), which decides whether the area may scroll and asks the parent layout to
 * measure again. The footer turns clicks into the callbacks it was given, and quits the
 * application itself if it has none for that.
 */
#include "menubar/panel/MenuBarMiddleSections.h"

#include "framework/ToolIDs.h"
#include "monitors/BatteryMonitorController.h"
#include "monitors/RunningAppsManager.h"
#include "platform/SettingsStore.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/ThemeManager.h"
#include "tools/displays/DisplayManager.h"
#include "tools/displays/MenuBarExternalDisplaysSection.h"
#include "ui/controls/StudioButton.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The shared default colours of the panel's own buttons.
const QColor studioDefaultPrimary(59, 130, 247);
constexpr int indicatorWidth = 7;

} // namespace

// setSelectedTab() writes toString(tab) under this key, so the text compared here must match what
// that gives for the battery tab, or the choice is lost at the next start.
MenuBarSystemTab MenuBarMiddleSectionsModule::storedTab(const SettingsStore& defaults)
{
    return defaults.stringValue(selectedTabKey) == QStringLiteral("battery") ? MenuBarSystemTab::battery
                                                                             : MenuBarSystemTab::apps;
}

// Members are initialised in the order the class declares them, and two depend on it: selectedTab_
// reads services_.defaults, as the parameter has been moved from by then, and stack_ is installed
// on content_. content_ starts without a parent, and setWidget() below hands it to the scroll
// area.
MenuBarMiddleSectionsModule::MenuBarMiddleSectionsModule(MenuBarSectionServices services, double fontScale,
                                                         ColorScheme scheme, int middleMaxHeight, Actions actions,
                                                         QWidget* parent)
    : QWidget(parent), services_(std::move(services)), fontScale_(fontScale), scheme_(scheme),
      middleMaxHeight_(middleMaxHeight), actions_(std::move(actions)), selectedTab_(storedTab(services_.defaults)),
      scroll_(new QScrollArea(this)), content_(new QWidget), stack_(new QVBoxLayout(content_)),
      indicator_(new QScrollBar(Qt::Vertical, this))
{
    setObjectName(QStringLiteral("MenuBarMiddleSections"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The built-in bar is never shown, but it still holds the range and position that indicator_
    // copies.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(7);
    stack_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_->setWidget(content_);
    content_->installEventFilter(this);

    QScrollBar* bar = scroll_->verticalScrollBar();
    // The indicator gets its range before updateScrolling() runs, since that reads
    // indicator_->maximum() to decide whether to show it.
    connect(bar, &QScrollBar::rangeChanged, indicator_, [this](int min, int max) {
        indicator_->setRange(min, max);
        indicator_->setPageStep(scroll_->verticalScrollBar()->pageStep());
        updateScrolling();
    });
    // The two bars drive each other without looping, because a scroll bar emits valueChanged only
    // when its value really changes.
    connect(bar, &QScrollBar::valueChanged, indicator_, &QScrollBar::setValue);
    connect(indicator_, &QScrollBar::valueChanged, bar, &QScrollBar::setValue);
    indicator_->hide();

    strip_ = new MenuBarSystemSummaryStrip(services_.l10n, content_);
    stack_->addWidget(strip_);
    // Asked once here, so the switch either exists for the whole life of this widget or not at
    // all, while effectiveTab() asks again on each call.
    if (services_.battery.hasBattery()) {
        switch_ = new MenuBarSystemSegmentedControl(
            {[this] { return selectedTab_; }, [this](const MenuBarSystemTab& tab) { setSelectedTab(tab); }},
            services_.l10n, {}, content_);
        stack_->addWidget(switch_);
        connect(&services_.battery, &BatteryMonitorController::alertSettingsChanged, this,
                &MenuBarMiddleSectionsModule::syncSummary);
    }
    connect(&services_.runningApps, &RunningAppsManager::memorySnapshotChanged, this,
            &MenuBarMiddleSectionsModule::syncSummary);
    // Connected with or without a battery, as the strip takes the battery reading and hasBattery()
    // too.
    connect(&services_.battery, &BatteryMonitorController::snapshotChanged, this,
            &MenuBarMiddleSectionsModule::syncSummary);
    // The strip and the switch are in the stack by now, which buildCard() counts on for its index.
    // The displays come last, so they are appended below the card.
    syncSummary();
    buildCard();
    buildDisplaysSection();
}

// Falls back without touching selectedTab_ or the stored value, so a battery choice made earlier
// outlasts a run without a battery.
MenuBarSystemTab MenuBarMiddleSectionsModule::effectiveTab() const
{
    return services_.battery.hasBattery() ? selectedTab_ : MenuBarSystemTab::apps;
}

void MenuBarMiddleSectionsModule::setSelectedTab(MenuBarSystemTab tab)
{
    if (tab == selectedTab_)
        return;
    // Set before the calls below, as both read it through effectiveTab().
    selectedTab_ = tab;
    services_.defaults.setString(selectedTabKey, toString(tab));
    buildCard();
    syncSummary();
}

// The flag is kept here and not in the card, so it outlives the card: expand the list, go to the
// battery tab and back, and the new apps card reads true again.
void MenuBarMiddleSectionsModule::setRunningAppsExpanded(bool expanded)
{
    if (expanded == isRunningAppsExpanded_)
        return;
    isRunningAppsExpanded_ = expanded;
    updateScrolling();
}

void MenuBarMiddleSectionsModule::syncSummary()
{
    const BatteryMonitorController& battery = services_.battery;
    const MenuBarSystemTab card = effectiveTab();
    // The last two flags tell the strip which card is showing. They come from the effective tab,
    // so a stored battery choice does not count where there is no battery.
    strip_->setState({services_.runningApps.memorySnapshot(), battery.snapshot(), battery.hasBattery(), fontScale_,
                      scheme_, card == MenuBarSystemTab::apps, card == MenuBarSystemTab::battery});
    if (switch_)
        switch_->setState(BatteryAlertBadgeState(battery.snapshot(), battery.alertSettings()), fontScale_, scheme_);
}

void MenuBarMiddleSectionsModule::buildCard()
{
    const bool wantsBattery = effectiveTab() == MenuBarSystemTab::battery;
    // The right card is already up. Keeping it saves a rebuild, and setSelectedTab() may call here
    // even when the effective tab has not changed.
    if ((wantsBattery && batteryModule_) || (!wantsBattery && appsModule_))
        return;
    // The card goes right after the strip and the switch, before the displays.
    const int cardIndex = switch_ ? 2 : 1;
    // Deleting a card also takes it out of stack_, so the index counted from the strip and the
    // switch stays right. At most one of the two is set.
    delete appsModule_;
    appsModule_ = nullptr;
    delete batteryModule_;
    batteryModule_ = nullptr;
    if (wantsBattery) {
        batteryModule_ = new MenuBarBatteryModule(services_.battery, services_.render, fontScale_, scheme_,
                                                  actions_.dismissPopover, actions_.openSettings, content_);
        // With a switch the strip is at 0, the switch at 1 and the card goes in at 2, which pushes
        // a displays section already there from 2 to 3.
        stack_->insertWidget(cardIndex, batteryModule_);
    } else {
        // The card reads and changes the expansion through this object, so a click in it reaches
        // updateScrolling() by way of setRunningAppsExpanded().
        appsModule_ = new MenuBarRunningAppsModule(
            {services_.runningApps, services_.render, services_.liveModifiers}, fontScale_, scheme_,
            {[this] { return isRunningAppsExpanded_; }, [this](const bool& expanded) { setRunningAppsExpanded(expanded); }},
            actions_.openRunningAppsTab, content_);
        stack_->insertWidget(cardIndex, appsModule_);
    }
    updateScrolling();
}

void MenuBarMiddleSectionsModule::buildDisplaysSection()
{
    // displays_ stays null then, and showsDisplays() tests the same pointer before it asks the
    // manager.
    if (!services_.displays)
        return;
    // The main window is opened before the tool is chosen in it. Either callback may be empty and
    // is then skipped.
    const auto openDisplaysTool = [this] {
        if (actions_.openMainAppWindow)
            actions_.openMainAppWindow();
        if (actions_.openTool)
            actions_.openTool(ToolID::displays);
    };
    displays_ = new MenuBarExternalDisplaysSection(openDisplaysTool, *services_.displays, services_.l10n, content_);
    stack_->addWidget(displays_);
    // After the section's own handlers, so it has its rows when the height is taken.
    const auto follow = [this] {
        // Visibility comes first: a hidden section takes no room in the stack, so the height asked
        // for afterwards is the right one.
        displays_->setVisible(showsDisplays());
        updateScrolling();
    };
    connect(services_.displays, &DisplayManager::displaysChanged, this, follow);
    connect(&services_.displays->softDisabledStore(), &SoftDisabledDisplayStore::softDisabledDisplaysChanged, this, follow);
    // Run once by hand, as neither signal has reported the displays already there.
    follow();
}

// Asks the manager and not the widget, because buildCard() gets here through updateScrolling()
// before displays_ exists.
bool MenuBarMiddleSectionsModule::showsDisplays() const
{
    return services_.displays && MenuBarExternalDisplaysSection::hasContent(*services_.displays);
}

void MenuBarMiddleSectionsModule::updateScrolling()
{
    // An expanded list counts only while its card is showing. With the battery tab chosen and no
    // displays this is false, even if isRunningAppsExpanded_ is still true.
    scrolling_ = (effectiveTab() == MenuBarSystemTab::apps && isRunningAppsExpanded_) || showsDisplays();
    // Goes back to the top when scrolling ends, so the cards are not left shifted up. Otherwise
    // the position is written back unchanged.
    scroll_->verticalScrollBar()->setValue(scrolling_ ? scroll_->verticalScrollBar()->value() : 0);
    // A maximum of 0 means that the content fits the viewport, so there is nothing to indicate.
    indicator_->setVisible(scrolling_ && indicator_->maximum() > 0);
    placeIndicator();
    updateGeometry();
}

void MenuBarMiddleSectionsModule::placeIndicator()
{
    // The indicator is in no layout, so its place is set by hand here and again on each resize.
    // raise() keeps it above its sibling scroll_, which covers the same area.
    indicator_->setGeometry(width() - indicatorWidth, 0, indicatorWidth, height());
    indicator_->raise();
}

QSize MenuBarMiddleSectionsModule::sizeHint() const
{
    const QSize content = content_->sizeHint();
    // Grows with the content up to the limit. If the limit were 500, content of 320 would ask for
    // 320, and content of 900 would ask for 500 and leave the rest to scrolling.
    return {content.width(), std::min(content.height(), middleMaxHeight_)};
}

bool MenuBarMiddleSectionsModule::eventFilter(QObject* watched, QEvent* event)
{
    // The scroll area stands between content_ and this widget, so a change in the cards' height
    // does not reach this size hint by itself. The event is only observed and goes on to content_.
    if (watched == content_ && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void MenuBarMiddleSectionsModule::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeIndicator();
}

QString MenuBarFooterRow::appearanceSymbol(AppAppearance appearance)
{
    switch (appearance) {
    case AppAppearance::dark: return QStringLiteral("moon.stars.fill");
    case AppAppearance::light: return QStringLiteral("sun.max.fill");
    case AppAppearance::system: return QStringLiteral("circle.lefthalf.filled");
    }
    // Reached only by a value outside the enumerators, which is shown like the system appearance.
    return QStringLiteral("circle.lefthalf.filled");
}

MenuBarFooterRow::MenuBarFooterRow(ThemeManager& theme, LocalizationCenter& l10n, Actions actions, QWidget* parent)
    : QWidget(parent), theme_(theme), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("MenuBarFooterRow"));
    const StudioSecondaryButtonStyle style{false, studioDefaultPrimary, false};
    // This button and the next have no title, only a symbol, so the tooltip and the accessible
    // name below are what says in words what they do.
    appearance_ = new StudioButton(QString(), style, theme_, this);
    settings_ = new StudioButton(QString(), style, theme_, this);
    quit_ = new StudioButton(l10n.localized(BRIMORA_TEXT("Quit Brimora")), style, theme_, this);
    appearance_->setSymbol(appearanceSymbol(theme_.appearance()));
    settings_->setSymbol(QStringLiteral("gearshape.fill"));
    const QString switchText = l10n.localized(BRIMORA_TEXT("Switch Appearance"));
    const QString settingsText = l10n.localized(BRIMORA_TEXT("Settings"));
    appearance_->setToolTip(switchText);
    appearance_->setAccessibleName(switchText);
    settings_->setToolTip(settingsText);
    settings_->setAccessibleName(settingsText);
    quit_->setToolTip(quit_->title());
    for (StudioButton* button : {appearance_, settings_, quit_})
        button->setControlSize(StudioControlSize::small);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(appearance_);
    layout->addWidget(settings_);
    // The stretch takes the spare width and pushes the quit button to the far edge.
    layout->addStretch(1);
    layout->addWidget(quit_);

    // The panel stays open: the symbol follows the new appearance.
    connect(appearance_, &QAbstractButton::clicked, this, [this] { theme_.cycleAppearance(); });
    // The symbol follows the theme's signal and not the click, so an appearance changed elsewhere
    // shows here too.
    connect(&theme_, &ThemeManager::appearanceChanged, this,
            [this] { appearance_->setSymbol(appearanceSymbol(theme_.appearance())); });
    connect(settings_, &QAbstractButton::clicked, this, [this] {
        // A copy, as it runs again after the panel has been dismissed. The later call captures
        // nothing of this row and uses qApp as its context, so it still runs if the row has been
        // deleted meanwhile.
        const auto open = actions_.openSettings;
        if (open)
            open();
        if (actions_.dismissPopover)
            actions_.dismissPopover();
        // Once the panel has gone, so the settings window keeps the focus.
        if (open)
            QTimer::singleShot(0, qApp, open);
    });
    // At once, without closing the panel first and without asking.
    connect(quit_, &QAbstractButton::clicked, this, [this] {
        if (actions_.quit)
            actions_.quit();
        else
            QCoreApplication::quit();
    });
}
