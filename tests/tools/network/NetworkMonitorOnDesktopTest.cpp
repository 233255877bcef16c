// The network monitor on a real desktop with trayer's tray: its own icon beside
// Brimora's, switched off and on from the command palette, hidden while idle,
// and the popover that a click on the icon opens and Escape closes.
#include "monitors/BatteryMonitorController.h"
#include <QTemporaryDir>
#include "services/purge/MemoryPurgeCenter.h"
#include "recording/overlay/OtherApplication.h"

#include "app/TrayIcon.h"
#include "navigation/AppLifecyclePreferences.h"
#include "navigation/AppNavigation.h"
#include "navigation/ToolRegistry.h"
#include "platform/LoginItem.h"
#include "screenshot/capture/ScreenshotShortcutController.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "shell/palette/CommandPaletteItems.h"
#include "support/OwnRunningApps.h"
#include "support/ViewServices.h"
#include "support/X11Probe.h"
#include "tools/network/NetworkSpeedMonitorController.h"
#include "tools/network/NetworkSpeedPopoverView.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace NetworkMonitorOnDesktopTestFile {

using namespace desktop;

namespace {

class NetworkMonitorOnDesktop : public ::testing::Test {
protected:
    X11Probe x11;
    ViewServices view;
    AppLifecyclePreferences lifecycle{view.store, LoginItem(view.dir.filePath(QStringLiteral("autostart")))};
    ToolRegistry registry;
    AppNavigation navigation{registry, lifecycle};
    ScreenshotShortcutController shortcuts{view.store};
    std::unique_ptr<TrayIcon> brimoraIcon;
    std::unique_ptr<NetworkSpeedMonitorController> monitor;
    const qint64 pid = QCoreApplication::applicationPid();

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
        view.theme.setFontSize(AppFontSize::medium);
        brimoraIcon = std::make_unique<TrayIcon>(navigation);
        ASSERT_TRUE(waitUntil([&] { return x11.trayIconCount(pid) == 1; }));
        monitor = std::make_unique<NetworkSpeedMonitorController>(
            NetworkSpeedMonitorController::Services{view.store, view.l10n, view.theme, MemoryPurgeCenter::shared()});
        monitor->start();
    }

    void TearDown() override
    {
        if (monitor) {
            monitor->stop();
            monitor->disable();
        }
        monitor.reset();
        brimoraIcon.reset();
    }

    void runPaletteRow(const QString& id)
    {
        OwnRunningApps runningApps(view);
        // A machine without a battery: an empty power-supply folder.
        QTemporaryDir noPowerSupplies;
        BatteryDataProvider batteryProvider(noPowerSupplies.path());
        BatteryMonitorController battery(BatteryMonitorController::Services{view.store, batteryProvider,
                                                                            runningApps.toasts, view.l10n, view.theme,
                                                                            MemoryPurgeCenter::shared()},
                                         std::nullopt, false);
        const CommandPaletteServices services{navigation, view.theme, view.l10n,  lifecycle,           shortcuts,
                                              registry,   *monitor,   runningApps.manager, battery};
        for (const CommandPaletteItem& item : commandPaletteItems(services))
            if (item.id == id)
                return item.run();
        ADD_FAILURE() << "no palette row " << id.toStdString();
    }

    static NetworkSample rates(double upload, double download)
    {
        NetworkSample sample;
        sample.uploadBps = upload;
        sample.downloadBps = download;
        return sample;
    }

    QPoint iconCentre() const { return monitor->statusItem()->geometry().center(); }

    bool popoverShown() const
    {
        NetworkSpeedPopoverView* popover = monitor->popover();
        return popover && popover->isVisible() && x11.isViewable(quint32(popover->winId()));
    }
};

} // namespace

