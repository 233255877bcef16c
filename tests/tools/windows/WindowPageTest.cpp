// The window manager's page and settings view over a manager with fake key
// grabs and a private settings file: what they show and what they change.
#include "platform/SettingsStore.h"
#include "framework/ToolIDs.h"
#include "platform/Workspace.h"
#include "services/hotkeys/FakeHotKeySystem.h"
#include "services/hotkeys/GlobalHotKeyRegistry.h"
#include "services/hotkeys/ShortcutRecorder.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/windows/RememberedAppRuleRow.h"
#include "tools/windows/RememberedPositionsCard.h"
#include "tools/windows/WindowActionTile.h"
#include "tools/windows/WindowManager.h"
#include "tools/windows/WindowManagerView.h"
#include "tools/windows/WindowPageParts.h"
#include "tools/windows/WindowPageTexts.h"
#include "tools/windows/WindowShortcutSettingsView.h"
#include "tools/windows/WindowSnapPreviewIcon.h"
#include "ui/controls/LineLimitedLabel.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StudioIconButton.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/controls/StudioToggleRow.h"
#include "ui/pages/ElidedLabel.h"
#include "ui/pages/PlainSymbolButton.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace WindowPageTestFile {

namespace {

// With nothing running and nothing in front, the page has no application to name, so its header
// must use the fallback sentence.
class NoApplications final : public Workspace {
public:
    QList<WorkspaceApplication> runningApplications() override { return {}; }
    std::optional<WorkspaceApplication> runningApplication(qint32) override { return std::nullopt; }
    std::optional<qint32> frontmostApplicationPID() override { return std::nullopt; }
    QSet<qint32> desktopComponentPIDs() override { return {}; }
};

// The stored form of Super+Alt: a key typed with Qt's Meta and Alt modifiers is recorded with
// exactly these two bits.
constexpr int superAlt = KeyCombo::controlKey | KeyCombo::optionKey;

// Widgets added to a shown layout are shown and placed by posted events, and
// rows taken out go by deferred deletion: both are sent here, as the event loop would.
void settle()
{
    QCoreApplication::sendPostedEvents();
    // Deferred deletions have to be asked for by type, because outside a running event loop the
    // general calls leave them queued and removed rows would still be there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Members are built in this order and destroyed in reverse, so the settings, registry and
// workspace outlive the managers and views, which are locals of the tests.
class WindowPageTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("b.conf"))};
    // The registry on the next line takes ownership. This plain pointer is kept so that a test can
    // mark combinations as taken, and it's valid as long as the registry lives.
    FakeHotKeySystem* keys = new FakeHotKeySystem;
    GlobalHotKeyRegistry registry{std::unique_ptr<HotKeySystem>(keys)};
    NoApplications workspace;
    ToolTheme theme = ToolTheme::forKey(ToolThemeKey::windowManager);

    // Every manager made here works on the same settings and registry, so dropping one and making
    // another stands in for a restart of the program. The clock stands still and toasts are
    // dropped, so neither can affect a result.
    std::unique_ptr<WindowManager> makeManager()
    {
        WindowManager::Environment env;
        env.clock = [] { return 0.0; };
        env.isTrusted = [] { return true; };
        env.showToast = [](const WindowManager::Toast&) {};
        auto manager = std::make_unique<WindowManager>(settings, registry, workspace, env);
        // Started before it's handed out, so the tests find the stored shortcuts already loaded
        // and registered.
        manager->start();
        return manager;
    }
    // Reads through a new store on the same path, so a check sees what reached the file and not
    // what the fixture's own store has in memory.
    QByteArray stored(const char* key) const { return SettingsStore(settings.filePath()).dataValue(QString::fromLatin1(key)); }
};

} // namespace

