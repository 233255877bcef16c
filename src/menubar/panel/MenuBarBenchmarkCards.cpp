/*
 * Lays out the summary strip, an optional tab switch and one card from readings that are fixed at
 * construction, then wraps the result in a host widget of the panel's content width. The view
 * keeps the readings in data_, and showCard() reads them again whenever the tab changes. The
 * shorter factory fills in the shared services and forwards to the longer one. The view's object
 * name ties the parts together: the constructor sets it and menuBarBenchmarkCardsView() looks it
 * up.
 */
#include "menubar/panel/MenuBarBenchmarkCards.h"

#include "services/theme/ThemeManager.h"

#include <QVBoxLayout>

MenuBarBenchmarkCardsView::MenuBarBenchmarkCardsView(Data data, MenuBarRenderServices& render, QWidget* parent)
    : QWidget(parent), data_(std::move(data)), render_(render), currentTab_(MenuBarSystemTab::apps)
{
    setObjectName(QStringLiteral("MenuBarBenchmarkCardsView"));
    const double scale = fontScale(data_.fontSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    // The view follows its layout's size hint, so it changes height by itself when showCard()
    // swaps the card, whatever the host's height.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    strip_ = new MenuBarSystemSummaryStrip(render_.l10n, this);
    strip_->setState({data_.memory, data_.battery, data_.battery.has_value(), scale, data_.colorScheme});
    strip_->setFixedWidth(menuBarBenchmarkContentWidth(data_.fontSize));
    layout->addWidget(strip_);
    if (data_.battery) {
        // Without a battery reading switch_ stays null, and currentTab_ has no way to leave apps.
        switch_ = new MenuBarSystemSegmentedControl(
            {[this] { return currentTab_; },
             [this](const MenuBarSystemTab& tab) {
                 // Set first, as showCard() picks the card from currentTab_.
                 currentTab_ = tab;
                 showCard();
             }},
            render_.l10n, {}, this);
        switch_->setState(data_.batteryAlert, scale, data_.colorScheme);
        switch_->setFixedWidth(menuBarBenchmarkContentWidth(data_.fontSize));
        layout->addWidget(switch_);
    }
    showCard();
}

void MenuBarBenchmarkCardsView::showCard()
{
    const double scale = fontScale(data_.fontSize);
    // Both conditions count: a battery tab with no reading still gives the apps card.
    const bool battery = data_.battery && currentTab_ == MenuBarSystemTab::battery;
    // The wanted card is already up, so choosing the same tab again keeps the widget and its
    // state.
    if ((battery && batteryCard_) || (!battery && appsCard_))
        return;
    // At most one of the two pointers is set, and deleting null does nothing. A deleted widget
    // also leaves the layout, so the old card takes no room beside the new one.
    delete appsCard_;
    appsCard_ = nullptr;
    delete batteryCard_;
    batteryCard_ = nullptr;
    if (battery) {
        batteryCard_ = new MenuBarBatteryCardView({}, this, render_);
        batteryCard_->setState({data_.battery, alertSummaryText, MenuBarFontSet::cached(scale), data_.colorScheme});
        layout()->addWidget(batteryCard_);
        return;
    }
    MenuBarRunningAppsCardView::Module module;
    // The bindings answer with constants and drop what is written, so the card stays collapsed
    // with no force quit pending, even when clicked.
    module.isExpanded = {[] { return false; }, [](const bool&) {}};
    module.pendingForceQuitMode = {[] { return std::optional<MenuBarForceQuitMode>(); },
                                   [](const std::optional<MenuBarForceQuitMode>&) {}};
    appsCard_ = new MenuBarRunningAppsCardView(std::move(module), this, render_);
    MenuBarRunningAppsCardView::State state;
    state.apps = data_.apps;
    state.memSnapshot = data_.memory;
    // The list is complete as handed in, so the card is told that loading is over.
    state.isRefreshing = false;
    state.hasCompletedInitialLoad = true;
    state.useForceAll = false;
    state.fonts = MenuBarFontSet::cached(scale);
    state.colorScheme = data_.colorScheme;
    appsCard_->setState(std::move(state));
    layout()->addWidget(appsCard_);
}

int menuBarBenchmarkContentWidth(AppFontSize fontSize) { return menuBarPanelMetrics(fontSize).innerWidth; }

std::unique_ptr<QWidget> makeMenuBarBenchmarkCardsController(AppFontSize fontSize, const QList<RunningAppInfo>& apps,
                                                             const std::optional<SystemMemorySnapshot>& memory,
                                                             const std::optional<BatterySnapshot>& battery)
{
    return makeMenuBarBenchmarkCardsController(fontSize, apps, memory, battery, MenuBarRenderServices::shared(),
                                               ThemeManager::shared().preferredColorScheme());
}

std::unique_ptr<QWidget> makeMenuBarBenchmarkCardsController(AppFontSize fontSize, const QList<RunningAppInfo>& apps,
                                                             const std::optional<SystemMemorySnapshot>& memory,
                                                             const std::optional<BatterySnapshot>& battery,
                                                             MenuBarRenderServices& render, ColorScheme scheme)
{
    auto host = std::make_unique<QWidget>();
    MenuBarBenchmarkCardsView::Data data;
    data.fontSize = fontSize;
    data.apps = apps;
    data.memory = memory;
    data.battery = battery;
    data.colorScheme = scheme;
    // The host owns the view as its parent, so the pointer from new is not kept: destroying the
    // host destroys both.
    new MenuBarBenchmarkCardsView(std::move(data), render, host.get());
    host->setGeometry(0, 0, menuBarBenchmarkContentWidth(fontSize), 1000);
    return host;
}

MenuBarBenchmarkCardsView* menuBarBenchmarkCardsView(QWidget& host)
{
    // The class has no Q_OBJECT, so the search is for a QWidget by name, and dynamic_cast settles
    // the type. The result is null when the host has no such child.
    return dynamic_cast<MenuBarBenchmarkCardsView*>(
        host.findChild<QWidget*>(QStringLiteral("MenuBarBenchmarkCardsView"), Qt::FindDirectChildrenOnly));
}
