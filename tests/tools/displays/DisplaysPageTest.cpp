// The Displays page, its cards and the menu-bar section over a manager of
// fake outputs: what shows under which state, and what each control calls.
#include "DisplayManagerFixture.h"
#include "services/hotkeys/ShortcutRecorder.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/displays/DisplayCardView.h"
#include "tools/displays/DisplayShortcutSettingsView.h"
#include "tools/displays/DisplaysToolModule.h"
#include "tools/displays/DisplaysToolView.h"
#include "tools/displays/MenuBarExternalDisplaysSection.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioIconButton.h"
#include "ui/controls/StudioToggleRow.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/pages/ElidedLabel.h"

#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DisplaysPageTestFile {

namespace {

class DisplaysPage : public DisplayManagerTest {
protected:
    std::unique_ptr<DisplaysToolView> page;

    void open()
    {
        if (!manager)
            started();
        page = std::make_unique<DisplaysToolView>(*manager, LocalizationCenter::shared(),
                                                  ToolTheme::forKey(ToolThemeKey::displays));
        serveEvents();
    }
    DisplayCardView* card(quint32 id) const
    {
        for (DisplayCardView* c : page->cards())
            if (c->display().id == id)
                return c;
        return nullptr;
    }
    // Where a page element sits in the page's column, top to bottom.
    int place(QWidget* widget) const
    {
        auto* column = static_cast<QVBoxLayout*>(page->layout());
        return column->indexOf(widget);
    }
    void mute(quint32 id, bool muted)
    {
        manager->applyCapabilitySnapshot({.supportsBrightness = false, .supportsVolume = true, .volumeCurrent = 40,
                                          .volumeMax = 100, .isMuted = muted},
                                         id);
    }
    static QStringList titles(const QMenu* menu)
    {
        QStringList list;
        for (const QAction* action : menu->actions())
            list.append(action->text());
        return list;
    }
};

} // namespace

TEST_F(DisplaysPage, ModuleStartsTheManagerAndTheManifestMakesNoHiDPIClaim)
{
    const ToolManifest& manifest = DisplaysToolModule::staticManifest();
    EXPECT_EQ(manifest.id, QStringLiteral("screen.displays"));
    EXPECT_EQ(manifest.summary, QStringLiteral("External display brightness, volume & soft power controls."));
    EXPECT_TRUE(manifest.permissions.isEmpty());
    EXPECT_TRUE(manifest.accepts.isEmpty());
}

TEST_F(DisplaysPage, RevertAndStatusBannersShowTogetherRevertFirstAndEachButtonActs)
{
    addStandardDisplays();
    open();
    EXPECT_FALSE(page->revertBanner()->isVisibleTo(page.get()));
    EXPECT_FALSE(page->statusBanner()->isVisibleTo(page.get()));

    const auto& options = shown(monitor10).sliderOptions;
    const auto small = std::ranges::find(options, 800, &DisplayResolutionOption::width);
    ASSERT_NE(small, options.end());
    const DisplayModeDescriptor target = small->preferredMode;
    ASSERT_TRUE(manager->applyMode(target, monitor10));
    // A display no longer listed is refused with a note.
    manager->turnOffDisplay(99);
    ASSERT_TRUE(manager->statusNote());

    EXPECT_TRUE(page->revertBanner()->isVisibleTo(page.get()));
    EXPECT_TRUE(page->statusBanner()->isVisibleTo(page.get()));
    EXPECT_LT(place(page->revertBanner()), place(page->statusBanner()));
    EXPECT_EQ(page->revertTitle()->text(), QStringLiteral("Keep 800 × 600 · 60 Hz for Monitor 10?"));
    EXPECT_EQ(page->revertCountdown()->text(), QStringLiteral("Reverting to previous resolution in 15 seconds…"));
    advance(1000);
    EXPECT_EQ(page->revertCountdown()->text(), QStringLiteral("Reverting to previous resolution in 14 seconds…"));
    EXPECT_EQ(page->statusText()->text(), *manager->statusNote());

    page->dismissButton()->click();
    EXPECT_FALSE(manager->statusNote());
    EXPECT_FALSE(page->statusBanner()->isVisibleTo(page.get()));

    page->revertNowButton()->click();
    EXPECT_FALSE(manager->resolutionRevert().pendingRevert());
    EXPECT_FALSE(page->revertBanner()->isVisibleTo(page.get()));
    EXPECT_EQ(*backend->find(monitor10)->currentModeID, 110u);
}

