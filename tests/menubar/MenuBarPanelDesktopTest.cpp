// The tray panel under Brimora's tray icon on a real desktop, over the test's
// own running-apps service and battery tree with fixture windows running: its
// width per font size, what it lists, what hiding it leaves behind, the
// refreshes a showing asks for, and Alt turning its quit buttons into force quits.
#include "PanelFixtures.h"

#include "app/TrayIcon.h"
#include "navigation/AppLifecyclePreferences.h"
#include "navigation/AppNavigation.h"
#include "navigation/ToolRegistry.h"
#include "menubar/FixtureProcess.h"
#include "menubar/MenuBarPillButton.h"
#include "menubar/MenuBarPopoverWindow.h"
#include "menubar/MenuBarRunningAppsCardWidget.h"
#include "platform/LoginItem.h"
#include "recording/overlay/OtherApplication.h"
#include "support/X11Probe.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace MenuBarPanelDesktopTestFile {

using namespace desktop;
using namespace panel;

namespace {

// Gives each test its own navigation, fixture world and tray icon, and drives them with real X
// input. A test starts its fixture windows, calls startTray, then open, and reads the panel
// through the accessors below. Results are polled for, since clicks and window changes reach the
// application through the X server.
class MenuBarPanelOnDesktop : public ::testing::Test {
protected:
    X11Probe x11;
    ViewServices navigationView;
    // The members are declared in the order they need each other: this one uses the store and
    // folder above it, and navigation refers to the registry and to this.
    AppLifecyclePreferences lifecycle{navigationView.store,
                                      LoginItem(navigationView.dir.filePath(QStringLiteral("autostart")))};
    ToolRegistry registry;
    AppNavigation navigation{registry, lifecycle};
    // Declared before the tray, so that it is destroyed after it even without the resets in
    // TearDown.
    std::unique_ptr<PanelWorld> world;
    std::unique_ptr<TrayIcon> tray;
    const qint64 pid = QCoreApplication::applicationPid();

    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so a body can rely on a
        // display and a tray.
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    }
    void TearDown() override
    {
        // The X server keeps a key down after the test that pressed it. A failed assertion can
        // leave the Alt test early, and the next test would then start with Alt held.
        desktop::xdotool({QStringLiteral("keyup"), QStringLiteral("alt")});
        // The tray goes first because its services callback reads the world.
        tray.reset();
        world.reset();
    }

    void startTray(bool withBattery)
    {
        world = std::make_unique<PanelWorld>(withBattery);
        tray = std::make_unique<TrayIcon>(navigation);
        // The callback captures the fixture and looks up the world when it is called, so the world
        // must outlive the tray's use of it.
        tray->panelServices = [this] { return MenuBarPanel::Services{world->sections(), navigation}; };
        // The icon is placed once the tray has taken it in; until then it sits at the origin.
        ASSERT_TRUE(waitUntil([&] {
            return x11.trayIconEmbedded(pid) && !tray->icon().geometry().topLeft().isNull();
        }));
    }

