// The sidebar: its groups, its rows following the selection and the jobs, and
// the footer's switches.
#include "ShellFixture.h"

#include "shell/window/ShellRules.h"
#include "shell/window/SidebarFooterButton.h"
#include "shell/window/SidebarRunningJobsCapsule.h"
#include "shell/window/SidebarToolRow.h"
#include "shell/window/SidebarTopNavButton.h"
#include "shell/window/StudioSidebar.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/pages/MiniSpinner.h"
#include "support/updates/ReleaseServer.h"
#include "support/TempHome.h"

#include "platform/linux/FileManagerReveal.h"

#include <QSignalSpy>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioSidebarTestFile {

namespace {

// Drives one StudioSidebar at a time, built over the fixture's shared navigation, theme, language
// and jobs, and checks both directions: a click must change the shared state, and a change of that
// state must show in the rows and buttons. Job and update results arrive through the event loop,
// so those tests poll with waitUntil before they look at the widgets. This helper flattens the
// rows into tool ids in display order, which the grouping test compares as one list. The last test
// calls ShellRules directly and needs no widget.
QStringList rowIDs(const StudioSidebar& sidebar)
{
    QStringList ids;
    for (const SidebarToolRow* row : sidebar.toolRows())
        ids << row->toolID();
    return ids;
}

using Sidebar = ShellFixture;

// The expected headings hold no Media entry: a group without tools must leave no heading behind.
// Four rows stand under three headings, so the row order also pins the order inside a group.
TEST_F(Sidebar, ToolsAreGroupedScreenMediaFilesWindowsAndEmptyGroupsAreLeftOut)
{
    StudioSidebar sidebar(shellContext());
    EXPECT_EQ(sidebar.sectionHeadings(),
              (QStringList{QStringLiteral("Screen"), QStringLiteral("Files"), QStringLiteral("Windows")}));
    // The window manager is registered before the PDF studio but its group comes last.
    EXPECT_EQ(rowIDs(sidebar), (QStringList{QStringLiteral("video.record-screen"), QStringLiteral("images.convert"),
                                            QStringLiteral("files.pdf-studio"),
                                            QStringLiteral("windows.window-manager")}));
    EXPECT_EQ(sidebar.toolRows().first()->title(), QStringLiteral("Record Screen"));
}

TEST_F(Sidebar, RowsFollowTheSelectionAndAToolRowOpensItsToolWithoutHeldFiles)
{
    StudioSidebar sidebar(shellContext());
    const QString pdf = QStringLiteral("files.pdf-studio");
    // Gives the tool a held file and a preferred subtab, then leaves for Home, so that the click
    // below has both something to discard and a real change of selection to make.
    navigation->openTool(pdf, {QUrl::fromLocalFile(picture(QStringLiteral("scan.png")))}, QStringLiteral("merge"));
    navigation->setSelection(SidebarSelection::home());
    EXPECT_TRUE(sidebar.homeButton()->isSelected());

    // Index 2 follows from the display order: Record Screen is 0, images.convert 1, the PDF studio
    // 2. The assert on the id stops the test if that order changes, before a wrong row is clicked.
    SidebarToolRow* row = sidebar.toolRows().at(2);
    ASSERT_EQ(row->toolID(), pdf);
    row->click();
    EXPECT_EQ(navigation->selection(), SidebarSelection::tool(pdf));
    // A click on the row must drop all three entries openTool can leave for a tool: its files, its
    // subtab and the files' revision.
    EXPECT_FALSE(navigation->initialFilesByTool().contains(pdf));
    EXPECT_FALSE(navigation->preferredSubtabByTool().contains(pdf));
    EXPECT_FALSE(navigation->initialFilesRevisionByTool().contains(pdf));
    // Selection has to reach the row, its badge and its title colour together, since text and icon
    // are drawn on the accent colour.
    EXPECT_TRUE(row->isSelected());
    EXPECT_TRUE(row->iconBadge()->onAccentSelection());
    EXPECT_EQ(row->titleColor(), theme.accentForegroundColor());
    EXPECT_FALSE(sidebar.homeButton()->isSelected());

    sidebar.historyButton()->click();
    EXPECT_EQ(navigation->selection(), SidebarSelection::history());
    EXPECT_FALSE(row->isSelected());
}

TEST_F(Sidebar, HistoryCountsEveryJobAndRunningJobsShowSpinnerAndCapsule)
{
    StudioSidebar sidebar(shellContext());
    // The sidebar is shown and its events are processed before anything is measured, because
    // positions are only meaningful once the layout has run.
    sidebar.show();
    SidebarTopNavButton* history = sidebar.historyButton();
    EXPECT_EQ(history->badgeCount(), 0);
    EXPECT_TRUE(history->trailingSize().isEmpty());
    EXPECT_TRUE(sidebar.runningJobsCapsule()->isHidden());
    EXPECT_FALSE(sidebar.appearanceButton()->label().text.isEmpty());
    QCoreApplication::processEvents();
    const QRect historyAtRest = history->geometry();
    // Mapped into the sidebar's coordinates, as the button's own x is relative to its direct
    // parent.
    const int footerLeftAtRest = sidebar.appearanceButton()->mapTo(&sidebar, QPoint()).x();

    // One finished and one running job tell the two counters apart: the History badge counts both
    // and shows 2, the capsule counts only the running one and shows 1.
    completedJob(QStringLiteral("Done"), QStringLiteral("images.convert"), {});
    runningJob(QStringLiteral("Busy"), QStringLiteral("images.convert"));
    ASSERT_TRUE(waitUntil([&] { return history->isRunning(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(history->badgeCount(), 2);
    EXPECT_EQ(history->leadingItem(), history->spinner());
    EXPECT_FALSE(sidebar.runningJobsCapsule()->isHidden());
    EXPECT_EQ(sidebar.runningJobsCapsule()->count(), 1);
    // Nothing jumps: the History row keeps its height with the spinner, the
    // appearance button its name beside the capsule.
    EXPECT_EQ(history->geometry().height(), historyAtRest.height());
    EXPECT_EQ(history->geometry().top(), historyAtRest.top());
    EXPECT_FALSE(sidebar.appearanceButton()->label().text.isEmpty());
    EXPECT_FALSE(sidebar.appearanceButton()->label().symbol.isEmpty());
    // The capsule takes its room at the left, so the appearance button moves right; the next check
    // makes sure the settings button's right edge still lies within the sidebar.
    EXPECT_GT(sidebar.appearanceButton()->mapTo(&sidebar, QPoint()).x(), footerLeftAtRest);
    EXPECT_LE(sidebar.settingsButton()->mapTo(&sidebar, QPoint()).x() + sidebar.settingsButton()->width(),
              sidebar.width());

    // Selected, the spinner and the count take the colour of text on the accent.
    navigation->setSelection(SidebarSelection::home());
    // Home was selected just before, so ending up on History can only come from the capsule's
    // click.
    sidebar.runningJobsCapsule()->click();
    EXPECT_EQ(navigation->selection(), SidebarSelection::history());
    EXPECT_EQ(history->spinnerTint(), theme.accentForegroundColor());
    EXPECT_EQ(history->spinner()->palette().color(QPalette::WindowText), theme.accentForegroundColor());
    EXPECT_EQ(history->countColor(), theme.accentForegroundColor());

    // Opening the newest gate lets the held job finish, after which the row must return to its
    // icon and the capsule must hide again.
    gates.back().open();
    ASSERT_TRUE(waitUntil([&] { return !history->isRunning(); }));
    EXPECT_EQ(history->leadingItem(), history->iconBadge());
    EXPECT_TRUE(sidebar.runningJobsCapsule()->isHidden());
    EXPECT_FALSE(sidebar.appearanceButton()->label().text.isEmpty());
}

TEST_F(Sidebar, TheLanguageSwitchNeverChoosesTheSystemLanguage)
{
    StudioSidebar sidebar(shellContext());
    // The starting point matters: the setting is "system" but resolves to English, so the first
    // click has to go to Vietnamese. The second goes to an explicit English, not back to "system".
    ASSERT_EQ(l10n.language(), AppLanguage::system);
    ASSERT_EQ(l10n.effectiveLanguage(), AppLanguage::english);
    EXPECT_EQ(sidebar.languageButton()->label().text, QStringLiteral("EN"));

    sidebar.languageButton()->click();
    EXPECT_EQ(l10n.language(), AppLanguage::vietnamese);
    EXPECT_EQ(sidebar.languageButton()->label().text, QStringLiteral("VI"));
    EXPECT_EQ(sidebar.homeButton()->title(), l10n.localized(QStringLiteral("Home")));
    // Without this check a missing translation would pass unseen, because the comparison above
    // would then match "Home" with "Home".
    EXPECT_NE(sidebar.homeButton()->title(), QStringLiteral("Home"));

    sidebar.languageButton()->click();
    EXPECT_EQ(l10n.language(), AppLanguage::english);
    EXPECT_EQ(sidebar.homeButton()->title(), QStringLiteral("Home"));
}

TEST_F(Sidebar, FooterButtonsCycleTheAppearanceAndOpenSettings)
{
    auto context = shellContext();
    StudioSidebar sidebar(context);
    int settingsRequests = 0;
    QObject::connect(&sidebar, &StudioSidebar::settingsRequested, [&] { ++settingsRequests; });
    // Starting from dark, three clicks give light, system and dark again, so the loop covers the
    // whole cycle including its wrap to the start.
    theme.setAppearance(AppAppearance::dark);
    const struct {
        AppAppearance after;
        const char* symbol;
        const char* name;
    } steps[] = {{AppAppearance::light, "sun.max.fill", "Light"},
                 {AppAppearance::system, "circle.lefthalf.filled", "Auto"},
                 {AppAppearance::dark, "moon.stars.fill", "Dark"}};
    for (const auto& step : steps) {
        sidebar.appearanceButton()->click();
        EXPECT_EQ(theme.appearance(), step.after);
        EXPECT_EQ(sidebar.appearanceButton()->label().symbol, QLatin1String(step.symbol));
        EXPECT_EQ(sidebar.appearanceButton()->label().text, QLatin1String(step.name));
    }
    sidebar.settingsButton()->click();
    EXPECT_EQ(settingsRequests, 1);
}

TEST_F(Sidebar, TheSettingsButtonIsMarkedOnlyWhileAnUpdateIsAvailable)
{
    TempHome home;
    ReleaseServer release;
    ASSERT_TRUE(release.ready());
    // No connection is registered under this name, so QDBusConnection is a disconnected one and
    // the test stays off the desktop's bus. The fallback does nothing with the URL it gets.
    FileManagerReveal reveal(QDBusConnection(QStringLiteral("brimora-no-bus")), [](const QUrl&) {});
    UpdateChecker checker(release.configuration(home.path(), home.runtimeDir()), store, l10n, &reveal);
    auto context = shellContext();
    // The checker is put into the context before the sidebar is built from it.
    context.updateChecker = &checker;
    StudioSidebar sidebar(context);
    // Runs one whole check and reports whether it finished in time. The spy exists before the
    // check starts, so even a signal sent at once is counted.
    const auto check = [&] {
        // A spy, not a connection to a local flag: that would outlive the flag.
        QSignalSpy finished(&checker, &UpdateChecker::checkFinished);
        checker.checkForUpdates(true);
        return waitUntil([&] { return !finished.isEmpty(); }, 20000);
    };
    struct Step {
        const char* name;
        std::function<void()> publish;
        bool marked;
    };
    // The expected mark flips at every step, true, false, true, false, so a button that merely
    // kept its last state would fail. The third step also shows that a failed check does not block
    // a later good one.
    for (const Step& step : {
             Step{"newer release", [&] { release.publish(release.manifest(QStringLiteral("1.4.3"), QStringLiteral("121"))); }, true},
             Step{"failed check", [&] { release.server->setAnswer(ReleaseServer::manifestPath, {503, "busy"}); }, false},
             Step{"newer again", [&] { release.publish(release.manifest(QStringLiteral("1.4.3"), QStringLiteral("121"))); }, true},
             Step{"up to date", [&] { release.publish(release.manifest(QStringLiteral("1.4.2"), QStringLiteral("120"))); }, false},
         }) {
        SCOPED_TRACE(step.name);
        step.publish();
        ASSERT_TRUE(check());
        EXPECT_EQ(sidebar.settingsButton()->label().marked, step.marked);
        EXPECT_EQ(sidebar.settingsButton()->toolTip(),
                  step.marked ? QStringLiteral("Settings — Update Available") : QStringLiteral("Settings"));
        EXPECT_EQ(sidebar.settingsButton()->accessibleName(), sidebar.settingsButton()->toolTip());
    }
    // While a check runs the mark is gone too.
    release.publish(release.manifest(QStringLiteral("1.4.3"), QStringLiteral("121")));
    ASSERT_TRUE(check());
    ASSERT_TRUE(sidebar.settingsButton()->label().marked);
    // The mark is read straight after the call, with no events processed in between, so it must go
    // as soon as the check starts and not when its answer arrives.
    checker.checkForUpdates(true);
    EXPECT_FALSE(sidebar.settingsButton()->label().marked);
    // Lets the check end before the checker and its server go out of scope.
    ASSERT_TRUE(waitUntil([&] { return checker.status().kind != UpdateStatus::Kind::checking; }, 20000));
}

TEST(ShellRules, SidebarWidthsAndPageIdentities)
{
    EXPECT_EQ(ShellRules::sidebarWidth(AppFontSize::small), 248);
    EXPECT_EQ(ShellRules::sidebarWidth(AppFontSize::medium), 258);
    EXPECT_EQ(ShellRules::sidebarWidth(AppFontSize::large), 281);
    // The identity is the tool id, a dash and the revision in upper case without braces. QUuid
    // writes lower case with braces by default, so both have to be changed. No revision gives "0"
    // in its place.
    const QUuid revision = QUuid::fromString(QStringLiteral("{5a0f3c1e-2b4d-4e6f-8a9b-0c1d2e3f4a5b}"));
    EXPECT_EQ(ShellRules::toolPageIdentity(QStringLiteral("files.pdf-studio"), revision),
              QStringLiteral("files.pdf-studio-5A0F3C1E-2B4D-4E6F-8A9B-0C1D2E3F4A5B"));
    EXPECT_EQ(ShellRules::toolPageIdentity(QStringLiteral("files.pdf-studio"), std::nullopt),
              QStringLiteral("files.pdf-studio-0"));
}

} // namespace

} // namespace StudioSidebarTestFile