TEST(WindowSnapPreviewIconTest, ZonesSitInsideTheThreePointMarginAsTheirTableSays)
{
    struct Case {
        WindowAction action;
        QRectF zone;
    };
    // The margin of 3 on each side leaves an area of 34 by 22. For topRight, half of 34 is 17, so
    // x is 3 + 17 = 20, and the height is 11. For smaller, x is 3 + 9.52 = 12.52 and y is 3 + 5.72
    // = 8.72.
    const Case cases[] = {
        {WindowAction::maximize, {3, 3, 34, 22}},
        {WindowAction::topRight, {20, 3, 17, 11}},
        {WindowAction::bottomHalf, {3, 14, 34, 11}},
        // Centred, but not square in its margins.
        {WindowAction::smaller, {3 + 0.28 * 34, 3 + 0.26 * 22, 0.44 * 34, 0.48 * 22}},
        // Restore keeps 0.15 on the top left and 0.23 on the bottom right.
        {WindowAction::restore, {3 + 0.15 * 34, 3 + 0.15 * 22, 0.62 * 34, 0.62 * 22}},
    };
    for (const Case& c : cases) {
        const QRectF zone = WindowSnapPreviewIcon::zoneInIcon(c.action);
        // The fractions are multiplied as doubles, so the sides are compared with a tiny tolerance
        // instead of for equality.
        EXPECT_NEAR(zone.x(), c.zone.x(), 1e-9) << WindowActions::rawValue(c.action).toStdString();
        EXPECT_NEAR(zone.y(), c.zone.y(), 1e-9) << WindowActions::rawValue(c.action).toStdString();
        EXPECT_NEAR(zone.width(), c.zone.width(), 1e-9) << WindowActions::rawValue(c.action).toStdString();
        EXPECT_NEAR(zone.height(), c.zone.height(), 1e-9) << WindowActions::rawValue(c.action).toStdString();
    }

    // The display moves light the screen on their side, drawn in the accent.
    const QColor accent(200, 30, 30);
    const auto [left, right] = WindowSnapPreviewIcon::displayScreens();
    EXPECT_EQ(left.width(), 18);
    // These are floating-point rectangles, whose right edge is left plus width, so the gap between
    // the screens is exactly 3; with integer rectangles the edge would be one less.
    EXPECT_EQ(right.left() - left.right(), 3);
    for (WindowAction action : {WindowAction::nextDisplay, WindowAction::previousDisplay}) {
        WindowSnapPreviewIcon icon(action, accent);
        // grab draws the widget into a pixmap without it ever being shown. The pixels are then
        // read at the centres of the two screens.
        const QImage image = icon.grab().toImage();
        const QColor atLeft = image.pixelColor(left.center().toPoint());
        const QColor atRight = image.pixelColor(right.center().toPoint());
        const QColor lit = action == WindowAction::nextDisplay ? atRight : atLeft;
        const QColor unlit = action == WindowAction::nextDisplay ? atLeft : atRight;
        EXPECT_GT(lit.red(), 150) << WindowActions::rawValue(action).toStdString();
        // Red minus green, weighted by alpha, measures how much accent is in a pixel. Any grey
        // gives 0 however opaque it is, while the opaque accent gives 255 * (200 - 30) = 43350.
        EXPECT_LT(unlit.alpha() * (unlit.red() - unlit.green()), lit.alpha() * (lit.red() - lit.green()));
    }
}

TEST(WindowPageTextsTest, ConflictsFollowTheActionOrderAndTheHeaderFallsBack)
{
    // With no conflicts there is no text at all, not a sentence with an empty list after it.
    EXPECT_EQ(WindowPageTexts::conflictLine({}), QString());
    // Recorded center first, then topHalf: the line still names Top Half first.
    EXPECT_EQ(WindowPageTexts::conflictLine({WindowAction::center, WindowAction::topHalf}),
              QStringLiteral("Some shortcuts conflict with another app: Top Half, Center"));
    EXPECT_TRUE(WindowPageTexts::shortcutsHeaderLine(std::nullopt)
                    .startsWith(QStringLiteral("Shortcuts act on the app you used before Brimora.")));
    EXPECT_TRUE(WindowPageTexts::shortcutsHeaderLine(QStringLiteral("Text Editor"))
                    .startsWith(QStringLiteral("Shortcuts act on Text Editor.")));
    // The hint uses the names on the keyboard, so this preset reads as Alt + Ctrl, and the hint
    // must repeat it in each of the three places where it names the modifiers.
    EXPECT_EQ(WindowPageTexts::easyMoveHint(EasyMoveModifierPreset::optionCommand).count(QStringLiteral("Alt + Ctrl")),
              3);
}

