// The tray panel's system section and footer without a display: the colour and
// text rules of the summary strip, the Apps/Battery switch, which card shows
// for the stored tab, scrolling, the footer's buttons, and the benchmark view.
#include "CardFixtures.h"
#include "PanelFixtures.h"

#include "menubar/MenuBarBatteryCardWidget.h"
#include "menubar/MenuBarRunningAppsCardWidget.h"
#include "menubar/MenuBarTexts.h"
#include "menubar/panel/MenuBarBenchmarkCards.h"
#include "tools/displays/DisplayManagerFixture.h"
#include "tools/displays/MenuBarExternalDisplaysSection.h"
#include "ui/controls/StudioButton.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace MenuBarPanelSectionsTestFile {

using namespace panel;

namespace {

// Only the two byte counts are filled in. With a total of 100 the used count reads directly as a
// percentage, which keeps the threshold rows below easy to check.
SystemMemorySnapshot memoryAt(quint64 used, quint64 total)
{
    SystemMemorySnapshot s;
    s.usedBytes = used;
    s.totalBytes = total;
    return s;
}

// Starts from the shared battery fixture and overrides just the three power flags, so a row can
// hold combinations such as plugged in but not charging.
BatterySnapshot batteryAt(int percent, bool external, bool charging, bool full = false)
{
    BatterySnapshot s = cards::battery(percent);
    s.externalConnected = external;
    s.isCharging = charging;
    s.fullyCharged = full;
    return s;
}

// Sends a real press and release to the middle of the button, so the tests go through the widget's
// own mouse handling.
void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }

} // namespace

TEST(MenuBarSystemSection, TintsAndTexts)
{
    // The rows sit on both sides of each limit: 79% is green, 80% is already orange and 90%
    // already red, and use above the total stays red. No snapshot gives the neutral tint, while a
    // total of zero must give green and not a division by zero.
    const struct {
        std::optional<SystemMemorySnapshot> snapshot;
        MenuBarTint tint;
    } memory[] = {{std::nullopt, MenuBarTint::secondary},      {memoryAt(79, 100), MenuBarTint::memoryGreen},
                  {memoryAt(80, 100), MenuBarTint::orange},     {memoryAt(90, 100), MenuBarTint::red},
                  {memoryAt(101, 100), MenuBarTint::red},       {memoryAt(5, 0), MenuBarTint::memoryGreen},
                  {memoryAt(0, 100), MenuBarTint::memoryGreen}};
    for (const auto& row : memory)
        EXPECT_EQ(menuBarMemoryTint(row.snapshot), row.tint)
            << (row.snapshot ? row.snapshot->usedBytes : 0) << "/" << (row.snapshot ? row.snapshot->totalBytes : 0);

    // On battery power the limits are 20 for red and 50 for green, so 21 and 49 are both orange.
    // External power changes the rule: charging is green even at 10%, plugged in without charging
    // is orange even at 80%, and fully charged is green although nothing is charging.
    const struct {
        BatterySnapshot snapshot;
        MenuBarTint tint;
    } battery[] = {{batteryAt(20, false, false), MenuBarTint::red},    {batteryAt(21, false, false), MenuBarTint::orange},
                   {batteryAt(49, false, false), MenuBarTint::orange}, {batteryAt(50, false, false), MenuBarTint::green},
                   {batteryAt(80, true, false), MenuBarTint::orange},  {batteryAt(10, true, true), MenuBarTint::green},
                   {batteryAt(100, true, false, true), MenuBarTint::green}};
    for (const auto& row : battery)
        EXPECT_EQ(menuBarBatteryTint(row.snapshot), row.tint) << row.snapshot.currentPercent << "% external "
                                                              << row.snapshot.externalConnected;

    // Both limits belong to the warmer band: 34.9 is neutral, 35.0 is orange and 40.0 is red.
    EXPECT_EQ(menuBarTemperatureTint(34.9), MenuBarTint::secondary);
    EXPECT_EQ(menuBarTemperatureTint(35.0), MenuBarTint::orange);
    EXPECT_EQ(menuBarTemperatureTint(40.0), MenuBarTint::red);
    // The second argument is the decimal separator. An empty one falls back to a point, so the
    // digits never run together as 366.
    EXPECT_EQ(menuBarTemperatureText(36.6, QStringLiteral(",")), QStringLiteral("36,6°C"));
    EXPECT_EQ(menuBarTemperatureText(36.6, QString()), QStringLiteral("36.6°C"));

    ViewServices view;
    BatteryAlertSettings settings;
    // With all three alerts off the summary is a single word, not an empty string. With all three
    // on, the parts come in a fixed order of charge, temperature and low battery, and only the
    // last uses ≤, since it fires on the way down.
    settings.chargeAlertEnabled = settings.highTempAlertEnabled = settings.lowBatteryAlertEnabled = false;
    EXPECT_EQ(menuBarBatteryAlertSummary(settings, view.l10n), QStringLiteral("Off"));
    settings.chargeAlertEnabled = settings.highTempAlertEnabled = settings.lowBatteryAlertEnabled = true;
    settings.chargeAlertThreshold = 80;
    settings.highTempThreshold = 40;
    settings.lowBatteryThreshold = 20;
    EXPECT_EQ(menuBarBatteryAlertSummary(settings, view.l10n), QStringLiteral("≥ 80% · ≥ 40°C · ≤ 20%"));
}