TEST_F(DisplaysPage, AccessibilityRowShowsOnlyWithTheKeysOnAndAccessMissing)
{
    struct Case {
        bool keysOn;
        bool granted;
        bool shown;
    };
    for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.keysOn << c.granted);
        trusted = c.granted;
        if (!manager) {
            addStandardDisplays();
            started();
        }
        manager->accessibility().requestAccessibilityAccess();
        serveEvents();
        advance(DisplayAccessibility::accessibilityRequestDelayMs);
        serveEvents();
        manager->setMediaKeysEnabled(c.keysOn);
        open();
        ASSERT_EQ(manager->accessibility().isAccessibilityGranted(), c.granted);
        EXPECT_EQ(page->accessibilityRow()->isVisibleTo(page.get()), c.shown);
        EXPECT_EQ(page->shortcutSettings()->mediaKeysRow()->isOn(), c.keysOn);
    }
}

TEST_F(DisplaysPage, TurnOffIsOfferedOnlyForAnExternalDisplayBesideAnother)
{
    addStandardDisplays();
    open();
    ASSERT_EQ(page->cards().size(), 3);
    DisplayCardView* panelCard = card(panel);
    EXPECT_EQ(panelCard->modeLabel()->text(), QStringLiteral("Built-in"));
    EXPECT_EQ(panelCard->badge()->symbol(), QStringLiteral("laptopcomputer"));
    EXPECT_FALSE(panelCard->powerSection()->isVisibleTo(panelCard));
    DisplayCardView* monitor = card(monitor10);
    EXPECT_EQ(monitor->modeLabel()->text(), QStringLiteral("Software Dimming"));
    EXPECT_TRUE(monitor->dimmingNote()->isVisibleTo(monitor));
    ASSERT_TRUE(monitor->powerSection()->isVisibleTo(monitor));
    EXPECT_TRUE(monitor->turnOffButton()->isEnabled());
    EXPECT_EQ(monitor->powerExplanation()->text(),
              QStringLiteral("Disconnect this screen without unplugging cables. Automatically restored when quitting Brimora."));

    // Turned off from its card, the monitor moves to the turned-off list and back.
    monitor->turnOffButton()->click();
    ASSERT_EQ(recordIDs(), (std::vector<quint32>{monitor10}));
    EXPECT_TRUE(page->turnedOffCard()->isVisibleTo(page.get()));
    EXPECT_EQ(page->cards().size(), 2);
    EXPECT_LT(place(page->turnedOffCard()), place(page->keyboardCard()));
    ASSERT_EQ(page->turnOnButtons().size(), 1);
    page->turnOnButtons().first()->click();
    advance(DisplayManager::powerSettleMs);
    EXPECT_TRUE(recordIDs().empty());
    EXPECT_FALSE(page->turnedOffCard()->isVisibleTo(page.get()));

    // Without soft power no card has a power row.
    backend->enableSupported = false;
    manager->refresh(false);
    open();
    EXPECT_FALSE(card(monitor10)->powerSection()->isVisibleTo(card(monitor10)));
}

TEST_F(DisplaysPage, ALoneExternalDisplayKeepsItsTurnOffButtonDisabledWithTheReason)
{
    backend->add(monitor10, QStringLiteral("DP-1"), makeEdid(0x10ac, 7, 1001, "Monitor 10"), 0,
                 {FakeDisplayBackend::mode(110, 1024, 768)});
    open();
    ASSERT_EQ(page->cards().size(), 1);
    DisplayCardView* monitor = card(monitor10);
    ASSERT_TRUE(monitor->powerSection()->isVisibleTo(monitor));
    EXPECT_FALSE(monitor->turnOffButton()->isEnabled());
    EXPECT_EQ(monitor->powerExplanation()->text(), QStringLiteral("Disabled because at least one active screen must stay on."));
    // One slider option: no resolution section.
    EXPECT_FALSE(monitor->resolutionSection()->isVisibleTo(monitor));
}