TEST_F(WindowPageTest, SettingsViewShowsDefaultsStoresAClearedRecorderAndRestoresEveryDefault)
{
    auto manager = makeManager();
    WindowShortcutSettingsView view(*manager, LocalizationCenter::shared());
    // Nothing has been stored yet, so these are the defaults: all five switches start on.
    for (auto which : {WindowShortcutSettingsView::Switch::shortcuts, WindowShortcutSettingsView::Switch::dragSnap,
                       WindowShortcutSettingsView::Switch::autoRestore,
                       WindowShortcutSettingsView::Switch::rememberPrompt,
                       WindowShortcutSettingsView::Switch::easyMove})
        EXPECT_TRUE(view.toggleRow(which)->isOn());
    EXPECT_EQ(view.recorder(WindowAction::leftHalf)->shortcut(), (KeyCombo{123, superAlt}));
    EXPECT_EQ(view.recorder(WindowAction::restore)->shortcut(), (KeyCombo{51, superAlt}));

    // Backspace on a listening recorder clears it: stored as an explicit none.
    ShortcutRecorder* restore = view.recorder(WindowAction::restore);
    // The recorder takes keys as a shortcut only while it's listening. The click is sent to the
    // widget itself, so the view needn't be shown or have the focus.
    restore->startRecording();
    QTest::keyClick(restore, Qt::Key_Backspace);
    EXPECT_EQ(restore->shortcut(), std::nullopt);
    // The null matters: an action absent from changes has its default, so leaving the entry out
    // would bring the combination back at the next start.
    EXPECT_EQ(stored("windows.shortcuts"), QByteArray(R"({"changes":{"restore":null}})"));
    EXPECT_FALSE(manager->hotKeys().registeredActions().contains(WindowAction::restore));

    // A new view over a new manager (a restart) shows it still empty.
    manager.reset();
    // The old manager is already gone at this point. Assigning without the reset would build the
    // new one while the old one still had its keys in the same registry.
    manager = makeManager();
    WindowShortcutSettingsView again(*manager, LocalizationCenter::shared());
    EXPECT_EQ(again.recorder(WindowAction::restore)->shortcut(), std::nullopt);

    QTest::mouseClick(again.restoreButton(), Qt::LeftButton);
    // The explicit none is removed and the default isn't written in its place. The recorder and
    // the registered actions must follow at once, without another restart.
    EXPECT_EQ(stored("windows.shortcuts"), QByteArray(R"({"changes":{}})"));
    EXPECT_EQ(again.recorder(WindowAction::restore)->shortcut(), (KeyCombo{51, superAlt}));
    EXPECT_TRUE(manager->hotKeys().registeredActions().contains(WindowAction::restore));
}

