/*
 * Checks AppNavigation against a registry of test tools: which tools match a set of files, and
 * whether a drop ends in an opened tool, a pending choice or a line of feedback. The Navigation
 * fixture gives a test its own settings file, registry and navigator, and counts runs of the
 * window opener in `opened`; tests then read the outcome back through the navigator's getters. The
 * opener and visibility tests build their own navigators, because they need one with no opener yet
 * or with settings written beforehand. The closing tests call filesToOpen,
 * hasNonIdentifierCharacters and searchToolManifests directly.
 */
#include "navigation/AppLifecyclePreferences.h"
#include "navigation/AppNavigation.h"
#include "navigation/FileRouting.h"
#include "navigation/ToolSearch.h"
#include "platform/SettingsStore.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "services/purge/TimerPurgeScheduler.h"
#include "support/Fixtures.h"
#include "support/TempHome.h"
#include "support/TestTools.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace NavigationTestFile {

namespace {

// Short enough that waiting for the line to clear costs little, long enough that a second drop at
// two thirds of it (200 ms) still comes before the first line clears.
constexpr int kFeedbackMs = 300;

// Keeps the order of the manifests, so the comparisons check order as well as membership.
QStringList ids(const QList<ToolManifest>& manifests)
{
    QStringList out;
    for (const auto& m : manifests)
        out << m.id;
    return out;
}

QUrl url(const QString& path) { return QUrl::fromLocalFile(path); }

class Navigation : public ::testing::Test {
protected:
    // Declared first because the store and the login item take their paths from it. Members are
    // destroyed in reverse order, so the folder outlives them.
    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("b.conf"))};
    AppLifecyclePreferences lifecycle{store, LoginItem(dir.filePath(QStringLiteral("autostart")))};
    ToolRegistry registry;
    // Built in SetUp, once the tools are installed. Declared after the registry and lifecycle it
    // is given, so it is destroyed before them.
    std::unique_ptr<AppNavigation> nav;
    int opened = 0;

    void SetUp() override
    {
        installTestTools(registry);
        nav = std::make_unique<AppNavigation>(registry, lifecycle, kFeedbackMs);
        // With an opener set from the start, a show runs it at once instead of waiting for one.
        nav->setWindowOpener([this] { ++opened; });
    }
    // `make` is one of the Fixtures makers: it gets the test's folder and a name, and returns the
    // path of the file.
    QString file(QString (*make)(const QString&, const QString&), const char* name)
    {
        return make(dir.path(), QString::fromLatin1(name));
    }
};

} // namespace

TEST_F(Navigation, RegistryKeepsItsFixedOrderWhateverTheInstallOrder)
{
    QStringList installed;
    for (const auto& tool : registry.modules())
        installed << tool->manifest().id;
    EXPECT_EQ(installed,
              (QStringList{"images.convert", "images.optimize", "video.convert-video", "files.clipboard-manager",
                           "files.free-up-space", "files.pdf-studio"}));
    // The log is reached without a tool instance, so it may hold entries from earlier starts.
    // Clearing it makes the size of 6 count this start alone.
    TestTool::startLog().clear();
    registry.startToolModules();
    EXPECT_EQ(TestTool::startLog().first(), QStringLiteral("images.convert"));
    EXPECT_EQ(TestTool::startLog().size(), 6);
}

// Matching goes in two steps: tools that accept all the files, and if there are none, tools that
// accept at least one. A folder has one taker here and a text file has none, which gives an empty
// list.
TEST_F(Navigation, MatchesToolsAcceptingEveryFileElseAnyFile)
{
    const QString png = file(Fixtures::png, "a.png");
    const QString pdf = file(Fixtures::pdf, "b.pdf");
    const QString mp4 = file(Fixtures::mp4, "c.mp4");
    const QString folder = Fixtures::folder(dir.path(), QStringLiteral("d"));
    EXPECT_EQ(ids(nav->matchingManifests({url(png)})), (QStringList{"images.convert", "images.optimize"}));
    // No tool takes both: every tool that takes either.
    EXPECT_EQ(ids(nav->matchingManifests({url(png), url(pdf)})),
              (QStringList{"images.convert", "images.optimize", "files.pdf-studio"}));
    EXPECT_EQ(ids(nav->matchingManifests({url(mp4), url(pdf)})),
              (QStringList{"video.convert-video", "files.pdf-studio"}));
    EXPECT_EQ(ids(nav->matchingManifests({url(folder)})), QStringList{"files.free-up-space"});
    EXPECT_TRUE(nav->matchingManifests({url(file(Fixtures::text, "e.txt"))}).isEmpty());
}

