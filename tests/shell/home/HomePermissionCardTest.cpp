// The home page's missing-permission card over a scripted probe: shown for
// what the probe answers, probed when the page shows and when Brimora becomes
// active, hidden while the setup guide it opens is on screen.
#include "shell/home/HomeFixture.h"
#include "shell/settings/ScriptedPermissionProbe.h"

#include "shell/home/DropFeedbackBanner.h"
#include "shell/home/HomePermissionCard.h"
#include "shell/home/HomeView.h"
#include "support/TempHome.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace HomePermissionCardTestFile {

namespace {

class HomePermissions : public ::testing::Test {
protected:
    HomeFixture f;
    std::shared_ptr<ScriptedPermissionProbe> probe = ScriptedPermissionProbe::install();
    std::unique_ptr<HomeView> home;

    void TearDown() override
    {
        home.reset();
        ScriptedPermissionProbe::uninstall();
    }

    // The page shown, once its first refresh has landed.
    HomePermissionCard& showHome()
    {
        home = std::make_unique<HomeView>(*f.navigation, f.registry, f.capture, f.services.theme, f.services.l10n,
                                          f.lifecycle);
        home->resize(1000, 800);
        HomePermissionCard& card = *home->permissionCard();
        QSignalSpy refreshed(&card, &HomePermissionCard::refreshed);
        home->show();
        EXPECT_TRUE(waitUntil([&] { return refreshed.count() > 0; }));
        return card;
    }
};

TEST_F(HomePermissions, CardFollowsScreenThenInputProbe)
{
    struct Case {
        PermissionStatus screen, input;
        bool shown;
    };
    const PermissionStatus granted = PermissionStatus::granted, denied = PermissionStatus::denied;
    for (const Case& c : {Case{granted, granted, false}, Case{denied, granted, true}, Case{granted, denied, true},
                          Case{denied, denied, true}}) {
        SCOPED_TRACE(testing::Message() << "screen " << int(c.screen) << " input " << int(c.input));
        probe->answer(Permission::screenRecording, c.screen);
        probe->answer(Permission::accessibility, c.input);
        const int inputBefore = probe->timesAsked(Permission::accessibility);
        HomePermissionCard& card = showHome();
        EXPECT_EQ(card.missingCorePermissions(), c.shown);
        EXPECT_EQ(card.isVisible(), c.shown);
        // Input control is asked only once screen access is held.
        const int inputProbes = probe->timesAsked(Permission::accessibility) - inputBefore;
        if (c.screen == granted)
            EXPECT_GE(inputProbes, 1);
        else
            EXPECT_EQ(inputProbes, 0);
    }
}

TEST_F(HomePermissions, AnOlderSlowerProbeDoesNotUndoANewerAnswer)
{
    probe->answer(Permission::screenRecording, PermissionStatus::granted);
    probe->answer(Permission::accessibility, PermissionStatus::granted);
    HomePermissionCard& card = showHome();
    ASSERT_FALSE(card.missingCorePermissions());
    // A refresh whose input probe is slow and finds input missing, overtaken by a
    // newer one that finds it held.
    probe->answerNextSlowly(Permission::accessibility, PermissionStatus::denied, 700);
    const int asked = probe->timesAsked(Permission::accessibility);
    card.refreshMissingCorePermissions();
    ASSERT_TRUE(waitUntil([&] { return probe->timesAsked(Permission::accessibility) > asked; }));
    card.refreshMissingCorePermissions();
    ASSERT_TRUE(waitUntil([&] { return probe->slowAnswersGiven() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(holdsFor(300, [&] { return !card.missingCorePermissions() && !card.isVisible(); }));
}

TEST_F(HomePermissions, CardTextsAndItsPlaceOnThePage)
{
    installTwelveTools(f.registry);
    HomePermissionCard& card = showHome();
    ASSERT_TRUE(card.isVisible());
    EXPECT_EQ(card.shownTitle(), QStringLiteral("Enable Screen Recording & Accessibility to unlock all 12 tools"));
    EXPECT_EQ(card.shownSubtitle(),
              QStringLiteral("Everything runs 100% locally on this computer. Follow the quick setup guide anytime."));
    EXPECT_EQ(card.setupGuideButton()->text(), QStringLiteral("Open Setup & Permissions Guide"));
    // Between the drop feedback banner and the first category card.
    f.navigation->routeFiles({f.text()});
    ASSERT_TRUE(waitUntil([&] { return home->feedbackBanner()->isVisible(); }));
    QCoreApplication::processEvents();
    ASSERT_FALSE(home->categoryCards().isEmpty());
    EXPECT_GT(card.y(), home->feedbackBanner()->y());
    EXPECT_LT(card.y(), home->categoryCards().first()->y());
}

TEST_F(HomePermissions, ActivationRefreshesWithoutReopeningThePage)
{
    probe->answer(Permission::accessibility, PermissionStatus::granted);
    HomePermissionCard& card = showHome();
    ASSERT_TRUE(card.isVisible());
    probe->answer(Permission::screenRecording, PermissionStatus::granted);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(waitUntil([&] { return !card.isVisible(); }));
    EXPECT_FALSE(card.missingCorePermissions());
}

TEST_F(HomePermissions, SetupGuideHidesTheCardUntilItEnds)
{
    HomePermissionCard& card = showHome();
    ASSERT_TRUE(card.isVisible());
    const QUuid first = f.lifecycle.onboardingPresentationID();
    QTest::mouseClick(card.setupGuideButton(), Qt::LeftButton);
    EXPECT_EQ(f.lifecycle.onboardingInitialStep(), 1);
    EXPECT_TRUE(f.lifecycle.showOnboarding());
    EXPECT_NE(f.lifecycle.onboardingPresentationID(), first);
    EXPECT_FALSE(card.isVisible());

    // The guide closed with the permissions still missing: the card is back,
    // and opens the guide again under a new presentation.
    f.lifecycle.setShowOnboarding(false);
    EXPECT_TRUE(card.isVisible());
    const QUuid second = f.lifecycle.onboardingPresentationID();
    f.lifecycle.setOnboardingInitialStep(0);
    QTest::mouseClick(card.setupGuideButton(), Qt::LeftButton);
    EXPECT_EQ(f.lifecycle.onboardingInitialStep(), 1);
    EXPECT_NE(f.lifecycle.onboardingPresentationID(), second);
}

} // namespace

} // namespace HomePermissionCardTestFile