TEST_F(WindowPageTest, AConflictMarksTheTileAndBothLinesAndTheMasterSwitchTakesThemAway)
{
    auto manager = makeManager();
    WindowManagerView page(*manager, LocalizationCenter::shared(), theme);
    WindowShortcutSettingsView view(*manager, LocalizationCenter::shared());
    page.show();
    view.show();
    settle();
    // isHidden looks at the widget's own flag alone. The checks with isVisible further down also
    // need every parent to be shown, which is why both views are shown first.
    EXPECT_TRUE(page.conflictBanner()->isHidden());
    EXPECT_TRUE(view.conflictLine()->isHidden());

    // Another client holds Super+Alt+Y; recording it on Left Half fails to register.
    keys->taken.insert({16, superAlt});
    // The combination is taken before it's recorded, so the very first attempt to register it
    // fails.
    ShortcutRecorder* recorder = page.tile(WindowAction::leftHalf)->recorder();
    recorder->startRecording();
    QTest::keyClick(recorder, Qt::Key_Y, Qt::MetaModifier | Qt::AltModifier);
    // A failed registration doesn't undo the choice: the combination is stored all the same, and
    // the conflict is shown beside it.
    ASSERT_EQ(manager->hotKeys().settings().changes.value(QStringLiteral("leftHalf")), (KeyCombo{16, superAlt}));

    const QString line = QStringLiteral("Some shortcuts conflict with another app: Left Half");
    // Checks the page and the settings view together, since both show the state of one manager.
    // The texts are compared only during a conflict, because a hidden line's text has no meaning.
    const auto shown = [&](bool conflicted) {
        const WindowActionTile* tile = page.tile(WindowAction::leftHalf);
        EXPECT_EQ(tile->isConflicted(), conflicted);
        EXPECT_EQ(tile->accent() == WindowActionTile::conflictColor(), conflicted);
        EXPECT_EQ(tile->warning()->isVisible(), conflicted);
        EXPECT_EQ(page.conflictBanner()->isVisible(), conflicted);
        EXPECT_EQ(view.conflictLine()->isVisible(), conflicted);
        EXPECT_EQ(view.warning(WindowAction::leftHalf)->isVisible(), conflicted);
        // Only the tile in conflict changes; the others keep the theme.
        EXPECT_FALSE(page.tile(WindowAction::rightHalf)->isConflicted());
        EXPECT_EQ(page.tile(WindowAction::rightHalf)->accent(), theme.primary);
        if (conflicted) {
            EXPECT_EQ(page.conflictText()->text(), line);
            EXPECT_EQ(view.conflictText()->text(), line);
        }
    };
    shown(true);
    // The settings view's recorder follows the page's.
    EXPECT_EQ(view.recorder(WindowAction::leftHalf)->shortcut(), (KeyCombo{16, superAlt}));

    // The banner that has just appeared moves what is below it, so the layout is brought up to
    // date before the switch is clicked.
    settle();
    QTest::mouseClick(page.shortcutsSwitch(), Qt::LeftButton);
    EXPECT_FALSE(manager->preferences().shortcutsEnabled());
    EXPECT_FALSE(view.toggleRow(WindowShortcutSettingsView::Switch::shortcuts)->isOn());
    shown(false);
    // Switching off releases the keys but keeps the recorded combination, so the recorder still
    // shows Super+Alt+Y.
    EXPECT_EQ(page.tile(WindowAction::leftHalf)->recorder()->shortcut(), (KeyCombo{16, superAlt}));

    // The other direction: this time the change starts in the settings view, and the page's switch
    // must follow. The combination is still taken, so the conflict comes back too.
    view.toggleRow(WindowShortcutSettingsView::Switch::shortcuts)->setOn(true);
    EXPECT_TRUE(manager->preferences().shortcutsEnabled());
    EXPECT_TRUE(page.shortcutsSwitch()->isChecked());
    shown(true);
}

TEST_F(WindowPageTest, PageShowsSixteenTilesInOrderAndTheEasyMoveChoicesFollowTheManager)
{
    auto manager = makeManager();
    WindowManagerView page(*manager, LocalizationCenter::shared(), theme);
    page.show();
    // Stops the test on a wrong count, because the loop and the position checks below index into
    // this list.
    ASSERT_EQ(page.tiles().size(), 16);
    for (int i = 0; i < 16; ++i) {
        const WindowAction action = WindowActions::allCases()[i];
        EXPECT_EQ(page.tiles()[i]->action(), action);
        EXPECT_EQ(page.tiles()[i]->titleLabel()->text(), WindowActions::title(action));
        EXPECT_EQ(page.tiles()[i]->recorder()->shortcut()->modifiers, superAlt);
        // The button is found by its object name, and findChild gives null when there is none, so
        // the pointer is checked before its symbol is read.
        const auto* play = page.tiles()[i]->findChild<QAbstractButton*>(QStringLiteral("WindowActionTile.apply"));
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play->property("symbol").toString(), QStringLiteral("play.fill"));
    }
    const auto* applyAll = page.findChild<QAbstractButton*>(QStringLiteral("RememberedPositions.applyAll"));
    ASSERT_NE(applyAll, nullptr);
    EXPECT_EQ(applyAll->property("symbol").toString(), QStringLiteral("wand.and.stars"));
    // Two columns: the second tile beside the first, the third below it.
    page.resize(900, 1600);
    // A resize only asks for a new layout; the tile positions are right to read once the posted
    // events have been sent.
    settle();
    EXPECT_EQ(page.tiles()[1]->y(), page.tiles()[0]->y());
    EXPECT_GT(page.tiles()[1]->x(), page.tiles()[0]->x());
    EXPECT_GT(page.tiles()[2]->y(), page.tiles()[0]->y());
    EXPECT_TRUE(page.headerLine()->text().contains(QStringLiteral("the app you used before Brimora")));

    // One click is followed all the way round: from the chip to the manager, from there to the
    // file, and back to the chips and the hint.
    QTest::mouseClick(page.presetChips()->chip(EasyMoveModifierPreset::controlCommand), Qt::LeftButton);
    EXPECT_EQ(manager->preferences().easyMoveModifierPreset(), EasyMoveModifierPreset::controlCommand);
    // The fallback is an empty string, so a preset that was never written fails here instead of
    // passing as a default.
    EXPECT_EQ(SettingsStore(settings.filePath()).stringValue(QStringLiteral("windows.easyMoveModifierPreset"), {}),
              QStringLiteral("controlCommand"));
    EXPECT_TRUE(page.presetChips()->chip(EasyMoveModifierPreset::controlCommand)->isSelected());
    EXPECT_FALSE(page.presetChips()->chip(EasyMoveModifierPreset::controlOption)->isSelected());
    EXPECT_TRUE(page.easyMoveHint()->text().startsWith(QStringLiteral("Hold Super + Ctrl + Left-drag")));

    // Off hides the choices and keeps the preset.
    QTest::mouseClick(page.easyMoveSwitch(), Qt::LeftButton);
    EXPECT_FALSE(manager->preferences().easyMoveResizeEnabled());
    EXPECT_TRUE(page.easyMoveOptions()->isHidden());
    EXPECT_EQ(manager->preferences().easyMoveModifierPreset(), EasyMoveModifierPreset::controlCommand);
}