TEST_F(DisplaysPage, ADisplayWithoutACurrentModeHasNoModeRowNoRatesAndItsSliderOnTheLastOption)
{
    addStandardDisplays();
    backend->find(monitor10)->currentModeID.reset();
    open();
    DisplayCardView* monitor = card(monitor10);
    ASSERT_TRUE(monitor);
    EXPECT_FALSE(monitor->currentModeRow()->isVisibleTo(monitor));
    EXPECT_FALSE(monitor->hiDPIRow()->isOn());
    ASSERT_TRUE(monitor->resolutionSection()->isVisibleTo(monitor));
    EXPECT_EQ(monitor->resolutionSlider()->maximum(), 2);
    EXPECT_EQ(monitor->resolutionSlider()->value(), 2);
    EXPECT_EQ(monitor->resolutionValue()->text(), QStringLiteral("1280 × 1024 (Default)"));
    QMenu* menu = monitor->modeMenu();
    EXPECT_EQ(titles(menu), (QStringList{QStringLiteral("All Resolutions"), QString(), QStringLiteral("Reset to Default")}));
    for (const QAction* item : menu->actions().first()->menu()->actions())
        EXPECT_FALSE(item->isChecked()) << item->text().toStdString();

    // With a mode, the row and the check mark are there; a single rate gives no rate menu.
    DisplayCardView* other = card(monitor2);
    EXPECT_TRUE(other->currentModeRow()->isVisibleTo(other));
    EXPECT_EQ(other->currentModeText()->text(), QStringLiteral("1920 × 1080 · 60 Hz"));
    EXPECT_EQ(other->dpiLabel()->text(), QStringLiteral("1x"));
    EXPECT_EQ(titles(other->modeMenu()).first(), QStringLiteral("All Resolutions"));
    EXPECT_TRUE(other->modeMenu()->actions().first()->menu()->actions().first()->isChecked());
    // X11 has no HiDPI modes: the switch is shown disabled with the reason.
    EXPECT_FALSE(other->hiDPIRow()->isEnabled());
    EXPECT_EQ(other->hiDPIRow()->subtitle().value_or(QString()), QStringLiteral("No alternate HiDPI modes exposed by the system for this display."));
}

TEST_F(DisplaysPage, ResolutionSliderAppliesOnReleaseAndAHeldSliderIgnoresRepublishedLevels)
{
    addStandardDisplays();
    open();
    DisplayCardView* monitor = card(monitor10);
    QSlider* resolution = monitor->resolutionSlider();
    ASSERT_EQ(resolution->value(), 1);
    resolution->setSliderDown(true);
    resolution->setValue(0);
    EXPECT_EQ(monitor->resolutionValue()->text(), QStringLiteral("800 × 600"));
    EXPECT_FALSE(manager->resolutionRevert().pendingRevert());
    resolution->setSliderDown(false);
    ASSERT_TRUE(manager->resolutionRevert().pendingRevert());
    EXPECT_EQ(*backend->find(monitor10)->currentModeID, 111u);
    manager->resolutionRevert().keepPendingResolution();

    QSlider* brightness = monitor->brightnessSlider();
    brightness->setSliderDown(true);
    brightness->setValue(3000);
    EXPECT_DOUBLE_EQ(shown(monitor10).brightness, 0.3);
    EXPECT_EQ(monitor->brightnessPercent()->text(), QStringLiteral("30%"));
    manager->setBrightness(0.8, monitor10, true);
    EXPECT_EQ(brightness->value(), 3000);
    EXPECT_EQ(monitor->brightnessPercent()->text(), QStringLiteral("30%"));
    brightness->setSliderDown(false);
    manager->setBrightness(0.6, monitor10, false);
    EXPECT_EQ(brightness->value(), 6000);
    EXPECT_EQ(monitor->brightnessPercent()->text(), QStringLiteral("60%"));
}

