// The drawn tray cards: the symbol cache, the pill button, both cards' heights,
// the rule that skips unchanged renders, their bars measured in rendered pixels,
// and the two views that host them.
#include "CardFixtures.h"

#include "menubar/MenuBarBatteryCardWidget.h"
#include "menubar/MenuBarCardViews.h"
#include "menubar/MenuBarPillButton.h"
#include "menubar/MenuBarRunningAppsCardWidget.h"
#include "menubar/MenuBarSymbolCache.h"
#include "services/theme/Appearance.h"
#include "services/theme/StudioTextStyle.h"
#include "ui/icons/StudioIcons.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace MenuBarCardsTestFile {

using namespace cards;

namespace {

// The render caches outlive a single test, so they are emptied on both sides of each one: no test
// here finds images left by another, nor leaves its own behind.
class Cards : public ::testing::Test {
protected:
    CardServices fixture;

    void SetUp() override { emptyMenuBarRenderCaches(); }
    void TearDown() override { emptyMenuBarRenderCaches(); }

    // A different usedShare changes the model while the three apps stay the same, which gives a
    // test a new model key without touching the rows.
    MenuBarRunningAppsRenderModel threeApps(double usedShare = 0.5)
    {
        return fixture.runningApps(apps(3), memory(usedShare));
    }
};

// The card drawn at device pixel ratio 1 over an opaque panel colour.
QImage renderCard(QWidget& card, int width, bool dark = true)
{
    // The height depends on what the card was last given, so call update() before this. At pixel
    // ratio 1 the frames reported by the card can be used directly as pixel positions in the
    // image.
    card.resize(width, card.heightForWidth(width));
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    image.fill(dark ? QColor(36, 36, 40) : QColor(236, 236, 238));
    // Passing DrawChildren alone leaves out the widget's window background, which would otherwise
    // paint over the panel colour filled in above.
    card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The largest difference in any one colour channel, with alpha ignored: (36, 36, 40) against (40,
// 30, 40) gives 6.
int distance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The pixels of the middle row of a bar that look like the pixel at sampleX,
// as [first, last]: neighbours within a few levels of their left or right neighbour's run.
std::pair<int, int> runAround(const QImage& image, const QRectF& bar, int sampleX)
{
    // A bar at y 62 that is 6 high is sampled on row 65, away from its top and bottom edges.
    const int y = int(bar.y() + bar.height() / 2);
    const QColor sample = image.pixelColor(sampleX, y);
    int first = sampleX;
    // Each pixel is compared with the sample itself, so a slow gradient cannot carry the run ever
    // further. The index is tested first, which stops the walk at the image border; sampleX must
    // lie inside the image.
    while (first > 0 && distance(image.pixelColor(first - 1, y), sample) <= 24)
        --first;
    int last = sampleX;
    while (last + 1 < image.width() && distance(image.pixelColor(last + 1, y), sample) <= 24)
        ++last;
    return {first, last};
}

// Beside the program's own folder: a program in build/tests writes to build/review/menubar. The
// folder is made when it is not there yet.
QString reviewFolder()
{
    const QString folder =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../review/menubar")).absolutePath();
    QDir().mkpath(folder);
    return folder;
}

} // namespace

TEST(MenuBarSymbolCache, KeysRoundTheSizeAndSeparateWeightsAndColours)
{
    using MenuBarSymbolCache::makeKey;
    const QColor green(52, 158, 56);
    const auto key = [&](double size, QColor color = QColor(52, 158, 56), QFont::Weight weight = QFont::DemiBold) {
        return makeKey(QStringLiteral("bell"), color, size, weight);
    };
    // Sizes are kept in tenths of a point: 11.54 becomes 115.4 and rounds to 115, the same as
    // 11.5, while 11.56 rounds to 116.
    EXPECT_EQ(key(11.54), key(11.5));
    EXPECT_EQ(key(11.5).pointSizeTenths, 115);
    EXPECT_NE(key(11.56), key(11.5));
    // 10.25 gives 102.5 tenths, a tie that can be written exactly in binary; rounding to the even
    // number would give 102 instead.
    EXPECT_EQ(key(10.25).pointSizeTenths, 103) << "halves round away from zero";
    EXPECT_NE(key(11.5, QColor(52, 158, 57)), key(11.5));
    // Red, green, blue, then alpha: 52 is 0x34, 158 is 0x9E, 56 is 0x38, and the opaque alpha FF
    // comes last, unlike Qt's own QRgb, which has alpha first.
    EXPECT_EQ(key(11.5).rgba, 0x349E38FFu);
    EXPECT_NE(key(11.5, green, QFont::Bold), key(11.5, green, QFont::DemiBold));
    EXPECT_NE(key(11.5, green, QFont::Medium), key(11.5, green, QFont::Normal));
    EXPECT_EQ(key(11.5, green, QFont::Light), key(11.5, green, QFont::Normal)) << "other weights share tag 0";
}

TEST(MenuBarSymbolCache, HoldsAtMost96ImagesAndNothingForUnknownNames)
{
    // This test does not use the Cards fixture, so it must empty the shared cache itself before it
    // counts entries.
    MenuBarSymbolCache::clear();
    EXPECT_TRUE(MenuBarSymbolCache::image(QStringLiteral("no.such.symbol"), Qt::red, 11.5, QFont::DemiBold).isNull());
    EXPECT_EQ(MenuBarSymbolCache::size(), 0);

    const QImage first = MenuBarSymbolCache::image(QStringLiteral("bell"), QColor(0, 0, 0), 11.5, QFont::DemiBold);
    ASSERT_FALSE(first.isNull());
    // 1.15 × 11.5 is 13.225, rounded up to 14. Dividing by the pixel ratio makes the check hold on
    // high-density displays too.
    EXPECT_EQ(first.size() / first.devicePixelRatio(), QSize(14, 14)) << "ceil(1.15 × 11.5) points square";
    // Equal cache keys mean both QImages share the same pixel data, so the second call returned
    // the stored picture and did not draw a new one.
    EXPECT_EQ(MenuBarSymbolCache::image(QStringLiteral("bell"), QColor(0, 0, 0), 11.5, QFont::DemiBold).cacheKey(),
              first.cacheKey());
    // Blue starts at 1 because black is already stored: 95 more colours bring the count to exactly
    // 96.
    for (int i = 1; i < 96; ++i)
        MenuBarSymbolCache::image(QStringLiteral("bell"), QColor(0, 0, i), 11.5, QFont::DemiBold);
    EXPECT_EQ(MenuBarSymbolCache::size(), 96);
    MenuBarSymbolCache::image(QStringLiteral("bell"), QColor(0, 1, 0), 11.5, QFont::DemiBold);
    EXPECT_EQ(MenuBarSymbolCache::size(), 1) << "the 97th image starts the cache afresh";
    // Black was dropped along with the rest, so it is drawn again. The old picture is still held
    // in first, yet the new one has a key of its own.
    EXPECT_NE(MenuBarSymbolCache::image(QStringLiteral("bell"), QColor(0, 0, 0), 11.5, QFont::DemiBold).cacheKey(),
              first.cacheKey());
    MenuBarSymbolCache::clear();
}

// Symbol names are plain strings, so a misspelt one still compiles; looking each one up shows that
// it leads to a picture.
TEST(MenuBarCardSymbols, TheBatteryCardsSymbolsAreInTheIconTable)
{
    for (const char* name : {"heart.fill", "thermometer.medium", "bell", "battery.0percent", "battery.25percent",
                             "battery.50percent", "battery.75percent", "battery.100percent"})
        EXPECT_FALSE(StudioIcons::image(QLatin1String(name), 16, Qt::black, false).isNull()) << name;
}

TEST(MenuBarPillButton, SizesFromTitleSymbolAndPaddings)
{
    const QFont micro = studioCustomFont(10.5, QFont::DemiBold, StudioFontDesign::standard, false, 1);
    const QFont thirteen = studioCustomFont(13, QFont::DemiBold, StudioFontDesign::standard, false, 1);
    MenuBarPillButton button;
    MenuBarPillButton::Look look;
    look.leadingSymbol = QStringLiteral("arrow.clockwise");
    look.horizontalPadding = 0;
    look.verticalPadding = 0;
    look.tint = Qt::black;
    // With no title and no padding the pill is a square whose side follows the font size: 16 at
    // 10.5 pt and 17 at 13 pt.
    for (const auto& [font, side] : {std::pair{micro, 16.0}, std::pair{thirteen, 17.0}}) {
        look.font = font;
        button.configure(look);
        EXPECT_EQ(button.pillSize(), QSizeF(side, side)) << cardPointSize(font);
    }

    // With a title: (ceil(T + L + 3.5 + 15), ceil(max(H, s) + 6)).
    look = {};
    // The reset above also brings back the default paddings, which the first part had set to 0;
    // the 15 and the 6 in the expected size rely on that.
    look.font = micro;
    look.title = QStringLiteral("Quit All");
    look.leadingSymbol = QStringLiteral("power.circle.fill");
    look.tint = Qt::black;
    button.configure(look);
    MenuBarCardLabel probe;
    setCardLabel(probe, look.title, micro, Qt::black, QString());
    const QSizeF text = measuredTextSize(probe);
    // 10.5 × 1.15 is 12.075, so the symbol takes 13. A title measuring 45.2 × 13 would then give
    // ceil(76.7) = 77 wide and 19 high.
    const double s = std::ceil(10.5 * 1.15);
    EXPECT_EQ(button.pillSize(), QSizeF(std::ceil(text.width() + s + 3.5 + 15), std::ceil(std::max(text.height(), s) + 6)));
}

TEST(MenuBarPillButton, PressDimsClickRunsTapTooltipStaysPlain)
{
    MenuBarPillButton button;
    button.resize(60, 20);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    int taps = 0;
    MenuBarPillButton::Look look;
    look.title = QStringLiteral("<img src=\"/etc/hostname\">");
    look.font = MenuBarCardFonts::cached(1).microSemibold;
    look.tint = Qt::black;
    button.configure(look);
    button.onTap = [&] { ++taps; };
    // No tooltip was set, so the title serves as one. Qt reads tooltips that look like markup as
    // rich text and would treat this title as an image, hence the escaping. The accessible name
    // keeps the raw title.
    EXPECT_FALSE(button.toolTip().contains(QStringLiteral("<img"))) << button.toolTip().toStdString();
    EXPECT_TRUE(button.toolTip().contains(QStringLiteral("&lt;img")));
    EXPECT_EQ(button.accessibleName(), look.title);

    // Press and release are sent separately so that the dimmed state in between can be read; the
    // tap is counted once the button is released.
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(button.opacity(), 0.72);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(button.opacity(), 1);
    EXPECT_EQ(taps, 1);

    look.isEnabled = false;
    button.configure(look);
    QTest::mouseClick(&button, Qt::LeftButton);
    // Both ways in are tried, the mouse event and the direct call, and the count has to stay at 1
    // after the two.
    button.click();
    EXPECT_EQ(taps, 1) << "a disabled button ignores clicks";

    // No title: the tooltip, else the symbol names the button.
    look = {};
    look.font = MenuBarCardFonts::cached(1).microSemibold;
    look.leadingSymbol = QStringLiteral("arrow.clockwise");
    button.configure(look);
    EXPECT_EQ(button.accessibleName(), QStringLiteral("arrow.clockwise"));
    // A symbol name serves as the accessible name only; it does not turn up as a tooltip.
    EXPECT_TRUE(button.toolTip().isEmpty());
    look.toolTip = QStringLiteral("Refresh Battery");
    button.configure(look);
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Refresh Battery"));
}

TEST_F(Cards, HeightsAtScaleOne)
{
    MenuBarRunningAppsCardWidget running;
    // The height a card reports before its first update, when it has no model yet; the battery
    // card starts with the same 60.
    EXPECT_EQ(running.intrinsicHeight(), 60);
    const MenuBarRunningAppsRenderModel model = threeApps();
    ASSERT_EQ(model.visibleRows.size(), 3);
    // The 190 below is for three rows and nothing more, so the test first makes sure that none of
    // these optional texts is in the model.
    ASSERT_FALSE(model.viewAllText || model.optionHintText || model.pendingForceQuitPrompt);
    running.update(model, 1, true, 420, {});
    EXPECT_EQ(running.intrinsicHeight(), 190);
    EXPECT_EQ(running.sizeHint(), QSize(420, 190));

    // An empty list ends after the message: header, RAM section, message.
    running.update(fixture.runningApps({}, memory(0.5)), 1, true, 420, {});
    // The sum is 98, against 190 with three rows.
    EXPECT_EQ(running.intrinsicHeight(), 9 + 20 + 31 + 7 + 22 + 9);

    MenuBarBatteryCardWidget battery;
    EXPECT_EQ(battery.intrinsicHeight(), 60);
    // The cards:: prefix is needed because the local widget named battery hides the function of
    // that name.
    battery.update(fixture.batteryModel(cards::battery(80)), 1, true, 420, {}, {});
    EXPECT_EQ(battery.intrinsicHeight(), 198);
    battery.update(fixture.batteryModel(std::nullopt), 1, true, 420, {}, {});
    EXPECT_EQ(battery.intrinsicHeight(), 66);
}

TEST_F(Cards, AnUnchangedUpdateDrawsNothingAndOnlyAWidthChangeRelaysOut)
{
    // Shared by both cards, which offer the same counters but take different arguments to
    // update(); the second parameter wraps that call. The steps build on each other, so their
    // order matters, and the card leaves with a render count of 3 at scale 1.14, light, width 421.
    const auto check = [](auto& card, auto update) {
        update(card, 1.0, true, 420.0);
        EXPECT_EQ(card.renderCount(), 1) << "the first update always renders";
        const int requests = card.layoutRequestCount();
        update(card, 1.0, true, 420.0);
        EXPECT_EQ(card.renderCount(), 1);
        update(card, 1.0, true, 420.4);
        EXPECT_EQ(card.layoutRequestCount(), requests) << "0.4 pt invalidates nothing";
        // A width change lays the card out again without a new render, so the request count goes
        // up by one while the render count stays at 1.
        update(card, 1.0, true, 421.0);
        EXPECT_EQ(card.renderCount(), 1);
        EXPECT_EQ(card.layoutRequestCount(), requests + 1) << "0.6 pt relays out";
        update(card, 1.0, false, 421.0);
        EXPECT_EQ(card.renderCount(), 2) << "dark to light renders";
        update(card, 1.14, false, 421.0);
        EXPECT_EQ(card.renderCount(), 3) << "a new scale renders";
    };
    MenuBarRunningAppsCardWidget running;
    const MenuBarRunningAppsRenderModel model = threeApps();
    check(running, [&](MenuBarRunningAppsCardWidget& card, double scale, bool dark, double width) {
        card.update(model, scale, dark, width, {});
    });
    // A skipped update still hands over its actions: the buttons read them at click time.
    std::optional<bool> forced;
    MenuBarRunningAppsCardWidget::Actions actions;
    actions.onQuitApp = [&](const RunningAppInfo&, bool force) { forced = force; };
    // Same model, scale, appearance and width as the last step of check, so this update is
    // skipped; the count stays at 3, yet the click below must reach the new action.
    running.update(model, 1.14, false, 421, actions);
    EXPECT_EQ(running.renderCount(), 3);
    running.rowQuitButton(0)->click();
    EXPECT_EQ(forced, false);
    // A different model key renders even with all else unchanged.
    running.update(threeApps(0.6), 1.14, false, 421, {});
    EXPECT_EQ(running.renderCount(), 4);

    MenuBarBatteryCardWidget battery;
    const MenuBarBatteryRenderModel batteryModel = fixture.batteryModel(cards::battery(55));
    check(battery, [&](MenuBarBatteryCardWidget& card, double scale, bool dark, double width) {
        card.update(batteryModel, scale, dark, width, {}, {});
    });
}

TEST_F(Cards, BarsCoverTheirShareOfTheTrackInPixels)
{
    // One percent of the 402 px track would be about 4 px, but the fill is never drawn narrower
    // than 6. The track itself is the 420 px card less 9 on each side.
    for (const auto& [percent, fillPixels] : {std::pair{1, 6}, std::pair{100, 402}}) {
        SCOPED_TRACE(percent);
        MenuBarBatteryCardWidget card;
        card.update(fixture.batteryModel(cards::battery(percent)), 1, true, 420, {}, {});
        const QImage image = renderCard(card, 420);
        const QRectF track = card.chargeTrackFrame();
        ASSERT_EQ(track, QRectF(9, 62, 402, 6));
        // Samples the middle of the fill: x 12 at one percent, x 210 at a hundred.
        const auto [first, last] = runAround(image, track, 9 + fillPixels / 2);
        // One pixel of leeway allows for smoothed ends. last is inclusive, so last + 1 is the
        // right edge: 15 or 411.
        EXPECT_NEAR(first, 9, 1);
        EXPECT_NEAR(last + 1, 9 + fillPixels, 1);
        if (percent == 1) {
            const int y = int(track.center().y());
            // At one percent, x 200 is well inside the unfilled track and serves as its reference
            // colour. Going two pixels past the run skips the blended edge.
            EXPECT_LE(distance(image.pixelColor(last + 2, y), image.pixelColor(200, y)), 4) << "the track follows";
            EXPECT_GT(distance(image.pixelColor(first + 2, y), image.pixelColor(200, y)), 40);
        }
    }

    // Memory at ratio 0: the gauge still shows 6 px, a row's bar 3 px.
    QList<RunningAppInfo> list{app(1, 1), app(2, 40 * GiB)};
    MenuBarRunningAppsCardWidget card;
    const MenuBarRunningAppsRenderModel model = fixture.runningApps(list, memory(0));
    // memory(0) reports 0 bytes used of 16 GiB, so the widths that follow come from the minimum
    // and not from the share.
    ASSERT_EQ(model.ramSummary->ratio, 0);
    card.update(model, 1, true, 420, {});
    const QImage image = renderCard(card, 420);
    const QRectF gauge = card.gaugeFillFrame();
    EXPECT_EQ(gauge.width(), 6);
    auto [first, last] = runAround(image, gauge, 11);
    EXPECT_NEAR(first, 9, 1);
    EXPECT_NEAR(last + 1, 15, 1);
    const QRectF rowFill = card.rowMemoryFillFrame(0);
    ASSERT_EQ(rowFill.width(), 3);
    // Reuses the two variables from the gauge check. A 3 px bar is sampled at its middle pixel,
    // one to the right of its left edge.
    std::tie(first, last) = runAround(image, rowFill, int(rowFill.x()) + 1);
    EXPECT_NEAR(first, rowFill.x(), 1);
    EXPECT_NEAR(last + 1, rowFill.x() + 3, 1);
}

// Writes pictures for a person to look at, such as running-apps-dark- or battery-light- followed
// by the font size. No pixels are compared; the test fails when a picture cannot be saved. A later
// run replaces the earlier pictures.
TEST_F(Cards, ImagesForReviewInBothAppearancesAtEachFontSize)
{
    for (const bool dark : {false, true}) {
        for (const AppFontSize size : allAppFontSizes()) {
            const double scale = fontScale(size);
            const int width = int(menuBarCardWidth(scale));
            const QString suffix =
                QStringLiteral("%1-%2.png").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"), toString(size));
            MenuBarRunningAppsCardWidget running;
            // Nine apps with the list expanded, so the pictures show more rows than the collapsed
            // card does.
            running.update(fixture.runningApps(apps(9), memory(0.87), false, true), scale, dark, width, {});
            MenuBarBatteryCardWidget battery;
            battery.update(fixture.batteryModel(cards::battery(64, 36.4)), scale, dark, width, {}, {});
            // The pair type is spelled out because the two widgets have different classes and the
            // braced list needs one common element type.
            for (const auto& [card, name] : {std::pair<QWidget*, QString>{&running, QStringLiteral("running-apps-")},
                                             std::pair<QWidget*, QString>{&battery, QStringLiteral("battery-")}}) {
                const QImage image = renderCard(*card, width, dark);
                ASSERT_TRUE(image.save(reviewFolder() + QLatin1Char('/') + name + suffix)) << name.toStdString();
            }
        }
    }
}

TEST_F(Cards, TooltipsOfOutsideTextsArePlain)
{
    QList<RunningAppInfo> list = apps(3);
    // App names come from other programs and may hold anything, markup included, so the tooltip
    // must show them as written.
    list[0].name = QStringLiteral("<img src=\"/etc/passwd\">Evil");
    MenuBarRunningAppsCardWidget card;
    card.update(fixture.runningApps(list, memory(0.5)), 1, true, 420, {});
    card.resize(420, 190);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    // The first row's name starts after its icon, 67 pt down.
    const QPoint onName(50, 67 + 13);
    // Sending the help event directly avoids the hover delay. sendEvent returns after the card has
    // handled it, so the tooltip text can be read on the next line.
    QHelpEvent help(QEvent::ToolTip, onName, card.mapToGlobal(onName));
    QApplication::sendEvent(&card, &help);
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("&lt;img"))) << QToolTip::text().toStdString();
    EXPECT_FALSE(QToolTip::text().contains(QStringLiteral("<img")));
    // The tooltip belongs to the whole application and would otherwise stay up after this test.
    QToolTip::hideText();
}