TEST_F(WindowPageTest, RememberedRowsKeepTheStoreOrderAndTheirButtonsEditTheStoredValue)
{
    settings.setData(QStringLiteral("windows.appMemory.v1"),
                     R"({"rules":[)"
                     R"({"bundleID":"beta","appName":"beta","action":"leftHalf","displayContext":"singleDisplay","updatedAt":3},)"
                     R"({"bundleID":"alpha","appName":"Alpha","action":"topRight","fractionIndex":3,"displayContext":"singleDisplay","updatedAt":1},)"
                     R"({"bundleID":"alpha","appName":"Alpha","action":"maximize","fractionIndex":3,"displayContext":"multiDisplay","updatedAt":2}],)"
                     R"("mutedApps":[{"bundleID":"gamma","appName":"Gamma"},{"bundleID":"delta","appName":"Delta"}]})");
    // Made after the rules are written, so they are in the store when the manager starts.
    auto manager = makeManager();
    RememberedPositionsCard card(*manager, theme);
    card.resize(600, 800);
    card.show();
    settle();
    // Asks the card for its rows each time, as an edit can replace them and pointers kept from
    // before would be dangling. Each row is put together as name/display/action.
    const auto rows = [&] {
        QStringList shown;
        for (RememberedAppRuleRow* row : card.rows())
            shown << row->nameLabel()->text() + QLatin1Char('/') + row->contextLabel()->text() + QLatin1Char('/')
                         + row->actionButton()->labelText();
        return shown;
    };
    // The order is by application name, not by storage or updatedAt. A fractionIndex of 3 is
    // stored with two of the rules: Top Right shows it as (1/3), while Maximize leaves it out.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Alpha/External Display/Maximize"),
                                   QStringLiteral("Alpha/Single Display/Top Right (1/3)"),
                                   QStringLiteral("beta/Single Display/Left Half")}));
    EXPECT_TRUE(card.applyAllButton()->isEnabled());
    EXPECT_TRUE(card.emptyText()->isHidden());
    // No desktop entry has these ids.
    EXPECT_TRUE(card.rows()[0]->showsFallbackIcon());
    // The menu holds only what a rule can keep.
    EXPECT_EQ(card.rows()[0]->actionButton()->menu()->actions().size(), 11);

    QTest::mouseClick(card.rows()[1]->removeButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Alpha/External Display/Maximize"),
                                   QStringLiteral("beta/Single Display/Left Half")}));
    // Beta is a singleDisplay rule as well but was stored without a fractionIndex, so the pattern
    // is aimed at the removed Alpha rule. Its sibling for the other display must stay, hence one
    // alpha left of two.
    EXPECT_FALSE(stored("windows.appMemory.v1").contains(R"("displayContext":"singleDisplay","fractionIndex":3)"));
    EXPECT_EQ(stored("windows.appMemory.v1").count("\"bundleID\":\"alpha\""), 1);

    // Menu choice edits the rule in place.
    card.rows()[1]->actionButton()->menu()->actions()[8]->trigger();
    // The menu has the tiles' order, counted from 0: four halves at 0 to 3, four corners at 4 to
    // 7, then Maximize at 8.
    EXPECT_EQ(manager->rememberedRules()[1].action, WindowAction::maximize);
    settle();

    // A muted chip's cross gives the prompt back; the last one hides the section.
    ASSERT_EQ(card.unmuteButtons().size(), 2);
    EXPECT_TRUE(card.mutedSection()->isVisible());
    QTest::mouseClick(card.unmuteButtons()[0], Qt::LeftButton);
    // The chips aren't in stored order: gamma was written first, but the first cross belongs to
    // delta.
    EXPECT_FALSE(stored("windows.appMemory.v1").contains("delta"));
    EXPECT_TRUE(stored("windows.appMemory.v1").contains("gamma"));
    // Lets the removed chip go, so that the first button below is gamma's and not the one already
    // used.
    settle();
    QTest::mouseClick(card.unmuteButtons()[0], Qt::LeftButton);
    EXPECT_TRUE(card.mutedSection()->isHidden());

    // Two rows are left. The first is removed twice, because the second moves up to index 0 once
    // the card has settled.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(card.rows()[0]->removeButton(), Qt::LeftButton);
        settle();
    }
    EXPECT_TRUE(card.rows().isEmpty());
    EXPECT_FALSE(card.applyAllButton()->isEnabled());
    EXPECT_TRUE(card.emptyText()->isVisible());
    EXPECT_FALSE(card.tip()->isVisible());
    EXPECT_FALSE(manager->dockDoubleClickEnabled());
}

