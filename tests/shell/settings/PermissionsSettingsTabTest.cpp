// The Permissions tab over a scripted probe: what each card offers for the
// probed statuses, the bounded poll while the tab shows, the refresh on
// activation and after Grant, and the way back into the setup guide.
#include "shell/settings/GeneralSettingsFixture.h"
#include "shell/settings/ScriptedPermissionProbe.h"

#include "navigation/AppLifecyclePreferences.h"
#include "navigation/AppNavigation.h"
#include "navigation/ToolRegistry.h"
#include "shell/settings/PermissionsSettingsTabCard.h"
#include "shell/settings/PermissionsSettingsTabView.h"
#include "shell/settings/SettingsWindow.h"
#include "support/TempHome.h"
#include "support/ViewServices.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PermissionsSettingsTabTestFile {

namespace {

// The tests swap the real permission checks for a scripted probe and judge the tab by what its
// cards show and by how often, and when, the probe was asked. Answers are scripted before the tab
// is shown, because showing it starts the first probe. Results land later, so waitUntil comes
// before a status is read, and holdsFor proves that nothing more happens. A second fixture puts
// the tab into a real settings window and follows the setup guide button into the lifecycle and
// navigation objects.
const QString grantText = QStringLiteral("Check Again");
const QString openText = QStringLiteral("How to Enable");
const QString relaunchText = QStringLiteral("Relaunch Brimora");

class PermissionsTab : public ::testing::Test {
protected:
    ViewServices services;
    // Built from the store and the folder of services, so services has to stay declared above it.
    AppLifecyclePreferences lifecycle{services.store, LoginItem(services.dir.filePath(QStringLiteral("autostart")))};
    std::shared_ptr<ScriptedPermissionProbe> probe = ScriptedPermissionProbe::install();
    std::unique_ptr<PermissionsSettingsTabView> tab;
    // Brimora is already in front before the tab shows, so showing it is not
    // also an activation (which refreshes once more, as it should).
    QWidget front;

    void SetUp() override
    {
        front.show();
        front.activateWindow();
        // Activation arrives through the event loop. If a test began earlier, the late signal
        // would cause an extra probe and upset the counts.
        ASSERT_TRUE(waitUntil([] { return qGuiApp->applicationState() == Qt::ApplicationActive; }));
    }

    void TearDown() override
    {
        // The tab goes first, so no poll is left running when the scripted probe is taken out.
        tab.reset();
        ScriptedPermissionProbe::uninstall();
    }

    // Leaves the tab hidden, so nothing is probed yet and a test can still script answers. The new
    // tab is built before the assignment destroys the previous one; cards fetched from that one
    // are then gone.
    PermissionsSettingsTabView& makeTab()
    {
        tab = std::make_unique<PermissionsSettingsTabView>(lifecycle, services.theme, services.l10n);
        tab->resize(840, 610);
        return *tab;
    }
    // Shows the tab and waits for its first probe to land.
    PermissionsSettingsTabView& showTab()
    {
        makeTab().show();
        // statuses() holds an entry for every permission only once a probe has landed. The check
        // is EXPECT and not ASSERT because ASSERT returns without a value, which a function
        // returning a reference cannot do.
        EXPECT_TRUE(waitUntil([&] { return tab->statuses().size() == allPermissions().size(); }));
        return *tab;
    }
    // Brimora coming back to the front, as the platform reports it.
    static void activate() { Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive); }
};

TEST_F(PermissionsTab, FreshTabReadsNotGrantedUntilTheFirstProbeLands)
{
    // Everything is granted in the script, so "Not Granted" on the cards below can only be their
    // starting state and not an answer.
    probe->grantAll();
    makeTab();
    ASSERT_EQ(tab->cards().size(), 6);
    QStringList titles;
    for (PermissionsSettingsTabCard* card : tab->cards()) {
        titles << card->shownTitle();
        EXPECT_EQ(card->shownStatus(), QStringLiteral("Not Granted")) << card->shownTitle().toStdString();
        EXPECT_TRUE(card->shownButtons().contains(grantText));
    }
    EXPECT_EQ(titles, (QStringList{"Screen Recording", "Accessibility", "Camera", "Microphone", "Speech Recognition",
                                   "Protected Folders"}));
    EXPECT_EQ(probe->timesAsked(Permission::camera), 0) << "nothing is probed before the tab shows";

    tab->show();
    ASSERT_TRUE(waitUntil([&] { return tab->allPermissionsGranted(); }));
    for (PermissionsSettingsTabCard* card : tab->cards())
        EXPECT_EQ(card->shownStatus(), QStringLiteral("Granted"));
}

