// The Studio's root view in process: which page it shows and when it builds
// one anew, the palette and its shortcut, the sidebar width and the chooser sheet.
#include "ShellFixture.h"

#include "shell/home/HomeView.h"
#include "shell/palette/CommandPaletteModal.h"
#include "shell/window/AppShell.h"
#include "shell/window/SidebarSearchButton.h"
#include "shell/window/StudioSidebar.h"
#include "shell/window/ToolChooserDialog.h"
#include "support/Fixtures.h"
#include "ui/pages/TaskHistoryView.h"

#include <QPointer>
#include <QTest>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace AppShellTestFile {

namespace {

struct PageSeen {
    QList<QUrl> files;
    std::optional<QString> subtab;
};

class Shell : public ShellFixture {
protected:
    const QString toolID = QStringLiteral("video.record-screen");
    QList<PageSeen> pagesMade;

    void SetUp() override
    {
        ShellFixture::SetUp();
        // Each page reads what the navigation holds for it while it is made.
        recordScreen->onMake = [this](QWidget&) {
            const auto subtab = navigation->preferredSubtabByTool().constFind(toolID);
            pagesMade.append({navigation->initialFilesByTool().value(toolID),
                              subtab == navigation->preferredSubtabByTool().constEnd() ? std::nullopt
                                                                                       : std::optional(*subtab)});
        };
    }

    QUrl picture(const QString& name) { return QUrl::fromLocalFile(PagesFixture::picture(name)); }
};

TEST_F(Shell, AToolPageIsKeptWhileItsIdentityHoldsAndBuiltAnewWhenItChanges)
{
    AppShell shell(shellContext());
    // Chosen in the sidebar: no files, no revision.
    navigation->consumeInitialFiles(toolID);
    EXPECT_EQ(shell.detailIdentity(), toolID + QStringLiteral("-0"));
    ASSERT_EQ(pagesMade.size(), 1);
    QPointer<QWidget> first = shell.detailPage();

    // Another tool's files go (a tool-switch purge): this page's identity holds.
    navigation->openTool(QStringLiteral("files.pdf-studio"), {picture(QStringLiteral("a.png"))});
    navigation->consumeInitialFiles(toolID);
    first = shell.detailPage();
    const int built = int(pagesMade.size());
    navigation->purgeCachedFiles(PurgeLevel::soft(toolID));
    EXPECT_EQ(shell.detailPage(), first);
    EXPECT_EQ(pagesMade.size(), built);

    // New files with a sub-tab for the shown tool: a fresh page that gets them.
    const QUrl dropped = picture(QStringLiteral("b.png"));
    navigation->openTool(toolID, {dropped}, QStringLiteral("area"));
    const QUuid revision = navigation->initialFilesRevisionByTool().value(toolID);
    EXPECT_EQ(shell.detailIdentity(), toolID + QLatin1Char('-') + revision.toString(QUuid::WithoutBraces).toUpper());
    ASSERT_EQ(pagesMade.size(), built + 1);
    EXPECT_EQ(pagesMade.last().files, QList{dropped});
    EXPECT_EQ(pagesMade.last().subtab, QStringLiteral("area"));
    flushDeletes();
    EXPECT_TRUE(first.isNull());

    // Home releases the page; coming back builds another.
    navigation->setSelection(SidebarSelection::home());
    EXPECT_NE(qobject_cast<HomeView*>(shell.detailPage()), nullptr);
    navigation->setSelection(SidebarSelection::tool(toolID));
    EXPECT_EQ(pagesMade.size(), built + 2);
}

TEST_F(Shell, APageThatTakesItsFilesWhileBeingMadeIsNotMadeAgain)
{
    recordScreen->onMake = [this](QWidget&) {
        pagesMade.append({navigation->initialFilesByTool().value(toolID), std::nullopt});
        navigation->forgetInitialFiles(toolID);
    };
    AppShell shell(shellContext());
    navigation->openTool(toolID, {picture(QStringLiteral("c.png"))});
    ASSERT_EQ(pagesMade.size(), 1);
    EXPECT_EQ(pagesMade.first().files.size(), 1);
    EXPECT_EQ(shell.detailIdentity(), toolID + QStringLiteral("-0"));
}

TEST_F(Shell, HistoryShowsEveryTaskAndAnUnknownToolShowsHome)
{
    AppShell shell(shellContext());
    navigation->setSelection(SidebarSelection::history());
    auto* history = qobject_cast<TaskHistoryView*>(shell.detailPage());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->filter(), TaskHistoryView::Filter::all);
    EXPECT_TRUE(history->query().isEmpty());

    navigation->setSelection(SidebarSelection::tool(QStringLiteral("images.nonexistent")));
    EXPECT_NE(qobject_cast<HomeView*>(shell.detailPage()), nullptr);
    EXPECT_EQ(shell.detailIdentity(), QStringLiteral("home"));
    EXPECT_EQ(navigation->selection(), SidebarSelection::tool(QStringLiteral("images.nonexistent")));
}

