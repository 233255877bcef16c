// The tray panel's banners and utility tiles without a display: the tile size
// tables, the keep-awake banner and tile over a hold on the test's clock, and
// the keep-awake and colour menus as they are built when opened.
#include "menubar/MenuBarFontSet.h"
#include "menubar/panel/MenuBarBanners.h"
#include "menubar/panel/MenuBarUtilitiesModule.h"
#include "tools/utilities/UtilitiesFixture.h"
#include "support/TempHome.h"
#include "ui/controls/StudioButton.h"
#include "ui/pages/ElidedLabel.h"
#include "ui/pages/StatusColors.h"

#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace MenuBarPanelModulesTestFile {

namespace {

// Flattens a menu to strings so that one comparison covers order, separators and checkmarks. A
// separator becomes a dash and a checked item gets a tick in front; the separator is tested first,
// so its own text never shows.
QStringList actionTexts(const QMenu& menu)
{
    QStringList texts;
    for (QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("—")
                  : action->isChecked() ? QStringLiteral("✓ ") + action->text()
                                        : action->text());
    return texts;
}

class MenuBarUtilityModules : public ::testing::Test, protected UtilitiesFixture {
protected:
    const MenuBarFontSet& fonts = MenuBarFontSet::cached(1.0);
    // Counts the calls of the dismiss callback that utilities() hands to the module, standing for
    // the panel being told to close.
    int dismissals = 0;

    // Builds the module as the panel would, with the battery and the colour scheme chosen by the
    // test. The callback captures this fixture and the services refer to the caller's controllers,
    // so the module must be destroyed before them.
    std::unique_ptr<MenuBarUtilitiesModule> utilities(KeepAwakeController& keepAwake, ColorPickerController& picker,
                                                      bool hasBattery, ColorScheme scheme = ColorScheme::light)
    {
        return std::make_unique<MenuBarUtilitiesModule>(fonts, [this] { ++dismissals; }, std::nullopt, std::nullopt,
                                                        scheme,
                                                        MenuBarUtilitiesModule::Services{keepAwake, picker},
                                                        hasBattery, view.theme, view.l10n);
    }
};

} // namespace

// Not plain multiplication. The quick tile keeps its height of 53 at scale 0.88, and the utility
// tile at 0.9 is 36 by 28 where scaling 38 and 30 would give 34.2 and 27. At 1.25 the products
// 47.5 and 37.5 come out as 48 and 38.
TEST(MenuBarModuleSizes, QuickActionAndUtilityTiles)
{
    const struct {
        AppFontSize size;
        double scale;
        QSize tile;
    } quick[] = {{AppFontSize::medium, 1.0, {206, 53}},
                 {AppFontSize::large, 1.2, {226, 57}},
                 {AppFontSize::small, 0.88, {197, 53}}};
    for (const auto& row : quick)
        EXPECT_EQ(menuBarQuickActionTileSize(row.size, row.scale), row.tile) << row.scale;

    const struct {
        double scale;
        MenuBarUtilityTileMetrics metrics;
    } utility[] = {{1.0, {38, 30}}, {0.9, {36, 28}}, {1.25, {48, 38}}};
    for (const auto& row : utility) {
        const MenuBarUtilityTileMetrics metrics = menuBarUtilityTileMetrics(row.scale);
        EXPECT_EQ(metrics.height, row.metrics.height) << row.scale;
        EXPECT_EQ(metrics.chevronWidth, row.metrics.chevronWidth) << row.scale;
    }
}