TEST_F(Navigation, OneMatchingToolOpensWithItsFiles)
{
    const QString pdf = file(Fixtures::pdf, "b.pdf");
    const QString other = file(Fixtures::pdf, "c.pdf");
    // The repeated URL is kept once, at its first place: {b, c, b} reaches the tool as {b, c}.
    EXPECT_TRUE(nav->routeFiles({url(pdf), url(other), url(pdf)}));
    EXPECT_EQ(nav->selection(), SidebarSelection::tool(QStringLiteral("files.pdf-studio")));
    EXPECT_EQ(nav->initialFilesByTool().value(QStringLiteral("files.pdf-studio")), (QList<QUrl>{url(pdf), url(other)}));
    EXPECT_TRUE(nav->pendingDroppedFiles().isEmpty());
    EXPECT_EQ(opened, 1);
}

TEST_F(Navigation, SeveralMatchingToolsWaitForAChoice)
{
    const QString png = file(Fixtures::png, "a.png");
    // Two image tools accept a PNG, so none is opened. The selection stays at home, the file is
    // held as pending, and the window is shown once for the choice.
    nav->routeFiles({url(png)});
    EXPECT_EQ(nav->selection(), SidebarSelection::home());
    EXPECT_EQ(nav->pendingDroppedFiles(), QList<QUrl>{url(png)});
    EXPECT_EQ(ids(nav->candidateManifests()), (QStringList{"images.convert", "images.optimize"}));
    EXPECT_EQ(opened, 1);
    // Opening a tool ends the pending choice.
    nav->openTool(QStringLiteral("images.convert"), {url(png)});
    EXPECT_TRUE(nav->pendingDroppedFiles().isEmpty());
    EXPECT_TRUE(nav->candidateManifests().isEmpty());
}

TEST_F(Navigation, TheOpenPageTakesFilesItAcceptsWithoutAChoice)
{
    const QString png = file(Fixtures::png, "a.png");
    const QString convert = QStringLiteral("images.convert");
    // Having this page open is what changes the outcome: the same PNG dropped at home would wait
    // for a choice between two tools.
    nav->openTool(convert);
    nav->routeFiles({url(png)});
    EXPECT_EQ(nav->selection(), SidebarSelection::tool(convert));
    EXPECT_EQ(nav->initialFilesByTool().value(convert), QList<QUrl>{url(png)});
    EXPECT_TRUE(nav->pendingDroppedFiles().isEmpty()) << "no chooser over the open page";

    // A page that does not take them, or a Studio out of sight, still offers the choice.
    const struct {
        // In the first row the page is in sight but does not match a PNG; in the second it matches
        // but the window is hidden. Either one is enough to bring the choice back.
        const char* openTool;
        bool windowVisible;
    } cases[] = {{"files.pdf-studio", true}, {"images.convert", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.openTool);
        nav->openTool(QString::fromLatin1(c.openTool));
        // Set after openTool, which shows the window itself and would undo the hidden case.
        nav->setMainWindowVisible(c.windowVisible);
        nav->routeFiles({url(png)});
        EXPECT_EQ(nav->pendingDroppedFiles(), QList<QUrl>{url(png)});
        EXPECT_EQ(ids(nav->candidateManifests()), (QStringList{"images.convert", "images.optimize"}));
        // Drops the held file and shows the window again, so the next row does not inherit either
        // state.
        nav->clearPendingDrop();
        nav->setMainWindowVisible(true);
    }
}