TEST(MenuBarSystemSection, SummaryStripShowsWhatIsKnown)
{
    ViewServices view;
    MenuBarSystemSummaryStrip strip(view.l10n);
    // The two snapshots and the battery flag are separate inputs. Here the flag is false, so the
    // battery part is hidden, whereas missing memory data keeps its part and shows dashes.
    strip.setState({std::nullopt, std::nullopt, false, 1, ColorScheme::dark});
    EXPECT_EQ(strip.memoryText()->text(), QStringLiteral("RAM --"));
    EXPECT_EQ(strip.memoryItem()->toolTip(), QStringLiteral("RAM"));
    EXPECT_EQ(strip.memoryTint(), MenuBarTint::secondary);
    EXPECT_TRUE(strip.batteryItem()->isHidden()) << "no battery part without a battery";

    // The flag is true but no reading has arrived: the battery part appears with dashes and an
    // empty tooltip. Visibility therefore follows the flag and not the snapshot.
    strip.setState({cards::memory(0.5), std::nullopt, true, 1, ColorScheme::dark});
    // The fixture's fraction of 0.5 means 8 of 16 GiB, and the expected text is built from those
    // byte counts by the same formatter.
    EXPECT_EQ(strip.memoryText()->text(), ramSummaryText(8 * cards::GiB, 16 * cards::GiB));
    EXPECT_EQ(strip.memoryItem()->toolTip(),
              QStringLiteral("RAM: ") + menuBarMemoryText(8 * cards::GiB) + " / " + menuBarMemoryText(16 * cards::GiB));
    EXPECT_FALSE(strip.batteryItem()->isHidden());
    EXPECT_EQ(strip.batteryText()->text(), QStringLiteral("Battery --"));
    EXPECT_TRUE(strip.batteryItem()->toolTip().isEmpty());

    // A temperature of 41.2 lies above the red limit of 40, so this also ties the strip's tint to
    // the rule tested above.
    strip.setState({cards::memory(0.5), cards::battery(64, 41.2), true, 1, ColorScheme::light});
    EXPECT_EQ(strip.batteryText()->text(), QStringLiteral("Battery 64%"));
    EXPECT_EQ(strip.batteryItem()->toolTip(), QStringLiteral("Battery: 64%"));
    EXPECT_EQ(strip.temperatureText()->text(), QStringLiteral("41.2°C"));
    EXPECT_EQ(strip.temperatureTint(), MenuBarTint::red);
}