TEST_F(DisplaysPage, PercentLabelsRoundHalvesAwayFromZero)
{
    addStandardDisplays();
    open();
    MenuBarExternalDisplaysSection section({}, *manager, LocalizationCenter::shared());
    for (const auto& [level, text] : {std::pair{0.126, "13%"}, std::pair{0.124, "12%"}, std::pair{0.5, "50%"},
                                      std::pair{0.0, "0%"}, std::pair{1.0, "100%"}, std::pair{0.005, "1%"}}) {
        manager->setBrightness(level, monitor10, false);
        EXPECT_EQ(card(monitor10)->brightnessPercent()->text(), QString::fromUtf8(text)) << level;
        EXPECT_EQ(section.displayRows()[1].brightnessPercent->text(), QString::fromUtf8(text)) << level;
    }
}

TEST_F(DisplaysPage, AMutedDisplayReadsMutedOnTheCardAndMuteInTheSection)
{
    addStandardDisplays();
    open();
    MenuBarExternalDisplaysSection section({}, *manager, LocalizationCenter::shared());
    EXPECT_FALSE(card(monitor10)->volumeSection()->isVisibleTo(card(monitor10)));
    EXPECT_FALSE(section.displayRows()[1].volumeLine->isVisibleTo(&section));

    mute(monitor10, true);
    DisplayCardView* monitor = card(monitor10);
    ASSERT_TRUE(monitor->volumeSection()->isVisibleTo(monitor));
    EXPECT_EQ(monitor->volumeValue()->text(), QStringLiteral("Muted"));
    EXPECT_TRUE(monitor->muteButton()->isActive());
    EXPECT_EQ(monitor->muteButton()->symbol(), QStringLiteral("speaker.slash.fill"));
    const auto row = section.displayRows()[1];
    ASSERT_TRUE(row.volumeLine->isVisibleTo(&section));
    EXPECT_EQ(row.volumeValue->text(), QStringLiteral("Mute"));

    // Moving the card's slider above the threshold unmutes; both then read the percent.
    monitor->volumeSlider()->setValue(2500);
    EXPECT_FALSE(shown(monitor10).isMuted);
    EXPECT_EQ(monitor->volumeValue()->text(), QStringLiteral("25%"));
    EXPECT_EQ(monitor->muteButton()->symbol(), QStringLiteral("speaker.wave.2.fill"));
    EXPECT_EQ(section.displayRows()[1].volumeValue->text(), QStringLiteral("25%"));
    section.displayRows()[1].mute->click();
    EXPECT_TRUE(shown(monitor10).isMuted);
}

TEST_F(DisplaysPage, PowerShortcutRecorderStoresAndClearsThroughTheManager)
{
    addStandardDisplays();
    open();
    const QString key = QStringLiteral("brimora.displays.togglePowerShortcut");
    DisplayShortcutSettingsView view(*manager, LocalizationCenter::shared());
    manager->powerShortcut().setTogglePowerShortcut(KeyCombo{31, 2816});
    EXPECT_EQ(view.powerRecorder()->shortcut(), (KeyCombo{31, 2816}));
    EXPECT_TRUE(settings.contains(key));
    EXPECT_TRUE(manager->powerShortcut().hasPowerHotKey());
    manager->powerShortcut().setTogglePowerShortcut(std::nullopt);
    EXPECT_FALSE(view.powerRecorder()->shortcut());
    EXPECT_FALSE(settings.contains(key));
    EXPECT_FALSE(manager->powerShortcut().hasPowerHotKey());
}

class MenuBarDisplaysSection : public DisplaysPage {};