TEST_F(Navigation, APreferredToolWinsAndAnUnknownOneIsIgnored)
{
    const QString png = file(Fixtures::png, "a.png");
    // Matching does not offer the PDF tool for a lone PNG, yet naming it as preferred sends the
    // file there without a choice.
    nav->routeFiles({url(png)}, QStringLiteral("files.pdf-studio"));
    EXPECT_EQ(nav->selection(), SidebarSelection::tool(QStringLiteral("files.pdf-studio")));
    EXPECT_EQ(nav->initialFilesByTool().value(QStringLiteral("files.pdf-studio")), QList<QUrl>{url(png)});
    // The PDF tool takes the images and PDFs of a mixed drop, and no missing file.
    const QString pdf = file(Fixtures::pdf, "b.pdf");
    const QString txt = file(Fixtures::text, "c.txt");
    nav->routeFiles({url(txt), url(png), url(dir.filePath(QStringLiteral("gone.pdf"))), url(pdf)},
                    QStringLiteral("files.pdf-studio"));
    EXPECT_EQ(nav->initialFilesByTool().value(QStringLiteral("files.pdf-studio")), (QList<QUrl>{url(png), url(pdf)}));

    const QString mp4 = file(Fixtures::mp4, "c.mp4");
    // The registry has no such id, so ordinary matching decides, and an MP4 has exactly one tool.
    nav->routeFiles({url(mp4)}, QStringLiteral("no.such-tool"));
    EXPECT_EQ(nav->selection(), SidebarSelection::tool(QStringLiteral("video.convert-video")));
}

TEST_F(Navigation, UnsupportedFilesShowALineThatClearsItself)
{
    const QString txt = file(Fixtures::text, "notes.txt");
    const QString other = file(Fixtures::text, "other.txt");
    QElapsedTimer clock;
    clock.start();
    nav->routeFiles({url(txt)});
    EXPECT_EQ(nav->dropFeedbackMessage(),
              QStringLiteral("Unsupported file: notes.txt — Drop images, videos, PDFs, or folders."));
    EXPECT_EQ(opened, 1);

    // A second drop before the first line clears replaces it and restarts the wait.
    ASSERT_TRUE(waitUntil([&] { return clock.elapsed() >= kFeedbackMs * 2 / 3; }));
    // Sent about 200 ms into the 300 ms wait. If the wait were not restarted, the line would clear
    // some 100 ms from here, far short of the 280 ms asked for below.
    nav->routeFiles({url(other)});
    const qint64 secondAt = clock.elapsed();
    ASSERT_TRUE(nav->dropFeedbackMessage()->contains(QStringLiteral("other.txt")));
    ASSERT_TRUE(waitUntil([&] { return !nav->dropFeedbackMessage().has_value(); }, 5000));
    // The 20 ms of slack covers a timer that fires slightly early, and the moment between the
    // restart inside routeFiles and the reading of secondAt.
    EXPECT_GE(clock.elapsed() - secondAt, kFeedbackMs - 20);
}

TEST_F(Navigation, RoutingNothingThatExistsChangesNothing)
{
    // Counts signals rather than comparing selections, so selecting home again would be noticed
    // too.
    QSignalSpy selection(nav.get(), &AppNavigation::selectionChanged);
    // Home and the shelf learn from the answer that the drop was nothing.
    EXPECT_FALSE(
        nav->routeFiles({url(dir.filePath(QStringLiteral("gone.png"))), QUrl(QStringLiteral("https://x.org/a.png"))}));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(selection.count(), 0);
    EXPECT_EQ(nav->dropFeedbackMessage(), std::nullopt);
}