TEST(MenuBarSystemSection, SwitchMarksAlertsAndReportsEveryClick)
{
    ViewServices view;
    MenuBarSystemTab tab = MenuBarSystemTab::apps;
    QList<MenuBarSystemTab> reported;
    // The selected tab lives outside the control, which reads and writes it through the first pair
    // of functions. The last callback is separate and runs on a click even when the tab does not
    // change.
    MenuBarSystemSegmentedControl control({[&] { return tab; }, [&](const MenuBarSystemTab& t) { tab = t; }},
                                          view.l10n, [&](MenuBarSystemTab t) { reported << t; });
    control.setState({}, 1, ColorScheme::dark);
    // This pointer is used again after the second setState(), so new state has to update the
    // segments in place and not replace them.
    MenuBarSystemSegment* battery = control.segment(MenuBarSystemTab::battery);
    EXPECT_EQ(battery->badge(), BatteryAlertBadgeSeverity::none);
    EXPECT_EQ(battery->toolTip(), QStringLiteral("Battery"));
    EXPECT_TRUE(control.segment(MenuBarSystemTab::apps)->isSelected());

    BatteryAlertSettings settings;
    settings.lowBatteryAlertEnabled = true;
    const BatteryAlertBadgeState low(cards::battery(12), settings);
    // Without this guard a severity of none would match the badge's starting value, and the
    // comparison below would prove nothing.
    ASSERT_NE(low.severity, BatteryAlertBadgeSeverity::none);
    control.setState(low, 1, ColorScheme::dark);
    EXPECT_EQ(battery->badge(), low.severity);
    EXPECT_EQ(battery->toolTip(), low.summaryText(view.l10n).value_or(QStringLiteral("Battery alert active")));

    control.resize(400, 30);
    click(battery);
    click(battery);
    EXPECT_EQ(tab, MenuBarSystemTab::battery);
    EXPECT_TRUE(battery->isSelected());
    EXPECT_EQ(reported, (QList<MenuBarSystemTab>{MenuBarSystemTab::battery, MenuBarSystemTab::battery}))
        << "the selected segment reports again";
}

