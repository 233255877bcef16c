// The running-apps card on a real display: clicks through the X server on its
// buttons, with and without Alt held. The card sits in an override-redirect
// window because openbox takes Alt+click on the windows it manages.
#include "CardFixtures.h"

#include "menubar/MenuBarPillButton.h"
#include "menubar/MenuBarRunningAppsCardWidget.h"
#include "recording/overlay/OtherApplication.h"

#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace MenuBarCardsDesktopTestFile {

using namespace cards;
using namespace desktop;

namespace {

class MenuBarCardsOnDesktop : public ::testing::Test {
protected:
    CardServices fixture;
    QWidget window{nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint};
    MenuBarRunningAppsCardWidget* card = new MenuBarRunningAppsCardWidget(&window);
    std::vector<std::pair<QString, bool>> quits;
    int batchQuits = 0;
    int manages = 0;

    void SetUp() override
    {
        ASSERT_TRUE(qEnvironmentVariableIsSet("DISPLAY")) << "run under scripts/with-display";
        emptyMenuBarRenderCaches();
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(card);
    }
    void TearDown() override
    {
        keyUp();
        emptyMenuBarRenderCaches();
    }

    void show(const MenuBarRunningAppsRenderModel& model)
    {
        MenuBarRunningAppsCardWidget::Actions actions;
        actions.onQuitApp = [this](const RunningAppInfo& app, bool force) { quits.emplace_back(app.name, force); };
        actions.onBatchQuit = [this](MenuBarForceQuitMode, bool) { ++batchQuits; };
        actions.onOpenManage = [this] { ++manages; };
        card->update(model, 1, true, 420, actions);
        window.setGeometry(40, 40, 420, int(card->intrinsicHeight()));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(waitUntil([&] { return serverProbe().isViewable(quint32(window.winId())); }));
    }

    // With Alt, the key stays down until TearDown or keyUp: the card reads the
    // keyboard when the click arrives, which may be after xdotool has finished.
    static void click(QWidget* button, bool withAlt = false)
    {
        const QPoint p = button->mapToGlobal(button->rect().center());
        QStringList arguments;
        if (withAlt)
            arguments << QStringLiteral("keydown") << QStringLiteral("alt");
        arguments << QStringLiteral("mousemove") << QString::number(p.x()) << QString::number(p.y())
                  << QStringLiteral("click") << QStringLiteral("1");
        desktop::xdotool(arguments);
    }
    static void keyUp() { desktop::xdotool({QStringLiteral("keyup"), QStringLiteral("alt")}); }
};

} // namespace

TEST_F(MenuBarCardsOnDesktop, AltAtClickTimeForcesARowsQuit)
{
    const MenuBarRunningAppsRenderModel model = fixture.runningApps(apps(3), memory(0.5));
    ASSERT_FALSE(model.useForceAll);
    show(model);
    MenuBarPillButton* quit = card->rowQuitButton(1);
    ASSERT_TRUE(quit && quit->isVisible());

    click(quit);
    ASSERT_TRUE(waitUntil([&] { return quits.size() == 1; }));
    EXPECT_EQ(quits[0], std::pair(QStringLiteral("App 2"), false));

    click(quit, true);
    ASSERT_TRUE(waitUntil([&] { return quits.size() == 2; }));
    keyUp();
    EXPECT_EQ(quits[1], std::pair(QStringLiteral("App 2"), true));
}

TEST_F(MenuBarCardsOnDesktop, ADisabledQuitAllIgnoresTheClick)
{
    QSet<QString> protectedKeys;
    const QList<RunningAppInfo> list = apps(3);
    for (const RunningAppInfo& app : list)
        protectedKeys << *app.bundleIdentifier;
    const MenuBarRunningAppsRenderModel model =
        fixture.runningApps(list, memory(0.5), false, false, std::nullopt, protectedKeys);
    ASSERT_TRUE(model.quitAllDisabled);
    show(model);
    ASSERT_TRUE(card->quitAllButton()->isVisible());
    EXPECT_FALSE(card->quitAllButton()->isEnabled());

    click(card->quitAllButton());
    // Manage… sits right beside it: once its click has arrived, the first one has too.
    click(card->manageButton());
    ASSERT_TRUE(waitUntil([&] { return manages == 1; }));
    EXPECT_EQ(batchQuits, 0);
}

} // namespace MenuBarCardsDesktopTestFile