TEST_F(Navigation, OpenToolRevisionsFollowFilesAndSubtabs)
{
    const QString png = file(Fixtures::png, "a.png");
    const QString id = QStringLiteral("images.convert");
    nav->openTool(id, {url(png)}, QStringLiteral("resize"));
    // The revision is read again after each later call: files or a sub-tab replace it, a bare
    // openTool leaves it alone.
    const QUuid first = nav->initialFilesRevisionByTool().value(id);
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(nav->preferredSubtabByTool().value(id), QStringLiteral("resize"));

    // No files and no sub-tab: files and sub-tab go, the revision stays.
    nav->openTool(id);
    EXPECT_FALSE(nav->initialFilesByTool().contains(id));
    EXPECT_FALSE(nav->preferredSubtabByTool().contains(id));
    EXPECT_EQ(nav->initialFilesRevisionByTool().value(id), first);

    // A sub-tab alone gives a new revision.
    nav->openTool(id, {}, QStringLiteral("format"));
    EXPECT_NE(nav->initialFilesRevisionByTool().value(id), first);

    // An unregistered id is still selected and shown.
    nav->openTool(QStringLiteral("no.such-tool"));
    EXPECT_EQ(nav->selection(), SidebarSelection::tool(QStringLiteral("no.such-tool")));
    // One show for each of the four openTool calls above, including the bare one and the one with
    // an unregistered id.
    EXPECT_EQ(opened, 4);
}

TEST_F(Navigation, ConsumeInitialFilesSelectsWithoutShowing)
{
    const QString png = file(Fixtures::png, "a.png");
    const QString id = QStringLiteral("images.convert");
    nav->openTool(id, {url(png)}, QStringLiteral("resize"));
    // The openTool above has already run the opener, so the count restarts here to cover
    // consumeInitialFiles alone.
    opened = 0;
    // Moves away from the tool first; otherwise the selection check below would pass on what
    // openTool had left.
    nav->setSelection(SidebarSelection::home());
    nav->consumeInitialFiles(id);
    EXPECT_EQ(nav->selection(), SidebarSelection::tool(id));
    EXPECT_FALSE(nav->initialFilesByTool().contains(id));
    EXPECT_FALSE(nav->preferredSubtabByTool().contains(id));
    EXPECT_FALSE(nav->initialFilesRevisionByTool().contains(id));
    EXPECT_EQ(opened, 0);
}

namespace {
// Each caller gets a fresh center, so relief left pending by one test cannot show up in another.
std::unique_ptr<MemoryPurgeCenter> testPurgeCenter()
{
    return std::make_unique<MemoryPurgeCenter>(std::make_unique<TimerPurgeScheduler>(), nullptr, nullptr);
}

} // namespace

// Three levels, from mild to strong. A soft purge naming a tool spares that tool's files and
// sub-tab, a soft purge naming none spares no tool's, and an aggressive one also takes the
// revisions without files and the pending choice.
TEST_F(Navigation, PurgesDropHeldFilesByLevel)
{
    const auto center = testPurgeCenter();
    nav->attachPurgeCenter(*center);
    const QString convert = QStringLiteral("images.convert");
    const QString video = QStringLiteral("video.convert-video");
    const QString pdf = QStringLiteral("files.pdf-studio");
    const QString png = file(Fixtures::png, "a.png");
    // Refills everything before each purge. The drop comes last because opening a tool ends a
    // pending choice, and it comes while the PDF page is open because that page does not match a
    // lone PNG. With the convert page open, the file would go straight to it and nothing would be
    // pending.
    const auto hold = [&] {
        nav->openTool(convert, {url(png)}, QStringLiteral("resize"));
        nav->openTool(video, {url(file(Fixtures::mp4, "b.mp4"))}, QStringLiteral("trim"));
        nav->openTool(pdf, {}, QStringLiteral("merge")); // a sub-tab and revision, no files
        nav->routeFiles({url(png)});                     // several tools: a pending choice
        ASSERT_FALSE(nav->pendingDroppedFiles().isEmpty());
    };

    hold();
    center->purge(PurgeLevel::soft(convert));
    EXPECT_EQ(nav->initialFilesByTool().keys(), QStringList{convert});
    // The two left are convert, which the purge names, and the PDF tool, which holds no files. The
    // video tool's revision went with its files.
    EXPECT_EQ(nav->initialFilesRevisionByTool().keys().size(), 2) << "a revision without files stays";
    EXPECT_TRUE(nav->initialFilesRevisionByTool().contains(pdf));
    EXPECT_EQ(nav->preferredSubtabByTool().keys(), QStringList{convert});
    EXPECT_FALSE(nav->pendingDroppedFiles().isEmpty());
    EXPECT_FALSE(nav->candidateManifests().isEmpty());

    hold();
    center->purge(PurgeLevel::soft());
    EXPECT_TRUE(nav->initialFilesByTool().isEmpty());
    EXPECT_TRUE(nav->preferredSubtabByTool().isEmpty());
    // Convert is no longer spared, so its revision goes with its files, and the PDF tool's
    // revision is the one left.
    EXPECT_EQ(nav->initialFilesRevisionByTool().keys(), QStringList{pdf});

    hold();
    center->purge(PurgeLevel::aggressive());
    EXPECT_TRUE(nav->initialFilesByTool().isEmpty());
    EXPECT_TRUE(nav->preferredSubtabByTool().isEmpty());
    EXPECT_TRUE(nav->initialFilesRevisionByTool().isEmpty());
    EXPECT_TRUE(nav->pendingDroppedFiles().isEmpty());
    EXPECT_TRUE(nav->candidateManifests().isEmpty());
}