// Calls the static formatter with explicit times, so no timer or controller is involved. Part
// seconds round up: 601.5 s into 900 leaves 298.5, shown as 04:59. Past the end the line stays at
// 00:00, and the hours drop out once less than one is left: 7200 - 3601 = 3599 is 59:59.
TEST(MenuBarKeepAwakeBanner, StatusLine)
{
    ViewServices view;
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    const struct {
        KeepAwakeDuration active;
        std::optional<QDateTime> end;
        // Used when there is no end date. With neither of the two the line shows the infinity
        // sign, and an indefinite hold has wording of its own.
        std::optional<int> remaining;
        QDateTime now;
        const char* line;
    } rows[] = {
        {KeepAwakeDuration::minutes15, start.addSecs(900), std::nullopt, start, "Active · 15:00 left"},
        {KeepAwakeDuration::minutes15, start.addSecs(900), std::nullopt, start.addMSecs(601'500), "Active · 04:59 left"},
        {KeepAwakeDuration::minutes15, start.addSecs(900), std::nullopt, start.addSecs(1000), "Active · 00:00 left"},
        {KeepAwakeDuration::hours2, start.addSecs(7200), std::nullopt, start, "Active · 2:00:00 left"},
        {KeepAwakeDuration::hours2, start.addSecs(7200), std::nullopt, start.addSecs(3601), "Active · 59:59 left"},
        {KeepAwakeDuration::indefinite, std::nullopt, std::nullopt, start, "Active · Until off"},
        // Without an end the published seconds stand as they are.
        {KeepAwakeDuration::hour1, std::nullopt, 42, start, "Active · 00:42 left"},
        {KeepAwakeDuration::hour1, std::nullopt, std::nullopt, start, "Active · ∞ left"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MenuBarKeepAwakeBannerModule::statusLine(row.active, row.end, row.remaining, row.now, view.l10n),
                  QString::fromUtf8(row.line));
}

TEST_F(MenuBarUtilityModules, BannerAndTileCountDownATimedHold)
{
    // The this-> is needed: inside its own initialiser the new local already hides the fixture's
    // method of the same name.
    const auto keepAwake = this->keepAwake();
    const auto picker = colorPicker(false);
    MenuBarKeepAwakeBannerModule banner(fonts, *keepAwake, view.theme, view.l10n);
    const auto tiles = utilities(*keepAwake, *picker, false);
    // isHidden() reads the widget's own flag. isVisible() would be false throughout, since the
    // banner is never shown as a window here.
    EXPECT_TRUE(banner.isHidden()) << "idle: no banner";
    EXPECT_EQ(tiles->keepAwakeText(), QStringLiteral("Keep Awake"));
    EXPECT_FALSE(tiles->keepAwakeTile()->isActive());

    // Started at the test's clock, which moves only when the test moves it, so the full 15:00 can
    // be compared exactly and without a wait.
    ASSERT_TRUE(keepAwake->activate(KeepAwakeDuration::minutes15, clock, true));
    EXPECT_FALSE(banner.isHidden());
    EXPECT_EQ(banner.statusLabel()->text(), QStringLiteral("Active · 15:00 left"));
    EXPECT_EQ(tiles->keepAwakeText(), QStringLiteral("Keep Awake · 15:00"));
    EXPECT_TRUE(tiles->keepAwakeTile()->isActive());
    EXPECT_TRUE(banner.isTicking());
    EXPECT_TRUE(tiles->isTicking());
    // Gathers every selected chip instead of testing one, so a second selection left behind would
    // fail too.
    QStringList selected;
    for (MenuBarKeepAwakeChip* chip : banner.chips())
        if (chip->isSelected())
            selected << chip->text();
    EXPECT_EQ(selected, QStringList{QStringLiteral("15m")});

    // Both lines follow the clock on their next tick.
    clock = clock.addSecs(61);
    EXPECT_TRUE(waitUntil([&] { return banner.statusLabel()->text() == QStringLiteral("Active · 13:59 left"); }, 3000))
        << banner.statusLabel()->text().toStdString();
    EXPECT_TRUE(waitUntil([&] { return tiles->keepAwakeText() == QStringLiteral("Keep Awake · 13:59"); }, 3000));

    // The selected chip starts the same duration over from now, quietly.
    const QUuid toastBefore = toasts.currentToken();
    QTest::mouseClick(banner.chips().first(), Qt::LeftButton);
    // The new end is counted from the moved clock, not added to the old end: the full 900 seconds
    // from now.
    EXPECT_EQ(keepAwake->endDate(), clock.addSecs(900));
    EXPECT_EQ(banner.statusLabel()->text(), QStringLiteral("Active · 15:00 left"));
    EXPECT_EQ(toasts.currentToken(), toastBefore) << "no new toast";

    // Another chip switches the selection.
    QTest::mouseClick(banner.chips().last(), Qt::LeftButton);
    EXPECT_EQ(keepAwake->activeDuration(), KeepAwakeDuration::indefinite);
    EXPECT_EQ(banner.statusLabel()->text(), QStringLiteral("Active · Until off"));
    EXPECT_EQ(tiles->keepAwakeText(), QStringLiteral("Keep Awake · ∞"));
    EXPECT_FALSE(banner.isTicking()) << "an open-ended hold shows static text";
    EXPECT_FALSE(tiles->isTicking());

    QTest::mouseClick(banner.stopButton(), Qt::LeftButton);
    EXPECT_FALSE(keepAwake->isActive());
    EXPECT_TRUE(banner.isHidden());
    EXPECT_EQ(toastTitle(), QStringLiteral("Keep Awake turned off"));
    EXPECT_EQ(tiles->keepAwakeText(), QStringLiteral("Keep Awake"));
    EXPECT_EQ(dismissals, 0) << "nothing here closes the panel";
}

// Refills one menu several times, as happens at each opening. Rows 0 to 5 are the durations; with
// a battery row 6 is a separator, row 7 the guard and row 8, while the guard is on, the threshold
// submenu.
TEST_F(MenuBarUtilityModules, KeepAwakeMenuHoldsTheBatteryGuardOnlyWithABattery)
{
    const auto keepAwake = this->keepAwake();
    const auto picker = colorPicker(false);
    QMenu menu;
    const QStringList durations{QStringLiteral("15 min"),  QStringLiteral("30 min"),  QStringLiteral("1 hour"),
                                QStringLiteral("2 hours"), QStringLiteral("5 hours"), QStringLiteral("Until turned off")};
    {
        const auto tiles = utilities(*keepAwake, *picker, false);
        tiles->fillKeepAwakeMenu(menu);
        EXPECT_EQ(actionTexts(menu), durations) << "idle: no checkmark, and no battery rows";
        // A duration from the menu starts it with the toast.
        menu.actions()[1]->trigger();
        EXPECT_EQ(keepAwake->activeDuration(), KeepAwakeDuration::minutes30);
        EXPECT_EQ(toastTitle(), QStringLiteral("Keep Awake turned on"));
        tiles->fillKeepAwakeMenu(menu);
        EXPECT_EQ(actionTexts(menu)[1], QStringLiteral("✓ 30 min"));
    }

    const auto tiles = utilities(*keepAwake, *picker, true);
    // Switched off explicitly, so that the first filling shows the guard unticked and without its
    // submenu.
    keepAwake->setAutoReleaseOnLowBattery(false);
    tiles->fillKeepAwakeMenu(menu);
    // An exact match from row 6 on also proves that filling replaces the old rows instead of
    // adding to them.
    EXPECT_EQ(actionTexts(menu).mid(6), (QStringList{QStringLiteral("—"), QStringLiteral("Auto-release below 20% battery")}));
    // The guard switched on: the threshold submenu is there the next time the menu opens.
    menu.actions()[7]->trigger();
    EXPECT_TRUE(keepAwake->autoReleaseOnLowBattery());
    tiles->fillKeepAwakeMenu(menu);
    // Six durations, the separator, the guard and the submenu make nine. Stopping here on a
    // mismatch keeps the index 8 below within the list.
    ASSERT_EQ(menu.actions().size(), 9);
    QMenu* thresholds = menu.actions()[8]->menu();
    ASSERT_TRUE(thresholds);
    EXPECT_EQ(menu.actions()[8]->text(), QStringLiteral("Low Battery Threshold (20%)"));
    EXPECT_EQ(actionTexts(*thresholds),
              (QStringList{QStringLiteral("10%"), QStringLiteral("15%"), QStringLiteral("✓ 20%"), QStringLiteral("30%")}));
    thresholds->actions()[3]->trigger();
    EXPECT_EQ(keepAwake->lowBatteryThresholdPercent(), 30);
}

TEST_F(MenuBarUtilityModules, ColorMenuListsRecentColorsInTheChosenFormatUntilCleared)
{
    const auto keepAwake = this->keepAwake(false);
    const auto picker = colorPicker(false);
    const auto tiles = utilities(*keepAwake, *picker, false);
    QMenu menu;
    tiles->fillColorMenu(menu);
    EXPECT_EQ(actionTexts(menu), (QStringList{QStringLiteral("✓ HEX"), QStringLiteral("RGB"), QStringLiteral("HSL")}));
    EXPECT_FALSE(tiles->colorTile()->mainButton()->swatch()) << "no colour yet: the eyedropper";

    // The channels are fractions of one: 136 / 255 comes back as 136, hexadecimal 88, which gives
    // the #FF8800 expected in the menu.
    picker->recordPickedColor(1.0, 136 / 255.0, 0.0, clock);
    EXPECT_EQ(tiles->colorTile()->mainButton()->swatch(), QColor(255, 136, 0));
    // Still the menu filled before the colour was picked; its second row is RGB in either case.
    // The new rows come with the next filling.
    menu.actions()[1]->trigger();
    EXPECT_EQ(picker->preferredFormat(), ColorCopyFormat::rgb);
    tiles->fillColorMenu(menu);
    const QStringList texts = actionTexts(menu);
    EXPECT_EQ(texts.mid(0, 6), (QStringList{QStringLiteral("HEX"), QStringLiteral("✓ RGB"), QStringLiteral("HSL"),
                                            QStringLiteral("—"), QStringLiteral("Recent Colors"),
                                            QStringLiteral("#FF8800 · rgb(255, 136, 0)")}));
    // A recent colour copies its text in the chosen format.
    menu.actions()[5]->trigger();
    EXPECT_EQ(copied.value(copied.size() - 1), QStringLiteral("rgb(255, 136, 0)"));

    // Checked before clearing, so that the key's absence afterwards shows that clearing removes
    // the entry and does not store an empty list.
    ASSERT_TRUE(view.store.contains(ColorPickerController::recentKey));
    menu.actions().last()->trigger();
    EXPECT_TRUE(picker->recentColors().isEmpty());
    EXPECT_FALSE(view.store.contains(ColorPickerController::recentKey));
    EXPECT_FALSE(tiles->colorTile()->mainButton()->swatch());
    tiles->fillColorMenu(menu);
    EXPECT_EQ(menu.actions().size(), 3) << "the recent section is gone";

    // The main button closes the panel first, then the sampler opens after it.
    QTest::mouseClick(tiles->colorTile()->mainButton(), Qt::LeftButton);
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(picker->isSampling());
    // Directly after the click the picker already counts as sampling, but nothing has opened. The
    // opening comes later from the event loop, which leaves the panel time to go.
    EXPECT_EQ(samplerOpenings, 0);
    EXPECT_TRUE(waitUntil([&] { return samplerOpenings == 1; }));
}

TEST_F(MenuBarUtilityModules, TheChipsAndTheClearRowTakeTheDarkSchemesColours)
{
    // Set before the banner is built, which takes its colours from the theme. The utilities module
    // is given its scheme as an argument instead, so the dark one is passed again further down.
    view.theme.setAppearance(AppAppearance::dark);
    ASSERT_EQ(view.theme.preferredColorScheme(), ColorScheme::dark);
    const auto keepAwake = this->keepAwake();
    const auto picker = colorPicker(false);
    MenuBarKeepAwakeBannerModule banner(fonts, *keepAwake, view.theme, view.l10n);
    ASSERT_TRUE(keepAwake->activate(KeepAwakeDuration::minutes15, clock, true));
    MenuBarKeepAwakeChip* chip = banner.chips().first();
    ASSERT_TRUE(chip->isSelected());
    // The chip is never laid out by a visible window, so it gets its preferred size by hand before
    // it is rendered.
    chip->resize(chip->sizeHint());
    QImage drawn(chip->size(), QImage::Format_ARGB32_Premultiplied);
    // Starts from full transparency, so an alpha of 255 at the sampled point can come only from
    // the chip's own painting.
    drawn.fill(Qt::transparent);
    chip->render(&drawn);
    // Inside the capsule's left end, clear of the text: the dark scheme's orange, opaque.
    const QColor fill = drawn.pixelColor(3, drawn.height() / 2);
    EXPECT_EQ(fill, StatusColors::orange(ColorScheme::dark)) << fill.name(QColor::HexArgb).toStdString();
    EXPECT_EQ(fill.alpha(), 255);

    picker->recordPickedColor(1.0, 0.5, 0.0, clock);
    const auto tiles = utilities(*keepAwake, *picker, false, ColorScheme::dark);
    QMenu menu;
    tiles->fillColorMenu(menu);
    // Found by object name among the menu's descendants, because the row is a label inside the
    // menu rather than an action's text. A plain QLabel draws its text in the WindowText colour,
    // the one compared below.
    const auto* clear = menu.findChild<QLabel*>(QStringLiteral("clearRecentColors"));
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->palette().color(QPalette::WindowText), StatusColors::red(ColorScheme::dark));
}

} // namespace MenuBarPanelModulesTestFile