TEST_F(NetworkMonitorOnDesktop, SecondIconInTheTrayThatThePaletteRemovesAndBringsBack)
{
    ASSERT_TRUE(waitUntil([&] { return x11.trayIconCount(pid) == 2; })) << "the monitor's icon beside Brimora's";
    EXPECT_TRUE(monitor->isSamplerRunning());

    runPaletteRow(QStringLiteral("action.toggle-network-speed"));
    EXPECT_FALSE(monitor->isEnabled());
    EXPECT_FALSE(monitor->isSamplerRunning());
    EXPECT_TRUE(waitUntil([&] { return x11.trayIconCount(pid) == 1; }));
    EXPECT_EQ(view.store.stringValue(NetworkMonitorSettings::enabledKey), QStringLiteral("false"));

    runPaletteRow(QStringLiteral("action.toggle-network-speed"));
    EXPECT_TRUE(monitor->isEnabled());
    EXPECT_TRUE(waitUntil([&] { return x11.trayIconCount(pid) == 2; }));
}

TEST_F(NetworkMonitorOnDesktop, IdleSamplesHideTheIconAndTrafficShowsIt)
{
    ASSERT_TRUE(waitUntil([&] { return x11.trayIconCount(pid) == 2; }));
    // Asleep: no timer, so once a pass already on its way has landed only the
    // samples given here count.
    monitor->handleSleep();
    EXPECT_FALSE(monitor->isSamplerRunning());
    monitor->waitForSampler();
    QCoreApplication::processEvents();
    monitor->applySample(rates(600, 0));
    monitor->setHideWhenIdle(true);
    EXPECT_EQ(monitor->idleTicks(), 0);

    monitor->applySample(rates(100, 300));
    monitor->applySample(rates(100, 300));
    EXPECT_TRUE(monitor->statusItem()->isVisible()) << "two idle samples are not yet idle";
    monitor->applySample(rates(100, 300));
    EXPECT_FALSE(monitor->statusItem()->isVisible());
    EXPECT_TRUE(waitUntil([&] { return x11.trayIconCount(pid) == 1; }));

    monitor->applySample(rates(600, 0));
    EXPECT_EQ(monitor->idleTicks(), 0);
    EXPECT_TRUE(waitUntil([&] { return x11.trayIconCount(pid) == 2; }));
    EXPECT_EQ(monitor->statusView()->uploadText(), QStringLiteral("600B/s"));

    monitor->handleWake();
    EXPECT_TRUE(monitor->isSamplerRunning());
}

TEST_F(NetworkMonitorOnDesktop, ClickOnTheIconOpensThePopoverAndEscapeOrAnotherClickClosesIt)
{
    // The icon is placed once the tray has taken it in; until then it sits at the origin.
    ASSERT_TRUE(waitUntil([&] {
        return x11.trayIconCount(pid) == 2 && !monitor->statusItem()->geometry().topLeft().isNull();
    }));
    const QPoint icon = iconCentre();
    xdotool({QStringLiteral("mousemove"), QString::number(icon.x()), QString::number(icon.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return popoverShown(); }));
    EXPECT_TRUE(monitor->isPopoverOpen());
    EXPECT_EQ(monitor->popover()->width(), 324);
    EXPECT_TRUE(waitUntil([&] { return !monitor->uploadHistory().isEmpty() || monitor->interfaceLabel() != QStringLiteral("Wi-Fi"); }))
        << "the first sample with history reaches the popover";

    const quint32 window = quint32(monitor->popover()->winId());
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return !x11.isViewable(window); }));
    EXPECT_TRUE(waitUntil([&] { return !monitor->isPopoverOpen(); }));

    // Open again; a click on the icon now only closes it.
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return popoverShown(); }));
    const quint32 reopened = quint32(monitor->popover()->winId());
    // A press replayed to the icon would reopen it within the same dispatch, so
    // the closed state would never be seen between events.
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return !x11.isViewable(reopened) && !monitor->isPopoverOpen(); }));
}

} // namespace NetworkMonitorOnDesktopTestFile