    static void clickAt(const QPoint& p)
    {
        desktop::xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                          QStringLiteral("click"), QStringLiteral("1")});
    }
    // Uses the widget's current place, so it needs a settled layout; clickDrawn waits for one.
    static void click(QWidget* widget) { clickAt(widget->mapToGlobal(widget->rect().center())); }
    // A button where the next paint draws it: the layouts still posted (the
    // card lays its buttons out on a request of its own, the panel's sections
    // move as others change) run first, and the panel's window must have
    // taken its new height.
    bool clickDrawn(QWidget* button)
    {
        // One layout can post a request for another, so each poll runs a few rounds. The button's
        // centre is then checked against the window rectangle the X server reports, since a click
        // beyond it would land on whatever lies there.
        const bool placed = waitUntil([&] {
            for (int round = 0; round < 4; ++round)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return button->isVisible()
                && geometryOnRoot(quint32(tray->popover()->winId())).contains(button->mapToGlobal(button->rect().center()));
        });
        // Nothing is clicked if the wait ran out; the false result lets the caller's assertion
        // stop the test.
        if (placed)
            click(button);
        return placed;
    }
    QString windowInfo() const
    {
        // Asks the X server, whose view of the window can lag behind Qt's isVisible().
        return run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), hex(quint32(tray->popover()->winId()))});
    }
    MenuBarPanel* panel() const { return tray->panel(); }
    bool open()
    {
        // Clicks the real icon, so the whole way from tray to panel is exercised. The wait covers
        // three stages: content mounted, popover visible to Qt, window viewable on the server. The
        // panel pointer is tested first, as it may still be null.
        clickAt(tray->icon().geometry().center());
        return waitUntil([&] {
            return panel() && panel()->isPopoverContentMounted() && tray->popover()->isVisible()
                && windowInfo().contains(QStringLiteral("Map State: IsViewable"));
        });
    }
    // Needs a panel that was opened before, since the pointer isn't checked here. It waits for the
    // content to be unmounted as well as the window, so what a hide clears can be checked right
    // after.
    bool closeByClickingOutside()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        clickAt(QPoint(screen.center().x(), screen.bottom() - 40));
        return waitUntil([&] {
            return !panel()->isPopoverContentMounted() && windowInfo().contains(QStringLiteral("Map State: IsUnMapped"));
        });
    }
    MenuBarRunningAppsModule* appsModule() const
    {
        // Null while the panel has no body. card() and listedNames() pass that on as null and as
        // an empty list, so they can be polled at any time once the panel exists.
        return panel()->body() ? panel()->body()->middleSections()->runningAppsModule() : nullptr;
    }
    MenuBarRunningAppsCardWidget* card() const
    {
        return appsModule() ? appsModule()->cardView()->card() : nullptr;
    }
    QStringList listedNames() const
    {
        QStringList names;
        if (card() && card()->model())
            for (const auto& row : card()->model()->visibleRows)
                names << row.name;
        return names;
    }
    static std::unique_ptr<FixtureWindow> fixture(const char* letter, const QStringList& extra = {})
    {
        // The desktop entry is written before the process starts, so it is there when the window
        // appears. Its StartupWMClass equals the --class argument below: letter A gives FixtureA
        // in both, which ties the window to the name "Fixture A".
        writeFile(applicationsFolder() + QStringLiteral("/fixture-%1.desktop").arg(QString::fromLatin1(letter).toLower()),
                  "[Desktop Entry]\nType=Application\nName=Fixture " + QByteArray(letter)
                      + "\nExec=brimora_fixture_window\nStartupWMClass=Fixture" + QByteArray(letter) + "\n");
        return std::make_unique<FixtureWindow>(
            QStringList{QStringLiteral("--class"), QStringLiteral("Fixture") + QLatin1String(letter)} + extra);
    }
    static bool appears(qint32 fixturePid)
    {
        // Waits until the workspace knows the process as a regular application, so the tray starts
        // with the fixtures already in place.
        return waitUntil([&] {
            const auto app = Workspace::shared().runningApplication(fixturePid);
            return app && app->activationPolicyRaw == WorkspaceApplication::regular;
        });
    }
};

} // namespace

TEST_F(MenuBarPanelOnDesktop, PanelWidthContentAndNothingLeftOnceHidden)
{
    auto a = fixture("A"), b = fixture("B");
    ASSERT_TRUE(appears(a->pid()));
    ASSERT_TRUE(appears(b->pid()));
    startTray(false);

    for (const auto& [size, width] : {std::pair(AppFontSize::small, 430), std::pair(AppFontSize::medium, 448),
                                      std::pair(AppFontSize::large, 488)}) {
        SCOPED_TRACE(width);
        // Changed while the panel is hidden, so every round also shows that a new showing takes up
        // the new size.
        world->view.theme.setFontSize(size);
        ASSERT_TRUE(open());
        // Override redirect keeps the window manager from placing or decorating the window, so the
        // rectangle read next is the panel's own choice.
        EXPECT_TRUE(windowInfo().contains(QStringLiteral("Override Redirect State: yes")));
        const QRect placed = geometryOnRoot(quint32(tray->popover()->winId()));
        EXPECT_EQ(placed.width(), width);
        EXPECT_GT(placed.height(), 100) << "placed by the body's height, not the 1-point placeholder's";
        EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(placed));

        MenuBarPanelBody* body = panel()->body();
        EXPECT_EQ(body->header()->title()->text(), QStringLiteral("Brimora Studio"));
        // Without a battery the strip would only repeat the running-apps card's RAM line.
        EXPECT_FALSE(body->middleSections()->summaryStrip()->isVisible());
        EXPECT_FALSE(body->middleSections()->segmentedControl()) << "no battery, no switch";
        // The list fills after the panel is shown, hence the wait; on failure the names seen so
        // far are printed.
        EXPECT_TRUE(waitUntil([&] {
            const QStringList names = listedNames();
            return names.contains(QStringLiteral("Fixture A")) && names.contains(QStringLiteral("Fixture B"));
        })) << listedNames().join(", ").toStdString();
        // Both caches must hold something now, or finding them empty after the hide would prove
        // nothing.
        EXPECT_GT(runningAppsRenderCache().size(), 0);
        EXPECT_GT(RunningAppsManager::cachedIconCount(), 0);
        // The window follows the body as the list fills in.
        EXPECT_TRUE(waitUntil([&] {
            return geometryOnRoot(quint32(tray->popover()->winId())).height() == body->sizeHint().height();
        }));

        ASSERT_TRUE(closeByClickingOutside());
        // findChildren searches the whole tree, so equality with this one entry rules out
        // leftovers at every depth. The panel itself stays for the next showing.
        EXPECT_EQ(tray->popover()->findChildren<QWidget*>(), QList<QWidget*>{panel()}) << "no module widget is left";
        EXPECT_EQ(runningAppsRenderCache().size(), 0);
        EXPECT_EQ(RunningAppsManager::cachedIconCount(), 0);
    }
}