TEST_F(PermissionsTab, AnOlderSlowerProbeDoesNotUndoANewerAnswer)
{
    // The first probe finds the microphone missing but answers late; the user has
    // fixed it meanwhile and a newer probe says so first.
    probe->grantAll();
    // Only the next microphone question gets this answer, 700 ms late. Later questions fall back
    // to the granted status set above.
    probe->answerNextSlowly(Permission::microphone, PermissionStatus::denied, 700);
    makeTab().show();
    // The first probe must have taken the slow answer before the refresh starts; otherwise the
    // refresh could pick it up and the order under test would be reversed.
    ASSERT_TRUE(waitUntil([&] { return probe->timesAsked(Permission::microphone) >= 1; }));
    tab->refreshStatuses();
    ASSERT_TRUE(waitUntil([&] { return probe->slowAnswersGiven() == 1; }));
    QCoreApplication::processEvents();
    // Watching for a further 300 ms leaves time for the late result to reach the tab, where it
    // must not replace the newer one.
    EXPECT_TRUE(holdsFor(300, [&] { return tab->status(Permission::microphone) == PermissionStatus::granted; }));
}

TEST_F(PermissionsTab, EachCardOffersWhatItsStatusAllows)
{
    struct Case {
        const char* name;
        std::optional<Permission> missing;
        // Buttons of the screen, accessibility and camera cards.
        QStringList screen, input, camera;
    };
    const QList<Case> cases{
        {"all granted", std::nullopt, {openText}, {openText}, {openText}},
        {"screen missing", Permission::screenRecording, {grantText, openText, relaunchText}, {openText}, {openText}},
        {"input missing", Permission::accessibility, {openText}, {grantText, openText}, {openText}},
        {"camera missing", Permission::camera, {openText}, {openText}, {grantText, openText}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case denied, so that at most one permission is missing in each
        // round.
        probe->grantAll();
        if (c.missing)
            probe->answer(*c.missing, PermissionStatus::denied);
        showTab();
        EXPECT_EQ(tab->card(Permission::screenRecording)->shownButtons(), c.screen);
        EXPECT_EQ(tab->card(Permission::accessibility)->shownButtons(), c.input);
        EXPECT_EQ(tab->card(Permission::camera)->shownButtons(), c.camera);
        for (PermissionsSettingsTabCard* card : tab->cards()) {
            // An empty optional equals no value, so in the "all granted" case this is false for
            // every card.
            const bool missing = c.missing == card->permission();
            EXPECT_EQ(card->shownStatus(), missing ? QStringLiteral("Not Granted") : QStringLiteral("Granted"));
            EXPECT_EQ(card->shownButtons().contains(grantText), missing);
        }
    }
}

// Done when: with one permission missing and no activation, the tab probes
// twelve times about 1.5 s apart and then stops.
TEST_F(PermissionsTab, PollsTwelveTimesAboutOneAndAHalfSecondsApartThenStops)
{
    probe->grantAllBut(Permission::camera);
    makeTab().show();
    // Twelve probes have eleven gaps between them, about 16.5 s at 1.5 s each. Even at the longest
    // gap accepted below, 2.5 s, they take 27.5 s, which fits into the 30 s limit.
    ASSERT_TRUE(waitUntil([&] { return probe->timesAsked(Permission::camera) >= 12; }, 30000));
    // 3.5 s is longer than two intervals, so a thirteenth probe would show up within it.
    EXPECT_TRUE(holdsFor(3500, [&] { return probe->timesAsked(Permission::camera) == 12; }))
        << "asked " << probe->timesAsked(Permission::camera) << " times";
    EXPECT_FALSE(tab->isPolling());

    const QList<qint64> at = probe->askedAt(Permission::camera);
    // Starts at 1 because each time is compared with the one before it. Times of 0, 1500 and 3010
    // give gaps of 1500 and 1510.
    for (qsizetype i = 1; i < at.size(); ++i) {
        const qint64 gap = at[i] - at[i - 1];
        // The range is lopsided: 50 ms of slack for a timer that fires a little early, but a full
        // second for a busy machine that runs it late.
        EXPECT_GE(gap, 1450) << "probe " << i;
        EXPECT_LE(gap, 2500) << "probe " << i;
    }
}

TEST_F(PermissionsTab, AllGrantedEndsThePollAfterTheFirstProbe)
{
    probe->grantAll();
    showTab();
    // Longer than one 1.5 s interval, so a poll that was still alive would have asked a second
    // time.
    EXPECT_TRUE(holdsFor(2500, [&] { return probe->timesAsked(Permission::camera) == 1; }));
    EXPECT_FALSE(tab->isPolling());
}

TEST_F(PermissionsTab, HidingCancelsThePollAndShowingAgainStartsAnother)
{
    probe->grantAllBut(Permission::microphone);
    makeTab().show();
    // The second probe comes from the running poll and not from showing the tab, so the hide below
    // really interrupts a poll.
    ASSERT_TRUE(waitUntil([&] { return probe->timesAsked(Permission::microphone) == 2; }, 5000));
    tab->hide();
    EXPECT_FALSE(tab->isPolling());
    EXPECT_TRUE(holdsFor(2500, [&] { return probe->timesAsked(Permission::microphone) == 2; }));

    // Activation while hidden probes nothing either.
    activate();
    EXPECT_TRUE(holdsFor(300, [&] { return probe->timesAsked(Permission::microphone) == 2; }));

    tab->show();
    EXPECT_TRUE(tab->isPolling());
    // The 1 s limit is shorter than the poll's interval, so only a probe made at once can meet it.
    EXPECT_TRUE(waitUntil([&] { return probe->timesAsked(Permission::microphone) == 3; }, 1000))
        << "a new appearance probes at once";
}

TEST_F(PermissionsTab, ActivationRefreshesAfterThePollHasEnded)
{
    probe->grantAll();
    showTab();
    // With a poll still running, the changed answer could arrive through it and the test would
    // prove nothing about activation.
    ASSERT_FALSE(tab->isPolling());
    probe->answer(Permission::fullDiskAccess, PermissionStatus::denied);
    activate();
    ASSERT_TRUE(waitUntil([&] { return tab->status(Permission::fullDiskAccess) == PermissionStatus::denied; }));
    EXPECT_EQ(tab->card(Permission::fullDiskAccess)->shownButtons(), (QStringList{grantText, openText}));
    EXPECT_FALSE(tab->isPolling()) << "activation refreshes once; it starts no poll";
}

TEST_F(PermissionsTab, GrantAsksAgainAndShowsTheNewStatus)
{
    probe->grantAllBut(Permission::speechRecognition);
    showTab();
    // Installed meanwhile (the model package), as the user would after reading the guidance.
    probe->answer(Permission::speechRecognition, PermissionStatus::granted);
    PermissionsSettingsTabCard* card = tab->card(Permission::speechRecognition);
    // Showing the tab has already asked, so the check below counts from here and not from zero.
    const int before = probe->timesAsked(Permission::speechRecognition);
    tab->hide(); // no poll: only the grant may probe
    card->grantButton()->click();
    // The tab is hidden by now, so the status is read from the card itself and not judged by what
    // is visible.
    ASSERT_TRUE(waitUntil([&] { return card->shownStatus() == QStringLiteral("Granted"); }));
    // One probe by the request, one by the refresh after it.
    EXPECT_GE(probe->timesAsked(Permission::speechRecognition) - before, 2);
    EXPECT_EQ(card->shownButtons(), QStringList{openText});
}

TEST_F(PermissionsTab, ShortWindowScrollsAndNarrowCardsWrapTheirButtons)
{
    // Of the cases tested above, only the screen card with its permission missing offers three
    // buttons, which the wrapping check needs.
    probe->grantAllBut(Permission::screenRecording);
    showTab();
    tab->resize(840, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tab->scrollArea()->verticalScrollBar()->isVisible()) << "everything fits";
    tab->resize(600, 300);
    // Also a sign that the smaller size has been laid out, so the button positions read next are
    // the new ones.
    ASSERT_TRUE(waitUntil([&] { return tab->scrollArea()->verticalScrollBar()->isVisible(); }, 2000));

    // Three buttons do not fit on one row of a narrow card.
    PermissionsSettingsTabCard* card = tab->card(Permission::screenRecording);
    ASSERT_TRUE(waitUntil([&] { return card->relaunchButton()->isVisible(); }, 2000));
    // A larger top lies further down, so the relaunch button must have moved to a row below the
    // grant button.
    EXPECT_GT(card->relaunchButton()->geometry().top(), card->grantButton()->geometry().top());
}

TEST_F(PermissionsTab, SecondaryTextFollowsTheAppearance)
{
    services.theme.setAppearance(AppAppearance::light);
    showTab();
    const QColor light = tab->setupGuideSubtitle()->palette().color(QPalette::WindowText);
    services.theme.setAppearance(AppAppearance::dark);
    // The switch may reach the tab's palette later, so the colour is read only after the tab
    // itself reports the dark scheme.
    ASSERT_TRUE(waitUntil([&] { return StudioControlColors::colorSchemeOf(*tab) == ColorScheme::dark; }, 2000));
    const QColor dark = tab->setupGuideSubtitle()->palette().color(QPalette::WindowText);
    // Lightness runs from 0 to 255, and 128 splits it in the middle: the text has to be dark on
    // the light look and light on the dark one, whatever the exact shades.
    EXPECT_LT(light.lightness(), 128);
    EXPECT_GT(dark.lightness(), 128) << dark.name().toStdString();
}

// The tab inside a real settings window, next to a decoy window that merely
// looks like settings.
class PermissionsTabInWindow : public GeneralSettingsFixture {
protected:
    std::shared_ptr<ScriptedPermissionProbe> probe = ScriptedPermissionProbe::install();
    ToolRegistry registry;
    // Declared after the registry it is built over, so it is destroyed first.
    std::unique_ptr<AppNavigation> navigation;

    void TearDown() override
    {
        // The base fixture takes down its own objects before the scripted probe is removed, in the
        // same order as in the fixture above.
        GeneralSettingsFixture::TearDown();
        ScriptedPermissionProbe::uninstall();
    }
};

TEST_F(PermissionsTabInWindow, SetupGuideClosesItsOwnWindowAndOpensOnboardingAtThePermissionsStep)
{
    // The chooser returns an empty optional, the answer for a cancel, because no folder is chosen
    // in this test.
    GeneralSettingsServices services{*lifecycle, theme, l10n, *engine, [](QWidget*) { return std::optional<QString>(); },
                                     QuickActionInstaller(home.path()), *networkMonitor};
    SettingsWindow window(std::move(services));
    ASSERT_EQ(window.tabs()->count(), 4);
    EXPECT_EQ(window.tabs()->tabText(2), QStringLiteral("Permissions"));
    EXPECT_EQ(window.tabs()->tabText(3), QStringLiteral("About"));
    PermissionsSettingsTabView* tab = window.permissionsTab();
    ASSERT_EQ(window.tabs()->widget(2), tab);

    // The Studio closed, then open behind the settings window.
    for (const bool studioShown : {false, true}) {
        SCOPED_TRACE(studioShown ? "Studio shown" : "Studio closed");
        // The first round leaves the guide showing at step 1. Without this reset, the second
        // round's checks would pass even if the click did nothing.
        lifecycle->setShowOnboarding(false);
        lifecycle->setOnboardingInitialStep(0);
        navigation = std::make_unique<AppNavigation>(registry, *lifecycle);
        int windowOpens = 0;
        // The opener only counts and shows no window. It holds a reference to windowOpens, which
        // lives for one round only.
        navigation->setWindowOpener([&windowOpens] { ++windowOpens; });
        navigation->setMainWindowVisible(studioShown);
        tab->setNavigation(navigation.get());

        QWidget decoy;
        // It carries the title and object name that a search for the settings window might go by,
        // so closing by either would hit the decoy too.
        decoy.setWindowTitle(QStringLiteral("Settings"));
        decoy.setObjectName(QStringLiteral("settings"));
        decoy.show();
        window.show();
        // A page of a tab widget is visible only while it is the current one, and the button must
        // be visible to be clicked.
        window.tabs()->setCurrentIndex(2);
        ASSERT_TRUE(waitUntil([&] { return tab->isVisible(); }));

        // Kept for comparison: the click has to give the guide a new presentation ID and not
        // merely set the step and the flag.
        const QUuid before = lifecycle->onboardingPresentationID();
        QTest::mouseClick(tab->setupGuideButton(), Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(decoy.isVisible()) << "only the window holding the tab closes";
        EXPECT_EQ(lifecycle->onboardingInitialStep(), 1);
        EXPECT_NE(lifecycle->onboardingPresentationID(), before);
        EXPECT_TRUE(lifecycle->showOnboarding());
        EXPECT_TRUE(navigation->isMainWindowVisible());
        EXPECT_GE(windowOpens, 1) << "the Studio is opened or brought forward";
        EXPECT_FALSE(tab->isPolling()) << "a closed window polls no more";
        // The next round destroys this navigation, and windowOpens ends with this round, so the
        // tab has to let go of both before then.
        tab->setNavigation(nullptr);
    }
}

} // namespace

} // namespace PermissionsSettingsTabTestFile