TEST(MenuBarMiddleSections, TheStoredTabCountsOnlyWithABattery)
{
    // The battery card needs both a battery and the exact stored word; everything else falls back
    // to the apps card. An absent key and an unknown word are separate rows because the store must
    // keep them apart.
    const struct {
        bool hasBattery;
        std::optional<QString> stored;
        bool showsBattery;
    } cases[] = {{true, QStringLiteral("battery"), true},
                 {false, QStringLiteral("battery"), false},
                 {true, QStringLiteral("apps"), false},
                 {true, std::nullopt, false},
                 {true, QStringLiteral("junk"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or(QStringLiteral("(absent)")).toStdString() + (c.hasBattery ? " battery" : " none"));
        // A new world for each row gives an empty store, so no tab leaks from one case into the
        // next.
        PanelWorld world(c.hasBattery);
        ASSERT_EQ(world.battery.monitor->hasBattery(), c.hasBattery);
        // The tab has to be stored before the module is built, because the checks below look at
        // the card chosen during construction.
        if (c.stored)
            world.view.store.setString(MenuBarMiddleSectionsModule::selectedTabKey, *c.stored);
        MenuBarMiddleSectionsModule module(world.sections(), 1, ColorScheme::dark, 480, {});
        // The switch depends on the battery alone: with a battery and the apps tab it is still
        // there.
        EXPECT_EQ(module.segmentedControl() != nullptr, c.hasBattery);
        EXPECT_EQ(module.batteryModule() != nullptr, c.showsBattery);
        EXPECT_EQ(module.runningAppsModule() != nullptr, !c.showsBattery);
        // Both checks are needed, since an absent key reads as an empty string and the value alone
        // would not show that a key had been added.
        EXPECT_EQ(world.view.store.contains(MenuBarMiddleSectionsModule::selectedTabKey), c.stored.has_value());
        EXPECT_EQ(world.view.store.stringValue(MenuBarMiddleSectionsModule::selectedTabKey),
                  c.stored.value_or(QString()))
            << "opening never rewrites the stored tab";
    }
}

TEST(MenuBarMiddleSections, SegmentsStoreTheTabAndSwapTheCard)
{
    PanelWorld world(true);
    // Starting from an unknown word shows the apps card, and the first click then replaces that
    // word with a valid one.
    world.view.store.setString(MenuBarMiddleSectionsModule::selectedTabKey, QStringLiteral("junk"));
    MenuBarMiddleSectionsModule module(world.sections(), 1, ColorScheme::dark, 480, {});
    module.resize(420, 400);
    // These stop the test on null, because the lines that follow use the pointers.
    ASSERT_TRUE(module.segmentedControl());
    ASSERT_TRUE(module.runningAppsModule());

    click(module.segmentedControl()->segment(MenuBarSystemTab::battery));
    EXPECT_EQ(world.view.store.stringValue(MenuBarMiddleSectionsModule::selectedTabKey), QStringLiteral("battery"));
    // The card is swapped during the click, with no event loop turn in between. The old card's
    // accessor then returns null, so fetch cards again after a switch and do not keep their
    // pointers.
    ASSERT_TRUE(module.batteryModule());
    ASSERT_TRUE(module.batteryModule()->cardView());
    EXPECT_FALSE(module.runningAppsModule());

    click(module.segmentedControl()->segment(MenuBarSystemTab::apps));
    EXPECT_EQ(world.view.store.stringValue(MenuBarMiddleSectionsModule::selectedTabKey), QStringLiteral("apps"));
    EXPECT_TRUE(module.runningAppsModule());
    EXPECT_FALSE(module.batteryModule());
}

TEST(MenuBarMiddleSections, OnlyAnExpandedRunningAppsListScrolls)
{
    PanelWorld world(true);
    // Nothing is stored, so the module opens on the apps card with its list collapsed.
    MenuBarMiddleSectionsModule module(world.sections(), 1, ColorScheme::dark, 480, {});
    EXPECT_FALSE(module.isScrolling());
    ASSERT_TRUE(module.runningAppsModule());
    module.runningAppsModule()->cardView()->toggleExpand();
    EXPECT_TRUE(module.isRunningAppsExpanded());
    EXPECT_TRUE(module.isScrolling());

    // The expanded flag belongs to the module and survives the change of card. Scrolling combines
    // it with the tab: expanded with apps scrolls, expanded with battery does not.
    module.setSelectedTab(MenuBarSystemTab::battery);
    EXPECT_TRUE(module.isRunningAppsExpanded());
    EXPECT_FALSE(module.isScrolling()) << "the battery card never scrolls";
    // The 480 given to the constructor is a ceiling for the height the module asks for.
    EXPECT_LE(module.sizeHint().height(), 480);
}

// The module over a manager of fake outputs: the built-in panel alone, then two monitors.
class MenuBarMiddleDisplays : public DisplayManagerTest {
protected:
    // A battery is present so that the tests can switch to either card.
    PanelWorld world{true};
    QStringList calls;

    // The services carry the manager as a plain pointer, so the module must not outlive the
    // fixture. Both actions write to one list, which records their order as well as their
    // arguments.
    std::unique_ptr<MenuBarMiddleSectionsModule> module()
    {
        MenuBarSectionServices services = world.sections();
        services.displays = manager.get();
        MenuBarMiddleSectionsModule::Actions actions;
        actions.openMainAppWindow = [this] { calls << QStringLiteral("window"); };
        actions.openTool = [this](const QString& toolID) { calls << toolID; };
        return std::make_unique<MenuBarMiddleSectionsModule>(services, 1, ColorScheme::dark, 480, actions);
    }
    static bool shown(const QWidget* section, const QWidget* module)
    {
        // The module is never shown, so isVisible() would be false throughout. isVisibleTo() tells
        // whether the section would appear if the module did.
        return section && section->isVisibleTo(module);
    }
};

TEST_F(MenuBarMiddleDisplays, ExternalOrTurnedOffDisplaysBringTheSectionAfterTheCardAndScrolling)
{
    backend->add(panel, QStringLiteral("eDP-1"), makeEdid(0x0daf, 0x0a01, 0, {}), 0,
                 {FakeDisplayBackend::mode(100, 1920, 1200, 60, true)}, QStringLiteral("Panel"));
    started();
    const auto middle = module();
    // The section exists from the start and is merely hidden while it has nothing to list, so this
    // one pointer serves the whole test.
    auto* section = middle->findChild<MenuBarExternalDisplaysSection*>();
    ASSERT_TRUE(section) << "the module places no displays section";
    EXPECT_FALSE(shown(section, middle.get())) << "the built-in panel alone shows none";
    EXPECT_FALSE(middle->isScrolling());

    backend->list.clear();
    addStandardDisplays();
    // The module is not told directly; the section has to follow the manager's refresh.
    manager->refresh(false);
    EXPECT_TRUE(shown(section, middle.get()));
    EXPECT_EQ(section->displayRows().size(), 2);
    // The apps list was never expanded here, so the section is the sole cause of the scrolling.
    EXPECT_TRUE(middle->isScrolling());
    // A larger index means lower in the column. The cast is unchecked and relies on the scrolled
    // widget having a vertical box layout.
    auto* stack = static_cast<QVBoxLayout*>(middle->scrollArea()->widget()->layout());
    EXPECT_GT(stack->indexOf(section), stack->indexOf(middle->runningAppsModule()));

    // The battery card never scrolls on its own; the section makes it, after the new card.
    middle->setSelectedTab(MenuBarSystemTab::battery);
    EXPECT_TRUE(middle->isScrolling());
    // The battery card is new at this point, so it must be inserted ahead of the section;
    // appending it would put it below.
    EXPECT_GT(stack->indexOf(section), stack->indexOf(middle->batteryModule()));
    EXPECT_LE(middle->sizeHint().height(), 480);

    // Turned-off displays alone still show the section, and it still scrolls.
    backend->switchOff(monitor10);
    backend->switchOff(monitor2);
    manager->refresh(false);
    // The two displays move from one list to the other: two rows and no buttons become no rows and
    // two buttons.
    EXPECT_TRUE(section->displayRows().isEmpty());
    EXPECT_EQ(section->turnOnButtons().size(), 2);
    EXPECT_TRUE(shown(section, middle.get()));
    EXPECT_TRUE(middle->isScrolling());

    // No refresh follows, so the change must reach the section from the store itself. With no rows
    // and nothing left to turn on, the section hides and the scrolling ends with it.
    manager->softDisabledStore().setSoftDisabledDisplays({});
    EXPECT_FALSE(shown(section, middle.get()));
    EXPECT_FALSE(middle->isScrolling());

    // The section is hidden by now, but a click made in code does not need a visible button. The
    // main window must open before the tool is selected in it.
    section->displaysButton()->click();
    EXPECT_EQ(calls, (QStringList{"window", "screen.displays"}));
}

TEST(MenuBarFooter, AppearanceSettingsAndQuit)
{
    ViewServices view;
    // Sets a known start, so the result does not depend on the default appearance.
    view.theme.setAppearance(AppAppearance::dark);
    QStringList calls;
    // The callbacks are, in order, dismiss, settings and quit.
    MenuBarFooterRow footer(view.theme, view.l10n,
                            {[&] { calls << QStringLiteral("dismiss"); }, [&] { calls << QStringLiteral("settings"); },
                             [&] { calls << QStringLiteral("quit"); }});
    footer.resize(420, 40);
    // The symbol stands for the current appearance, not the one a click would bring: a moon while
    // dark, a sun after the change to light.
    EXPECT_EQ(footer.appearanceButton()->symbol(), QStringLiteral("moon.stars.fill"));
    click(footer.appearanceButton());
    EXPECT_EQ(view.theme.appearance(), AppAppearance::light);
    EXPECT_EQ(footer.appearanceButton()->symbol(), QStringLiteral("sun.max.fill"));
    EXPECT_TRUE(calls.isEmpty()) << "the panel stays open";

    click(footer.settingsButton());
    // Both calls have been made by the time the click returns, settings first; the third comes
    // later, from the event loop.
    EXPECT_EQ(calls, (QStringList{"settings", "dismiss"}));
    // And the settings window is raised once more after the panel has gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls.size() == 3; }));
    EXPECT_EQ(calls.last(), QStringLiteral("settings"));

    click(footer.quitButton());
    EXPECT_EQ(calls.last(), QStringLiteral("quit"));
    EXPECT_EQ(footer.quitButton()->title(), QStringLiteral("Quit Brimora"));
}

TEST(MenuBarBenchmarkCards, HostSizeAndCards)
{
    cards::CardServices fixture;
    // The font size decides the width alone; the height is 1000 for all three.
    for (const auto& [size, width] : {std::pair(AppFontSize::small, 402), std::pair(AppFontSize::medium, 420),
                                      std::pair(AppFontSize::large, 460)}) {
        const auto host = makeMenuBarBenchmarkCardsController(size, cards::apps(4), cards::memory(0.6), std::nullopt,
                                                              fixture.services, ColorScheme::dark);
        EXPECT_EQ(host->geometry(), QRect(0, 0, width, 1000)) << "before any layout";
    }

    // Passing no battery snapshot is what leaves out both the battery part and the switch.
    const auto plain = makeMenuBarBenchmarkCardsController(AppFontSize::medium, cards::apps(4), cards::memory(0.6),
                                                           std::nullopt, fixture.services, ColorScheme::dark);
    MenuBarBenchmarkCardsView* view = menuBarBenchmarkCardsView(*plain);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->summaryStrip()->batteryItem()->isHidden()) << "memory only";
    EXPECT_FALSE(view->segmentedControl());
    ASSERT_TRUE(view->runningAppsCard());
    ASSERT_TRUE(view->runningAppsCard()->card()->model());
    // Four apps go in and three rows come out, because the list starts collapsed.
    EXPECT_EQ(view->runningAppsCard()->card()->model()->visibleRows.size(), 3);

    const auto withBattery = makeMenuBarBenchmarkCardsController(
        AppFontSize::medium, cards::apps(4), cards::memory(0.6), cards::battery(64), fixture.services, ColorScheme::dark);
    view = menuBarBenchmarkCardsView(*withBattery);
    ASSERT_TRUE(view && view->segmentedControl());
    // At 64% the battery is between the two alert limits of 20 and 80, so the segment carries no
    // badge.
    EXPECT_EQ(view->segmentedControl()->segment(MenuBarSystemTab::battery)->badge(), BatteryAlertBadgeSeverity::none);
    EXPECT_TRUE(view->runningAppsCard()) << "Apps until Battery is chosen";
    view->resize(420, 600);
    click(view->segmentedControl()->segment(MenuBarSystemTab::battery));
    EXPECT_EQ(view->currentTab(), MenuBarSystemTab::battery);
    // The cards are swapped by the click, so each is asked for again here.
    ASSERT_TRUE(view->batteryCard());
    EXPECT_FALSE(view->runningAppsCard());
    ASSERT_TRUE(view->batteryCard()->card()->model());
    // Only two alerts are listed: the temperature part seen in the full summary is absent from
    // this line.
    EXPECT_EQ(view->batteryCard()->card()->model()->alertsLine, QStringLiteral("Alerts: ≥ 80% · ≤ 20%"));
}

} // namespace MenuBarPanelSectionsTestFile