TEST_F(MenuBarPanelOnDesktop, EachShowingRefreshesAndAHideClearsTheThrottles)
{
    startTray(true);
    RunningAppsManager& manager = world->apps.manager;
    BatteryMonitorController& battery = *world->battery.monitor;
    ASSERT_TRUE(battery.hasBattery());
    // Connected before the first opening, so the refresh that opening starts is counted too.
    QSignalSpy refreshes(&manager, &RunningAppsManager::refreshStarted);

    ASSERT_TRUE(open());
    ASSERT_TRUE(waitUntil([&] { return manager.hasCompletedInitialLoad() && !manager.isRefreshing(); }));
    // Lets requests still in the queue run before counting; a surplus refresh would otherwise be
    // missed.
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes.count(), 1) << "the show, the remount and the anchor ask; one refresh runs";
    // The fixture's clock stands still unless a test moves it, so equal times mean the read
    // happened in this showing.
    EXPECT_EQ(battery.lastRefreshAt(), world->battery.clock) << "the battery is read on show";
    ASSERT_TRUE(battery.snapshot());
    EXPECT_EQ(battery.snapshot()->currentPercent, 64);

    // 0.3 s after the refresh started: within one showing the throttle holds.
    world->appsClock += 0.3;
    manager.refresh(false);
    EXPECT_EQ(refreshes.count(), 1);

    ASSERT_TRUE(closeByClickingOutside());
    // Zero stands for no refresh yet. The test's clock has moved only 0.3 s since the first one,
    // so the second refresh below is owed to this reset and not to time passing.
    EXPECT_EQ(manager.lastRefreshStartedAt(), 0);
    EXPECT_EQ(battery.lastRefreshAt(), 0);
    ASSERT_TRUE(open());
    // The refreshes are queued as the window goes to the screen, so they may
    // run after its map is seen.
    EXPECT_TRUE(waitUntil([&] { return refreshes.count() >= 2; })) << "the hide let the next showing through";
    // The wait above ends at two; this gives a third refresh the chance to show itself before the
    // exact count.
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes.count(), 2);
    EXPECT_EQ(battery.lastRefreshAt(), world->battery.clock);
}

TEST_F(MenuBarPanelOnDesktop, AltTurnsQuitAllIntoAConfirmedForceQuit)
{
    // These windows disregard a polite close request, so their exit at the end can only come from
    // the forced path.
    auto a = fixture("A", {QStringLiteral("--ignore-close")});
    auto b = fixture("B", {QStringLiteral("--ignore-close")});
    ASSERT_TRUE(appears(a->pid()));
    ASSERT_TRUE(appears(b->pid()));
    startTray(false);
    ASSERT_TRUE(open());
    ASSERT_TRUE(waitUntil([&] { return listedNames().contains(QStringLiteral("Fixture B")); }));
    // The state before the key is pressed, so that the new title below is known to come from Alt.
    ASSERT_FALSE(appsModule()->isOptionPressed());
    EXPECT_EQ(card()->model()->quitAllTitle, QStringLiteral("Quit All"));

    // Only pressed here and held through both clicks; the release comes after the windows are
    // gone.
    desktop::xdotool({QStringLiteral("keydown"), QStringLiteral("alt")});
    ASSERT_TRUE(waitUntil([&] { return appsModule()->isOptionPressed(); }));
    EXPECT_EQ(card()->model()->quitAllTitle, QStringLiteral("Force Quit All"));

    ASSERT_TRUE(clickDrawn(card()->quitAllButton()));
    // The first click may only raise the prompt. Both processes are checked to be still running
    // before it is confirmed.
    ASSERT_TRUE(waitUntil([&] { return card()->model()->pendingForceQuitPrompt.has_value(); }));
    EXPECT_EQ(appsModule()->pendingForceQuitMode(), MenuBarForceQuitMode::all);
    EXPECT_TRUE(a->running());
    EXPECT_TRUE(b->running());

    // Fetched once the prompt is pending, and clicked through clickDrawn because the prompt
    // changes the card's layout.
    MenuBarPillButton* confirm = card()->confirmForceQuitButton();
    EXPECT_EQ(confirm->pillTitle(), QStringLiteral("Force Quit"));
    ASSERT_TRUE(clickDrawn(confirm));
    EXPECT_TRUE(a->exits()) << "a window that ignores a close request goes only by force";
    EXPECT_TRUE(b->exits());
    // Released before the panel is reopened, so the last checks see a showing without Alt.
    desktop::xdotool({QStringLiteral("keyup"), QStringLiteral("alt")});

    ASSERT_TRUE(closeByClickingOutside());
    ASSERT_TRUE(open());
    // The checks that follow go through these pointers, and the card is a new one since the hide
    // removed the old widgets.
    ASSERT_TRUE(card() && card()->model());
    EXPECT_FALSE(card()->model()->pendingForceQuitPrompt) << "no confirmation outlives a showing";
    EXPECT_FALSE(appsModule()->pendingForceQuitMode());
}

} // namespace MenuBarPanelDesktopTestFile
