// The setup guide as a layer of the Studio's root view: built while the
// lifecycle shows it, in front of the palette, moved by a second opener and
// gone once finished or while the window is closed.
#include "shell/window/ShellFixture.h"

#include "shell/onboarding/OnboardingModalView.h"
#include "shell/palette/CommandPaletteModal.h"
#include "shell/window/AppShell.h"

#include <QLineEdit>
#include <QTest>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace OnboardingLayerTestFile {

namespace {

class OnboardingLayer : public ShellFixture {
protected:
    void openGuide(int step)
    {
        lifecycle.setOnboardingInitialStep(step);
        lifecycle.setOnboardingPresentationID(QUuid::createUuid());
        lifecycle.setShowOnboarding(true);
    }
    static qsizetype stackIndex(const AppShell& shell, const QWidget* layer)
    {
        return shell.children().indexOf(const_cast<QWidget*>(layer));
    }
};

} // namespace

TEST_F(OnboardingLayer, LiesInFrontOfThePaletteAndFollowsEachOpener)
{
    AppShell shell(shellContext());
    shell.resize(1120, 700);
    shell.setShowCommandPalette(true);
    ASSERT_TRUE(shell.showCommandPalette());
    EXPECT_EQ(shell.onboarding(), nullptr);

    openGuide(0);
    OnboardingModalView* guide = shell.onboarding();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->step(), 0);
    EXPECT_EQ(guide->geometry(), shell.rect());
    EXPECT_GT(stackIndex(shell, guide), stackIndex(shell, shell.commandPalette()));
    // Ctrl+K changes nothing while the guide shows.
    shell.toggleCommandPalette();
    EXPECT_TRUE(shell.showCommandPalette());

    // Opened again from elsewhere while shown: the same guide moves to the new step.
    openGuide(2);
    EXPECT_EQ(shell.onboarding(), guide);
    EXPECT_EQ(guide->step(), 2);

    guide->finish();
    EXPECT_EQ(shell.onboarding(), nullptr);
    EXPECT_TRUE(lifecycle.hasCompletedOnboarding());
}

TEST_F(OnboardingLayer, KeysMeantForTheGuideNeverReachThePaletteBehindIt)
{
    AppShell shell(shellContext());
    shell.resize(1120, 700);
    shell.show();
    shell.setShowCommandPalette(true);
    // Opened from the settings window while the palette is still open.
    openGuide(2);
    OnboardingModalView* guide = shell.onboarding();
    ASSERT_NE(guide, nullptr);
    QWidget* panel = guide->findChild<QWidget*>(QStringLiteral("onboardingPanel"));
    ASSERT_NE(panel, nullptr);
    panel->setFocus();

    // Return would run the palette's highlighted row, letters would fill its search.
    QTest::keyClick(panel, Qt::Key_Return);
    QTest::keyClicks(panel, QStringLiteral("abc"));
    EXPECT_TRUE(lifecycle.showOnboarding());
    ASSERT_TRUE(shell.showCommandPalette());
    EXPECT_EQ(shell.commandPalette()->searchField()->text(), QString());

    // Once the guide is done the palette is back as it was, taking keys again.
    guide->finish();
    ASSERT_TRUE(shell.showCommandPalette());
    EXPECT_TRUE(shell.commandPalette()->isVisible());
    QTest::keyClicks(shell.commandPalette()->searchField(), QStringLiteral("re"));
    EXPECT_EQ(shell.commandPalette()->searchField()->text(), QStringLiteral("re"));
}

TEST_F(OnboardingLayer, IsBuiltOnlyWhileTheStudioHasContent)
{
    AppShell shell(shellContext());
    navigation->setMainWindowVisible(false);
    lifecycle.setOnboardingInitialStep(1);
    lifecycle.setOnboardingPresentationID(QUuid::createUuid());
    // Showing the guide brings the Studio back, and the guide with it, at its step.
    lifecycle.setShowOnboarding(true);
    ASSERT_TRUE(shell.hasContent());
    ASSERT_NE(shell.onboarding(), nullptr);
    EXPECT_EQ(shell.onboarding()->step(), 1);

    shell.onboarding()->goToStep(2);
    navigation->setMainWindowVisible(false);
    EXPECT_EQ(shell.onboarding(), nullptr);
    flushDeletes();
    navigation->setMainWindowVisible(true);
    ASSERT_NE(shell.onboarding(), nullptr);
    EXPECT_EQ(shell.onboarding()->step(), 1);
}

} // namespace OnboardingLayerTestFile
