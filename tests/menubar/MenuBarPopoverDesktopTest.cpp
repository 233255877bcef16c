// Brimora's tray icon and its panel on a real desktop with trayer's tray: the
// click that opens the override-redirect popup next to the icon, the ways it
// closes, and the remount it reports once per showing.
#include "app/TrayIcon.h"
#include "navigation/AppLifecyclePreferences.h"
#include "navigation/AppNavigation.h"
#include "navigation/ToolRegistry.h"
#include "menubar/MenuBarPopoverWindow.h"
#include "platform/LoginItem.h"
#include "recording/overlay/OtherApplication.h"
#include "services/theme/ThemeManager.h"
#include "support/ViewServices.h"
#include "support/X11Probe.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace MenuBarPopoverDesktopTestFile {

using namespace desktop;

namespace {

class MenuBarPopoverOnDesktop : public ::testing::Test {
protected:
    X11Probe x11;
    ViewServices view;
    AppLifecyclePreferences lifecycle{view.store, LoginItem(view.dir.filePath(QStringLiteral("autostart")))};
    ToolRegistry registry;
    AppNavigation navigation{registry, lifecycle};
    std::unique_ptr<TrayIcon> tray;
    const qint64 pid = QCoreApplication::applicationPid();

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
        tray = std::make_unique<TrayIcon>(navigation);
        // The icon is placed once the tray has taken it in; until then it sits at the origin.
        ASSERT_TRUE(waitUntil([&] {
            return x11.trayIconEmbedded(pid) && !tray->icon().geometry().topLeft().isNull();
        }));
    }

    void TearDown() override { tray.reset(); }

    void clickAt(const QPoint& p)
    {
        desktop::xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                          QStringLiteral("click"), QStringLiteral("1")});
    }

    QString windowInfo() const
    {
        return run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), hex(quint32(tray->popover()->winId()))});
    }
    bool popupMapped() const
    {
        return tray->popover() && tray->popover()->isVisible()
            && windowInfo().contains(QStringLiteral("Map State: IsViewable"));
    }
    bool popupUnmapped() const
    {
        return !tray->popover()->isVisible() && windowInfo().contains(QStringLiteral("Map State: IsUnMapped"));
    }
};

} // namespace

TEST_F(MenuBarPopoverOnDesktop, ClickOnTheIconMapsThePopupUnderItAndClicksOrDismissCloseIt)
{
    EXPECT_EQ(tray->icon().toolTip(), QStringLiteral("Brimora"));
    const QRect icon = tray->icon().geometry();
    clickAt(icon.center());
    ASSERT_TRUE(waitUntil([&] { return popupMapped(); }));
    const quint32 window = quint32(tray->popover()->winId());

    EXPECT_TRUE(windowInfo().contains(QStringLiteral("Override Redirect State: yes"))) << windowInfo().toStdString();
    const QRect popup = geometryOnRoot(window);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(screen.contains(popup)) << "inside the screen";
    EXPECT_EQ(popup.width(), 448);
    // trayer sits at the top edge: the popup hangs just under the icon, across its centre.
    EXPECT_GE(popup.top(), icon.bottom());
    EXPECT_LE(popup.top(), icon.bottom() + 12);
    EXPECT_LE(popup.left(), icon.center().x());
    EXPECT_GE(popup.right(), std::min(icon.center().x(), screen.right()));
    EXPECT_EQ(MenuBarPopoverWindowStore::shared().window, tray->popover());

    // A click elsewhere closes it.
    clickAt(QPoint(screen.center().x(), screen.bottom() - 40));
    EXPECT_TRUE(waitUntil([&] { return popupUnmapped(); }));

    // So does dismissMenuBarPopover().
    clickAt(icon.center());
    ASSERT_TRUE(waitUntil([&] { return popupMapped(); }));
    dismissMenuBarPopover();
    EXPECT_TRUE(waitUntil([&] { return popupUnmapped(); }));

    // A click on the icon while it is shown closes it and does not reopen it. A
    // press replayed to the icon would reopen it within the same dispatch, so
    // the closed state would never be seen between events.
    clickAt(icon.center());
    ASSERT_TRUE(waitUntil([&] { return popupMapped(); }));
    clickAt(icon.center());
    EXPECT_TRUE(waitUntil([&] { return popupUnmapped(); }));

    // Escape closes it too. However it closed, the next showing maps the same
    // window: making a new one each time would slow every opening.
    clickAt(icon.center());
    ASSERT_TRUE(waitUntil([&] { return popupMapped(); }));
    desktop::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return popupUnmapped(); }));
    clickAt(icon.center());
    ASSERT_TRUE(waitUntil([&] { return popupMapped(); }));
    EXPECT_EQ(quint32(tray->popover()->winId()), window);

    // A quit closes every window and stops at the first that refuses, leaving
    // the rest open: closing the panel is never refused.
    EXPECT_TRUE(tray->popover()->close());
    EXPECT_TRUE(waitUntil([&] { return popupUnmapped(); }));
    clickAt(icon.center());
    ASSERT_TRUE(waitUntil([&] { return popupMapped(); }));
    EXPECT_EQ(quint32(tray->popover()->winId()), window);
}

TEST_F(MenuBarPopoverOnDesktop, RemountIsScheduledOncePerShowing)
{
    MenuBarPopoverWindow popup(view.theme);
    int remounts = 0;
    popup.tracker().onVisibleNeedRemount = [&] { ++remounts; };

    popup.showAt(tray->icon().geometry());
    EXPECT_EQ(remounts, 0) << "never from inside the show itself";
    ASSERT_TRUE(waitUntil([&] { return remounts == 1; }));
    for (int i = 0; i < 5; ++i) {
        popup.repaint();
        QCoreApplication::processEvents();
    }
    // Anything scheduled is run by the turn after the repaints.
    QCoreApplication::processEvents();
    EXPECT_EQ(remounts, 1) << "repaints within one showing";

    popup.hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(remounts, 1);
    popup.showAt(tray->icon().geometry());
    EXPECT_TRUE(waitUntil([&] { return remounts == 2; }));
    popup.hide();
}

} // namespace MenuBarPopoverDesktopTestFile