TEST_F(MenuBarDisplaysSection, ShowsOnlyWithExternalOrTurnedOffDisplaysAndItsPowerIconNeedsTwo)
{
    backend->add(panel, QStringLiteral("eDP-1"), makeEdid(0x0daf, 0x0a01, 0, {}), 0,
                 {FakeDisplayBackend::mode(100, 1920, 1200, 60, true)}, QStringLiteral("Panel"));
    started();
    int opened = 0;
    MenuBarExternalDisplaysSection section([&] { ++opened; }, *manager, LocalizationCenter::shared());
    EXPECT_FALSE(MenuBarExternalDisplaysSection::hasContent(*manager));
    EXPECT_EQ(section.sizeHint().height(), 0);

    // A lone external display: a row without a power icon.
    backend->list.clear();
    backend->add(monitor10, QStringLiteral("DP-1"), makeEdid(0x10ac, 7, 1001, "Monitor 10"), 0,
                 {FakeDisplayBackend::mode(110, 1024, 768)});
    manager->refresh(false);
    EXPECT_TRUE(MenuBarExternalDisplaysSection::hasContent(*manager));
    EXPECT_EQ(section.headerLabel()->text(), QStringLiteral("EXTERNAL DISPLAYS"));
    ASSERT_EQ(section.displayRows().size(), 1);
    EXPECT_FALSE(section.displayRows()[0].power->isVisibleTo(&section));
    EXPECT_FALSE(section.displayRows()[0].hiDPI->isVisibleTo(&section));

    // Beside a panel and a second monitor the icon shows; off, the monitor moves to the turned-off rows.
    backend->list.clear();
    addStandardDisplays();
    manager->refresh(false);
    ASSERT_EQ(section.displayRows().size(), 2);
    EXPECT_EQ(section.displayRows()[0].name->toolTip(), QStringLiteral("Monitor 2"));
    ASSERT_TRUE(section.displayRows()[1].power->isVisibleTo(&section));
    section.displayRows()[1].power->click();
    EXPECT_EQ(section.displayRows().size(), 1);
    ASSERT_EQ(section.turnOnButtons().size(), 1);
    EXPECT_EQ(section.turnOnButtons()[0]->text(), QStringLiteral("Turn On"));
    section.turnOnButtons()[0]->click();
    advance(DisplayManager::powerSettleMs);
    EXPECT_TRUE(section.turnOnButtons().isEmpty());
    EXPECT_EQ(section.displayRows().size(), 2);

    // Only turned-off displays: the header and their rows.
    backend->list.clear();
    addStandardDisplays();
    backend->switchOff(monitor10);
    backend->switchOff(monitor2);
    manager->refresh(false);
    EXPECT_TRUE(section.displayRows().isEmpty());
    EXPECT_EQ(section.turnOnButtons().size(), int(manager->softDisabledStore().softDisabledDisplays().size()));

    EXPECT_EQ(section.displaysButton()->text(), QStringLiteral("Displays…"));
    section.displaysButton()->click();
    EXPECT_EQ(opened, 1);
}

TEST_F(MenuBarDisplaysSection, ANameIsWholeOnceItsRowHasRoom)
{
    // The longest name a monitor reports (13 characters) in wide letters.
    const QString name = QStringLiteral("WWWWWWWWWWWWW");
    backend->add(monitor10, QStringLiteral("DP-1"), makeEdid(0x10ac, 7, 1001, name.toLatin1().constData()), 0,
                 {FakeDisplayBackend::mode(110, 1024, 768)});
    started();
    MenuBarExternalDisplaysSection section({}, *manager, LocalizationCenter::shared());
    ASSERT_EQ(section.displayRows().size(), 1);
    const ElidedLabel* label = section.displayRows()[0].name;
    ASSERT_GT(label->fontMetrics().horizontalAdvance(name), label->width()) << "wider than a label before its first layout";
    section.resize(420, section.sizeHint().height());
    section.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&section));
    ASSERT_GE(label->width(), label->fontMetrics().horizontalAdvance(name));
    EXPECT_EQ(label->shownText(), name);
    EXPECT_EQ(label->toolTip(), name);
}

TEST_F(MenuBarDisplaysSection, RowsMadeBeforeALanguageChangeFollowIt)
{
    addStandardDisplays();
    started();
    MenuBarExternalDisplaysSection section({}, *manager, LocalizationCenter::shared());
    ASSERT_FALSE(section.displayRows().isEmpty());
    LocalizationCenter::shared().setLanguage(AppLanguage::vietnamese);
    const auto row = section.displayRows()[0];
    const QString power = row.power->accessibleName(), mute = row.mute->accessibleName();
    LocalizationCenter::shared().setLanguage(AppLanguage::english);
    EXPECT_EQ(power, QStringLiteral("Tắt màn hình"));
    EXPECT_EQ(mute, QStringLiteral("Bật/tắt tiếng"));
    EXPECT_EQ(section.displayRows()[0].power->accessibleName(), QStringLiteral("Turn Off Display"));
}

} // namespace DisplaysPageTestFile