TEST(NavigationOpener, EveryWayOfShowingTheStudioCancelsPendingPurges)
{
    BareNavigation bare;
    AppNavigation& nav = bare.nav;
    const auto center = testPurgeCenter();
    nav.attachPurgeCenter(*center);

    // An aggressive purge leaves allocator relief pending, and showing the window must cancel it.
    // The purge is repeated before each step so that there is something to cancel.
    center->purge(PurgeLevel::aggressive());
    nav.showMainWindow(); // no opener yet: the show waits
    EXPECT_FALSE(center->hasPendingAllocatorRelief());

    center->purge(PurgeLevel::aggressive());
    nav.setWindowOpener([] {}); // carries out the waiting show
    EXPECT_FALSE(center->hasPendingAllocatorRelief());

    center->purge(PurgeLevel::aggressive());
    nav.setWindowOpener([] {}); // nothing waits: nothing is shown or cancelled
    // Also proves that the purge does leave relief pending, so the false results above come from
    // the shows.
    EXPECT_TRUE(center->hasPendingAllocatorRelief());
    nav.openTool(QStringLiteral("images.convert"));
    EXPECT_FALSE(center->hasPendingAllocatorRelief());
}

TEST(NavigationOpener, AShowBeforeAnyOpenerIsCarriedOutOnceByTheFirstOpener)
{
    BareNavigation bare;
    AppNavigation& nav = bare.nav;
    // Hidden first, so the visibility check below proves that asking for the window marks it
    // visible at once, even with no opener to run.
    nav.setMainWindowVisible(false);
    nav.showMainWindow();
    EXPECT_TRUE(nav.pendingOpenMainWindow());
    EXPECT_TRUE(nav.isMainWindowVisible());
    int first = 0, second = 0;
    nav.setWindowOpener([&] { ++first; });
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(nav.pendingOpenMainWindow());
    // The first opener has used up the waiting show, so a replacement is stored without being run.
    nav.setWindowOpener([&] { ++second; });
    EXPECT_EQ(second, 0);
}

TEST(NavigationVisibility, StartsHiddenOnlyForACompletedMinimisedStartAndOnboardingShowsIt)
{
    struct Case {
        bool onboarded, minimised, visible;
    };
    // The window starts hidden when both settings are true. With onboarding not completed, the
    // minimised setting is overruled, as the first row shows.
    for (const Case c : {Case{false, true, true}, Case{true, true, false}, Case{true, false, true}}) {
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(QStringLiteral("b.conf")));
        // Both keys are written before the preferences and the navigator are built, since the
        // starting visibility is checked straight after construction.
        store.setBool(QStringLiteral("brimora.onboardingCompleted.v1"), c.onboarded);
        store.setBool(QStringLiteral("brimora.startMinimizedToMenuBar"), c.minimised);
        AppLifecyclePreferences lifecycle(store, LoginItem(dir.filePath(QStringLiteral("autostart"))));
        ToolRegistry registry;
        AppNavigation nav(registry, lifecycle);
        EXPECT_EQ(nav.isMainWindowVisible(), c.visible);
        int opened = 0;
        nav.setWindowOpener([&] { ++opened; });
        // The navigator is not called here: it learns of onboarding through the preferences object
        // it was built with.
        lifecycle.setShowOnboarding(true);
        EXPECT_EQ(opened, c.visible ? 0 : 1) << "a shown window is not opened again";
        EXPECT_TRUE(nav.isMainWindowVisible());
        lifecycle.setShowOnboarding(false);
        EXPECT_TRUE(nav.isMainWindowVisible()) << "closing onboarding never hides the window";
    }
}