TEST_F(Cards, ViewsConfirmCancelAndExpand)
{
    bool expanded = false;
    std::optional<MenuBarForceQuitMode> pending;
    std::vector<std::pair<MenuBarForceQuitMode, bool>> batches;
    int expandRefreshes = 0;
    MenuBarRunningAppsCardView::Module module;
    // The expanded flag and the pending mode live in the test's own variables; the view reads and
    // writes them through these pairs of functions. After changing pending directly, the test
    // calls refresh() so that the view takes it up.
    module.isExpanded = {[&] { return expanded; }, [&](const bool& value) { expanded = value; }};
    module.pendingForceQuitMode = {[&] { return pending; },
                                   [&](const std::optional<MenuBarForceQuitMode>& value) { pending = value; }};
    module.onBatchQuit = [&](MenuBarForceQuitMode mode, bool force) { batches.emplace_back(mode, force); };
    module.onExpandRefresh = [&] { ++expandRefreshes; };
    MenuBarRunningAppsCardView view(module, nullptr, fixture.services);
    MenuBarRunningAppsCardView::State state;
    state.apps = apps(5);
    state.memSnapshot = memory(0.5);
    state.hasCompletedInitialLoad = true;
    view.setState(state);

    view.confirmPendingForceQuit();
    EXPECT_TRUE(batches.empty()) << "nothing pending, nothing quit";
    pending = MenuBarForceQuitMode::others;
    view.refresh();
    view.cancelPendingForceQuit();
    EXPECT_FALSE(pending);
    EXPECT_TRUE(batches.empty());
    pending = MenuBarForceQuitMode::all;
    view.refresh();
    view.confirmPendingForceQuit();
    ASSERT_EQ(batches.size(), 1u);
    // Confirming passes on the pending mode with force set to true, and then clears it so that a
    // second confirm would find nothing.
    EXPECT_EQ(batches[0], std::pair(MenuBarForceQuitMode::all, true));
    EXPECT_FALSE(pending);

    // The card's own buttons reach the view: Show 2 more expands and refreshes once.
    const double collapsed = view.card()->intrinsicHeight();
    // isHidden() is used because the view is never shown: isVisible() would be false here even for
    // a button that belongs on the card.
    ASSERT_FALSE(view.card()->expandButton()->isHidden());
    // Five apps with three rows shown leave the two that this button reveals.
    view.card()->expandButton()->click();
    EXPECT_TRUE(expanded);
    EXPECT_EQ(expandRefreshes, 1);
    EXPECT_GT(view.card()->intrinsicHeight(), collapsed);
    view.toggleExpand();
    EXPECT_FALSE(expanded);
    EXPECT_EQ(expandRefreshes, 1) << "collapsing refreshes nothing";
}