TEST_F(Shell, NothingOfTheContentOutlivesAHiddenWindowAndItComesBackFresh)
{
    AppShell shell(shellContext());
    navigation->consumeInitialFiles(toolID);
    shell.setShowCommandPalette(true);
    QPointer<QWidget> page = shell.detailPage();
    QPointer<StudioSidebar> sidebar = shell.sidebar();
    QPointer<CommandPaletteModal> palette = shell.commandPalette();

    navigation->setMainWindowVisible(false);
    EXPECT_FALSE(shell.hasContent());
    EXPECT_FALSE(shell.showCommandPalette());
    flushDeletes();
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(sidebar.isNull());
    EXPECT_TRUE(palette.isNull());
    EXPECT_TRUE(shell.findChildren<QWidget*>().isEmpty());

    navigation->showMainWindow();
    ASSERT_TRUE(shell.hasContent());
    EXPECT_EQ(pagesMade.size(), 2);
    EXPECT_NE(shell.sidebar(), nullptr);
    // A Studio shown again starts with the palette closed.
    EXPECT_FALSE(shell.showCommandPalette());
}

TEST_F(Shell, CtrlKTogglesThePaletteButNotDuringOnboarding)
{
    AppShell shell(shellContext());
    shell.resize(1120, 700);
    shell.show();
    shell.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shell));

    QTest::keyClick(&shell, Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(shell.showCommandPalette());
    EXPECT_EQ(shell.commandPalette()->parentWidget(), &shell);
    EXPECT_EQ(shell.commandPalette()->geometry(), shell.rect());
    QTest::keyClick(&shell, Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(shell.showCommandPalette());

    lifecycle.setShowOnboarding(true);
    QTest::keyClick(&shell, Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(shell.showCommandPalette());
    lifecycle.setShowOnboarding(false);

    // The sidebar's search button opens it; the palette closes itself.
    shell.sidebar()->searchButton()->click();
    ASSERT_TRUE(shell.showCommandPalette());
    Q_EMIT shell.commandPalette()->dismissRequested();
    EXPECT_FALSE(shell.showCommandPalette());
}

TEST_F(Shell, TheSidebarTakesItsWidthFromTheFontSizeAtOnce)
{
    AppShell shell(shellContext());
    shell.resize(1120, 700);
    shell.show();
    const struct {
        AppFontSize size;
        int width;
    } cases[] = {{AppFontSize::small, 248}, {AppFontSize::large, 281}, {AppFontSize::medium, 258}};
    for (const auto& c : cases) {
        theme.setFontSize(c.size);
        EXPECT_EQ(shell.sidebar()->width(), c.width) << toString(c.size).toStdString();
        EXPECT_EQ(shell.sidebar()->maximumWidth(), c.width);
    }
}

TEST_F(Shell, TheChooserSheetIsUpWhileToolsAreOfferedAndDismissingItForgetsTheFiles)
{
    AppShell shell(shellContext());
    shell.resize(1120, 700);
    shell.show();
    const QUrl png = QUrl::fromLocalFile(Fixtures::png(home.path()));
    navigation->routeFiles({png});
    ASSERT_EQ(navigation->candidateManifests().size(), 2);
    ASSERT_TRUE(waitUntil([&] { return shell.toolChooser() && shell.toolChooser()->isVisible(); }));
    ToolChooserDialog* chooser = shell.toolChooser();
    EXPECT_EQ(chooser->parentWidget(), shell.window());
    EXPECT_EQ(chooser->windowModality(), Qt::WindowModal);
    EXPECT_EQ(chooser->files(), navigation->pendingDroppedFiles());
    // Centred on the window, also after the window moved.
    shell.move(300, 200);
    EXPECT_TRUE(waitUntil(
        [&] { return (chooser->frameGeometry().center() - shell.geometry().center()).manhattanLength() <= 1; }, 2000))
        << (chooser->frameGeometry().center() - shell.geometry().center()).manhattanLength();

    // Escape or the window's close button: no choice, the files are forgotten.
    chooser->reject();
    EXPECT_TRUE(navigation->pendingDroppedFiles().isEmpty());
    EXPECT_TRUE(navigation->candidateManifests().isEmpty());
    EXPECT_EQ(shell.toolChooser(), nullptr);

    // Taken down with the window, it keeps the files and comes back with it.
    navigation->routeFiles({png});
    ASSERT_TRUE(waitUntil([&] { return shell.toolChooser() != nullptr; }));
    shell.hide();
    EXPECT_EQ(shell.toolChooser(), nullptr);
    EXPECT_EQ(navigation->candidateManifests().size(), 2);
    shell.show();
    EXPECT_TRUE(waitUntil([&] { return shell.toolChooser() != nullptr; }));
}

} // namespace

} // namespace AppShellTestFile