TEST_F(Navigation, FilesToOpenPerTool)
{
    const QString png = file(Fixtures::png, "a.png");
    const QString pdf = file(Fixtures::pdf, "b.pdf");
    const QString txt = file(Fixtures::text, "c.txt");
    const QString folder = Fixtures::folder(dir.path(), QStringLiteral("d"));
    // The module is dereferenced unchecked, so the id must be one that installTestTools registers.
    const auto manifest = [&](const char* id) { return registry.module(QString::fromLatin1(id))->manifest(); };

    // Files the tool does not take are left out and the rest keep their order: {pdf, png, txt}
    // becomes {pdf, png}.
    EXPECT_EQ(filesToOpen(manifest("files.pdf-studio"), {url(pdf), url(png), url(txt)}), (QList<QUrl>{url(pdf), url(png)}));
    // The PDF tool keeps missing files whose name says PDF.
    const QUrl missingPdf = url(dir.filePath(QStringLiteral("later.pdf")));
    EXPECT_EQ(filesToOpen(manifest("files.pdf-studio"), {missingPdf}), QList<QUrl>{missingPdf});
    // The text file is left out and the repeated PNG is kept once.
    EXPECT_EQ(filesToOpen(manifest("images.convert"), {url(png), url(txt), url(png)}), QList<QUrl>{url(png)});
    // Nothing accepted: the tool gets the list as given.
    EXPECT_EQ(filesToOpen(manifest("images.convert"), {url(folder)}), QList<QUrl>{url(folder)});
    // Matching offers this tool for neither kind of file, so it too gets the list unchanged.
    EXPECT_EQ(filesToOpen(manifest("files.clipboard-manager"), {url(txt), url(png)}), (QList<QUrl>{url(txt), url(png)}));
}

TEST(FileRoutingNames, IdentifierCharacters)
{
    // ASCII letters, digits, dots, hyphens and underscores pass as identifier characters. An empty
    // text has nothing that could offend, so it gives false; an accented letter counts as a
    // non-identifier character just as a space or a line break does.
    const std::pair<const char*, bool> cases[] = {
        {"qa.AbC-12_x", false}, {"", false},   {"qa.é", true}, {"qa x", true},
        {"qa/x", true},         {"qa\r\n", true}, {"qa.👍", true},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(hasNonIdentifierCharacters(QString::fromUtf8(text)), expected) << text;
}

TEST(ToolSearch, MatchesTitleSubtitleOrKeywordsInOrder)
{
    // A plain struct is enough because the search works on any item type with these three fields,
    // not just on tool manifests.
    struct Item {
        QString title, subtitle, searchKeywords;
    };
    const QList<Item> items = {
        {"Convert Images", "PNG, JPEG, WebP", "format resize chuyen doi"},
        {"PDF Studio", "Merge, split, compress", "pdf ocr"},
        {"Capture Area", "Screenshot of a region", "snip"},
    };
    const auto titles = [&](const char* query) {
        QStringList out;
        for (const Item& i : searchToolManifests(items, QString::fromUtf8(query)))
            out << i.title;
        return out;
    };
    // The lower-case query finds the capitalised title, so case is ignored. The next two queries
    // hit the subtitle and the keywords of the same item.
    EXPECT_EQ(titles("convert"), QStringList{"Convert Images"});
    EXPECT_EQ(titles("jpeg"), QStringList{"Convert Images"});
    EXPECT_EQ(titles("chuyen"), QStringList{"Convert Images"});
    // All three items contain an "s" somewhere, and they come back in list order, not ranked by
    // where the match was.
    EXPECT_EQ(titles("s"), (QStringList{"Convert Images", "PDF Studio", "Capture Area"}));
    EXPECT_TRUE(titles("zzz").isEmpty());
}

} // namespace NavigationTestFile