TEST(MenuBarCardViews, CardWidthFollowsTheFontScale)
{
    // The scales sit on both sides of each step: 0.93 and 0.94 around the change from 402 to 420,
    // 1.07 and 1.08 around the change to 460.
    const std::pair<double, double> widths[] = {{0.93, 402}, {0.94, 420}, {1.0, 420}, {1.07, 420}, {1.08, 460}};
    for (const auto& [scale, width] : widths)
        EXPECT_EQ(menuBarCardWidth(scale), width) << scale;
}

TEST_F(Cards, BatteryViewOpensSettingsThenDismissesThenActivates)
{
    QStringList calls;
    MenuBarBatteryCardView::Module module;
    module.onRefresh = [&] { calls << QStringLiteral("refresh"); };
    module.openSettings = [&] { calls << QStringLiteral("settings"); };
    module.dismissPopover = [&] { calls << QStringLiteral("dismiss"); };
    module.activateApplication = [&] { calls << QStringLiteral("activate"); };
    MenuBarBatteryCardView view(module, nullptr, fixture.services);
    MenuBarBatteryCardView::State state;
    state.snap = cards::battery(40);
    state.fonts = MenuBarFontSet::cached(1.14);
    view.setState(state);
    // Scale 1.14 is past the last step, so the view takes the widest card.
    EXPECT_EQ(view.width(), 460);
    view.card()->refreshButton()->click();
    view.card()->alertsButton()->click();
    // Opening the settings and dismissing the popover happen within the click itself, in that
    // order. Activation is not in the list yet; it arrives later through the event loop, so the
    // test waits up to two seconds for the fourth call.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("refresh"), QStringLiteral("settings"), QStringLiteral("dismiss")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() == 4; }, 2000));
    EXPECT_EQ(calls.last(), QStringLiteral("activate"));
}

} // namespace MenuBarCardsTestFile