TEST_F(WindowPageTest, ARuleRowTakesItsApplicationsIconFromTheDesktopEntry)
{
    // Kept so that the variable can be put back at the end. The checks that can leave the test
    // early all come before it's changed, so none of them can skip that.
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const QString data = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/applications")));
    QImage png(32, 32, QImage::Format_ARGB32);
    png.fill(Qt::darkGreen);
    ASSERT_TRUE(png.save(data + QStringLiteral("/page-test-app.png")));
    // The entry's file name without .desktop is the id that the rule below carries as bundleID,
    // and applications is the folder under XDG_DATA_HOME where desktop entries are looked up.
    QFile entry(data + QStringLiteral("/applications/page-test-app.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // The icon is given as an absolute path, so finding it doesn't depend on which icon theme is
    // installed.
    entry.write("[Desktop Entry]\nType=Application\nName=Page Test\nExec=/bin/true\nIcon=" + QFile::encodeName(data)
                + "/page-test-app.png\n");
    // Closing writes out the buffered text; before that, a reader could find the entry empty.
    entry.close();
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));

    AppWindowRule rule;
    rule.bundleID = QStringLiteral("page-test-app");
    rule.appName = QStringLiteral("Page Test");
    int restores = 0;
    // Built only after the variable points to the test's folder, since the icon is checked right
    // after construction, before the row is shown.
    RememberedAppRuleRow row(rule, theme, {.onRestore = [&] { ++restores; }});
    EXPECT_FALSE(row.showsFallbackIcon());
    row.show();
    settle();

    // Only a double click restores.
    QTest::mouseClick(row.applicationPart(), Qt::LeftButton);
    EXPECT_EQ(restores, 0);
    // A simulated double click includes ordinary presses and releases as well, so the count also
    // shows that the whole gesture restores once and not several times.
    QTest::mouseDClick(row.applicationPart(), Qt::LeftButton);
    EXPECT_EQ(restores, 1);

    // A null value means the variable wasn't set before, which isn't the same as set but empty, so
    // in that case it's removed.
    if (savedData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedData);
}

} // namespace WindowPageTestFile
