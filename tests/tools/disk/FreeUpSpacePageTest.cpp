// The Free Up Space page's pieces, headless: the finding card's long lists, the
// volume card's level, the page's Alt tracking and the sidebar row's spinner.
#include "tools/disk/StoreFixture.h"
#include "framework/ToolIDs.h"
#include "support/ReviewPictures.h"

#include "framework/ByteCountFormatter.h"
#include "shell/window/SidebarToolRow.h"
#include "support/OwnRunningApps.h"
#include "support/ReviewInEveryLook.h"
#include "tools/disk/pages/CleanupFindingCard.h"
#include "tools/disk/pages/CleanupTabView.h"
#include "tools/disk/pages/DiskToolView.h"
#include "tools/disk/pages/DiskUsageBar.h"
#include "tools/disk/pages/DiskVolumeCard.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/pages/StatusColors.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace FreeUpSpacePageTestFile {

namespace {

// Drives the widgets of the Free Up Space page without a user: it builds cards, a volume card, a
// whole page and sidebar rows over made-up or generated data, then clicks, types and reads their
// state back. CardFixture plays the store for one card by feeding every change of the excluded set
// back through setState, while PageFixture puts the page over a real store with a generated home.
// Steps that finish on the event loop are polled with waitUntil, and checks without it rely on the
// call having taken effect on return. The last test needs a process in which the shared store has
// not been made yet.
CleanupFinding findingOf(int count)
{
    CleanupFinding finding{CleanupCategory::catalog(QStringLiteral("/nonexistent"))[0], {}, {}};
    for (int i = 0; i < count; ++i)
        finding.items.append({QUrl::fromLocalFile(QStringLiteral("/nonexistent/cache/item%1").arg(i)), 4096 * (count - i),
                              std::nullopt});
    return finding;
}

// A card in a window, with the excluded set kept the way the store keeps it.
struct CardFixture {
    // The order of these members matters: the card is built last from services, and its callback
    // writes excluded and reads finding, so those three must exist before it and outlive it.
    ViewServices services;
    QSet<QUrl> excluded;
    CleanupFinding finding;
    CleanupFindingCard card{ToolTheme::forKey(ToolThemeKey::freeUpSpace),
                            {[](bool) {}, [] {},
                             [this](const QSet<QUrl>& set) {
                                 // The set is stored before it is handed back, so the card redraws
                                 // from the same set the test later reads. Expanded is passed as
                                 // true here whatever the constructor was given, so a card built
                                 // closed opens on its first change of exclusions.
                                 excluded = set;
                                 card.setState(finding, true, true, excluded);
                             }},
                            services.theme,
                            services.l10n};

    // Sizes fall from the first item to the last: with a count of 41 the first has 41 × 4096 =
    // 167,936 bytes and the last 4,096. The files need not exist, since the card is handed the
    // finding ready made.
    explicit CardFixture(int count, bool expanded = true) : finding(findingOf(count))
    {
        card.setState(finding, true, expanded, excluded);
        card.resize(700, 600);
        // Showing the card is what lets shownRows count anything, because isVisible is false for
        // children of a window that is not shown.
        card.show();
    }
};

// Counts the rows by what is visible and not by how many check boxes the card holds, so a box that
// exists but is hidden does not count.
int shownRows(const CleanupFindingCard& card)
{
    const QList<QCheckBox*> boxes = card.itemBoxes();
    return int(std::count_if(boxes.begin(), boxes.end(), [](QCheckBox* box) { return box->isVisible(); }));
}

} // namespace

TEST(CleanupFindingCard, AListOverFortyShowsFortyRowsUntilTheUserAsksForAll)
{
    // 41 is the smallest count over the limit: 40 rows show and one is left for the note and the
    // button to report.
    CardFixture f(41);
    EXPECT_EQ(shownRows(f.card), 40);
    ASSERT_NE(f.card.hiddenNote(), nullptr);
    EXPECT_EQ(f.card.hiddenNote()->text(), QStringLiteral("1 hidden item still included in cleanup until unchecked."));
    ASSERT_NE(f.card.showAllButton(), nullptr);
    EXPECT_EQ(f.card.showAllButton()->text(), QStringLiteral("Show all 41 items (1 hidden)"));
    // The cut list has no scroll area of its own; that comes with the full list further down.
    EXPECT_EQ(f.card.listScrollArea(), nullptr);

    // Deselect All reaches the hidden row too.
    QTest::mouseClick(f.card.deselectAllButton(), Qt::LeftButton);
    // All 41 URLs come back although 40 rows were on show, so the button works on the finding's
    // items and not on the visible check boxes.
    EXPECT_EQ(f.excluded.size(), 41);
    EXPECT_EQ(f.card.includedBytes(), 0);
    // The note counts hidden rows and not included ones, so its text stays the same even with
    // everything excluded.
    EXPECT_EQ(f.card.hiddenNote()->text(), QStringLiteral("1 hidden item still included in cleanup until unchecked."));
    QTest::mouseClick(f.card.selectAllButton(), Qt::LeftButton);
    EXPECT_TRUE(f.excluded.isEmpty());

    QTest::mouseClick(f.card.showAllButton(), Qt::LeftButton);
    // The click may return before the longer list stands, so the test polls for the mode and the
    // row count together before it touches the new widgets.
    ASSERT_TRUE(waitUntil([&] { return f.card.showAllItems() && f.card.itemBoxes().size() == 41; }));
    ASSERT_NE(f.card.listScrollArea(), nullptr);
    // Both the limit and the height really laid out are checked: 41 rows must scroll within 340
    // pixels and not stretch the page.
    EXPECT_LE(f.card.listScrollArea()->maximumHeight(), 340);
    EXPECT_LE(f.card.listScrollArea()->height(), 340);
    EXPECT_EQ(f.card.hiddenNote(), nullptr);
    EXPECT_EQ(f.card.showAllButton()->text(), QStringLiteral("Show fewer"));

    // Collapsing keeps the mode; opening again shows the whole list.
    f.card.setState(f.finding, true, false, f.excluded);
    EXPECT_EQ(f.card.expandedSection(), nullptr);
    f.card.setState(f.finding, true, true, f.excluded);
    // The size is read straight after setState, without waiting: reopening builds the full list
    // within the call.
    EXPECT_EQ(f.card.itemBoxes().size(), 41);
    EXPECT_NE(f.card.listScrollArea(), nullptr);
}

TEST(CleanupFindingCard, FortyItemsOrNoneNeedNoShowAllAndAnEmptyFindingCannotOpen)
{
    // The other side of the limit: exactly 40 items fit, so the list needs no note, button or
    // scroll area.
    CardFixture forty(40);
    EXPECT_EQ(shownRows(forty.card), 40);
    EXPECT_EQ(forty.card.hiddenNote(), nullptr);
    EXPECT_EQ(forty.card.showAllButton(), nullptr);
    EXPECT_EQ(forty.card.listScrollArea(), nullptr);

    // Expanded in the store, but with nothing to show.
    CardFixture none(0);
    // The fixture passes expanded as true by default, so it is the empty finding that disables the
    // chevron and keeps the section away.
    EXPECT_FALSE(none.card.chevron()->isEnabled());
    EXPECT_EQ(none.card.expandedSection(), nullptr);
    EXPECT_EQ(none.card.countLabel()->text(), QStringLiteral("0 items"));
    EXPECT_EQ(none.card.sizeLabel()->text(), sharedByteCountFormatter().string(0));
    // With zero bytes the size is drawn in the secondary colour. The label's palette is compared
    // as well, so that the colour reported and the colour painted cannot drift apart; the card
    // with 40 items shows the contrast.
    EXPECT_EQ(none.card.sizeColor(), StudioControlColors::secondaryOf(none.card));
    EXPECT_EQ(none.card.sizeLabel()->palette().color(QPalette::WindowText), none.card.sizeColor());
    EXPECT_NE(forty.card.sizeColor(), StudioControlColors::secondaryOf(forty.card));

    // Unchecking one row takes its bytes out of the header's size.
    const qint64 before = forty.card.includedBytes();
    forty.card.itemBoxes().first()->click();
    EXPECT_EQ(forty.excluded, QSet<QUrl>{forty.finding.items.first().url});
    EXPECT_EQ(forty.card.includedBytes(), before - forty.finding.items.first().size);
    // The click went through the callback and back into setState, and the list is asked for its
    // boxes anew in case that replaced them.
    EXPECT_FALSE(forty.card.itemBoxes().first()->isChecked());
}

TEST(DiskUsage, TheLevelTurnsOrangeOnlyAboveEightyFivePercent)
{
    // Percentage and colour are listed apart because they are worked out apart: two rows read 85
    // percent and yet differ in colour.
    struct Case {
        qint64 total;
        qint64 available;
        int percent;
        bool orange;
    };
    // Used is total minus available, over total. With 10000 and 1499 that is 8501 / 10000 =
    // 0.8501, which rounds to 85 percent but lies above 0.85 and turns orange; 100 and 15 give
    // 0.85 itself and keep the primary colour. A total of zero, or more available than total,
    // reads as 0 percent.
    const Case cases[] = {
        {100, 15, 85, false},     // exactly 0.85
        {10000, 1499, 85, true},  // 0.8501
        {0, 0, 0, false},         // no size at all
        {100, 200, 0, false},     // more available than total
        {100, 0, 100, true},
        {1000, 995, 1, false},    // 0.5 % rounds away from zero
    };
    const QColor primary = ToolTheme::forKey(ToolThemeKey::freeUpSpace).primary;
    for (const Case& c : cases) {
        const double fraction = DiskUsage::usedFraction(c.total, c.available);
        // The failure text carries both inputs, since the loop would otherwise not say which row
        // broke.
        EXPECT_EQ(DiskUsage::percentage(fraction), c.percent) << c.total << " " << c.available;
        EXPECT_EQ(DiskUsage::levelColor(fraction, primary, ColorScheme::light),
                  c.orange ? StatusColors::orange(ColorScheme::light) : primary)
            << c.total << " " << c.available;
    }
}

TEST(DiskVolumeCard, ShowsTheFiguresAndKeepsTheBarsMinimumWidth)
{
    ViewServices services;
    const ToolTheme theme = ToolTheme::forKey(ToolThemeKey::freeUpSpace);
    DiskVolumeCard card(theme, services.theme, services.l10n);
    card.resize(600, 120);
    card.show();

    // The fields are name, total and available. A volume without a size must still give a readable
    // card: 0 percent and the theme's own colour.
    card.setVolume({QStringLiteral("data"), 0, 0});
    EXPECT_EQ(card.percentPill()->text(), QStringLiteral("0% used"));
    EXPECT_EQ(card.levelColor(), theme.primary);
    // The bar has to be laid out wide first, so that the 8 pixels below are the least width of the
    // fill and not the width of a squeezed bar.
    ASSERT_GT(card.usageBar()->width(), 100);
    EXPECT_EQ(card.usageBar()->fillRect().width(), 8);
    EXPECT_EQ(card.usageBar()->height(), 10);

    // 900 million of 1,000 million bytes are used, which gives 0.9 and so 90 percent in orange.
    // The label counts in powers of ten: 100,000,000 bytes read as 100 MB.
    card.setVolume({QStringLiteral("data"), 1'000'000'000, 100'000'000});
    EXPECT_EQ(card.nameLabel()->text(), QStringLiteral("data"));
    EXPECT_EQ(card.percentPill()->text(), QStringLiteral("90% used"));
    EXPECT_EQ(card.levelColor(), StatusColors::orange(card.colorScheme()));
    EXPECT_EQ(card.availableLabel()->text(), QStringLiteral("100 MB available of 1 GB"));
    // The fill is a whole number of pixels, so it may differ from nine tenths of the bar by one.
    EXPECT_NEAR(card.usageBar()->fillRect().width(), card.usageBar()->width() * 0.9, 1);
    const ToolTheme recording = ToolTheme::forKey(ToolThemeKey::recordScreen);
    // Above the limit the bar's pair of colours comes from the screen recording theme; at exactly
    // 0.85 it is still the tool's own pair.
    EXPECT_EQ(DiskUsage::fillColors(0.9, theme), std::pair(recording.primary, recording.secondary));
    EXPECT_EQ(DiskUsage::fillColors(0.85, theme), std::pair(theme.primary, theme.secondary));
}

namespace {

// The page over a store of its own, with the keyboard's modifiers and the
// running-apps service as the test says.
struct PageFixture {
    // The store comes first and the page last, as the page is built on the store, the counters and
    // runningApps. Members go in reverse order, so the page is gone before anything it refers to.
    StoreFixture f;
    // The page reads this through a callback whenever it asks for the modifiers, so a test can
    // change the held keys at any moment without sending a key event.
    Qt::KeyboardModifiers live = Qt::NoModifier;
    int refreshes = 0;
    int resets = 0;
    OwnRunningApps runningApps{f.toasts};
    DiskToolView page{{f.store, f.toasts.theme, f.toasts.l10n, f.navigation, [this] { ++refreshes; },
                       [this] { ++resets; }, [this] { return live; },
                       [] { return QtFuture::makeReadyFuture(PermissionStatuses{}); }, &runningApps.manager}};

    PageFixture()
    {
        page.resize(800, 900);
        page.show();
    }
};

} // namespace

TEST(DiskToolView, AltHeldWhileSwitchingCountsAtOnceAndGoesWithTheApplication)
{
    PageFixture p;
    p.live = Qt::AltModifier;
    // Alt is already down, but the clean-up tab does not track it; tracking starts with the
    // running apps tab.
    EXPECT_FALSE(p.page.isOptionMonitorOn());
    p.page.selectTab(FreeUpSpaceStore::Tab::runningApps);
    EXPECT_TRUE(p.page.isOptionMonitorOn());
    EXPECT_TRUE(p.page.isOptionPressed());
    // This one switch with Alt held brings two calls of the refresh callback.
    EXPECT_EQ(p.refreshes, 2);

    // Alt+Tab away: the release goes to another window.
    p.page.handleApplicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(p.page.isOptionPressed());
    p.live = Qt::NoModifier;
    // On return the keys are read again: released meanwhile, the flag stays off; held, it comes on
    // without any key event.
    p.page.handleApplicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(p.page.isOptionPressed());
    p.live = Qt::AltModifier;
    p.page.handleApplicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(p.page.isOptionPressed());

    // Key events while the tab shows.
    QTest::keyRelease(&p.page, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_FALSE(p.page.isOptionPressed());
    QTest::keyPress(&p.page, Qt::Key_Alt);
    EXPECT_TRUE(p.page.isOptionPressed());

    // Leaving the tab with Alt held: off, and the service is reset.
    p.page.selectTab(FreeUpSpaceStore::Tab::cleanup);
    EXPECT_FALSE(p.page.isOptionMonitorOn());
    EXPECT_FALSE(p.page.isOptionPressed());
    EXPECT_EQ(p.resets, 1);
    // live has said Alt since before the switch and now a press arrives as well; neither may set
    // the flag once the tab is left.
    QTest::keyPress(&p.page, Qt::Key_Alt);
    EXPECT_FALSE(p.page.isOptionPressed());
}

TEST(DiskToolView, TheCleanUpConfirmationNamesBothFiguresAndCancelRemovesNothing)
{
    PageFixture p;
    // fallocate gives the files real blocks without writing data. Two files fall under the build
    // caches and one under the installers, which gives the confirmation a figure for each kind of
    // removal.
    ASSERT_TRUE(p.f.home.sh("mkdir -p cache/ccache Downloads\n"
                            "fallocate -l 40K cache/ccache/a && fallocate -l 20K cache/ccache/b\n"
                            "fallocate -l 8K Downloads/tool.iso"));
    QTest::mouseClick(p.page.cleanupTab()->scanButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return p.f.idle() && !p.f.store.findings().isEmpty(); }));
    EXPECT_TRUE(p.page.statusBanner()->isVisible());
    EXPECT_EQ(p.page.statusText()->text(), *p.f.store.statusMessage());
    // The catalogue has seven categories and each has its card, those with nothing found included.
    // The next check ties index 1 to the build caches.
    ASSERT_EQ(p.page.cleanupTab()->cards().size(), 7);
    EXPECT_EQ(p.page.cleanupTab()->cards().at(1)->finding().category.id, QStringLiteral("xcode-build"));

    // The installers join the selection: one category to the Trash, one removed for good.
    p.page.cleanupTab()->cards().last()->selectionBox()->click();
    const auto [trash, permanent, total] = p.f.store.selectedTotals();
    // Both parts must be above zero, or the dialog's text would not prove that it names two
    // different figures.
    ASSERT_GT(trash, 0);
    ASSERT_GT(permanent, 0);
    const ByteCountFormatter& bytes = sharedByteCountFormatter();
    EXPECT_EQ(p.page.cleanupTab()->cleanButton()->text(), QStringLiteral("Clean Up (%1)").arg(bytes.string(total)));
    EXPECT_EQ(p.page.cleanupTab()->scanButton()->symbol(), QStringLiteral("magnifyingglass"));
    EXPECT_EQ(p.page.cleanupTab()->cleanButton()->symbol(), QStringLiteral("trash.fill"));
    EXPECT_TRUE(saveReviewPicture(p.page, QStringLiteral("disk"), QStringLiteral("free-up-space-symbols.png")));
    QTest::mouseClick(p.page.cleanupTab()->cleanButton(), Qt::LeftButton);
    // The click returns while the dialog is still open, so the test can read it here and answer it
    // below.
    QMessageBox* box = p.page.openDialog();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(p.page.showCleanConfirmation());
    EXPECT_EQ(box->text(), QStringLiteral("Clean up %1?").arg(bytes.string(total)));
    EXPECT_EQ(box->informativeText(), QStringLiteral("Trash: %1 · Permanent delete: %2.")
                                          .arg(bytes.string(trash), bytes.string(permanent)));
    // Escape is the Cancel answer. The flag may clear later on the event loop, hence the wait
    // before the files are checked.
    QTest::keyClick(box, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !p.page.showCleanConfirmation(); }));
    EXPECT_FALSE(p.f.store.isCleaning());
    EXPECT_TRUE(QFile::exists(p.f.home.path() + QStringLiteral("/cache/ccache/a")));
    EXPECT_TRUE(QFile::exists(p.f.home.path() + QStringLiteral("/Downloads/tool.iso")));

    // The banner's cross clears the store's message.
    QTest::mouseClick(p.page.statusDismissButton(), Qt::LeftButton);
    // The message is gone from the store and not just hidden on the page, so the banner has
    // nothing to come back with.
    EXPECT_FALSE(p.f.store.statusMessage().has_value());
    EXPECT_FALSE(p.page.statusBanner()->isVisible());
}

TEST(DiskToolView, AStatusMessageStaysOnItsTab)
{
    PageFixture p;
    // Set on the store directly, without a scan; the banner must follow the store's change before
    // the next line runs.
    p.f.store.setStatusMessage(QStringLiteral("Moved 2 KB to Trash"));
    ASSERT_TRUE(p.page.statusBanner()->isVisible());
    // Reselecting the tab shown keeps it; another tab does not show it, nor does coming back.
    p.page.selectTab(FreeUpSpaceStore::Tab::cleanup);
    EXPECT_TRUE(p.page.statusBanner()->isVisible());
    for (const auto tab : {FreeUpSpaceStore::Tab::explorer, FreeUpSpaceStore::Tab::runningApps,
                           FreeUpSpaceStore::Tab::cleanup}) {
        p.page.selectTab(tab);
        EXPECT_FALSE(p.page.statusBanner()->isVisible()) << FreeUpSpaceStore::toString(tab).toStdString();
        // Leaving a tab clears the message in the store itself, which is why going back to the
        // clean-up tab at the end of the loop does not show it again.
        EXPECT_FALSE(p.f.store.statusMessage().has_value());
    }
    // One picture is saved per look, four in all, and the page is handed over by reference so the
    // same widget is drawn each time.
    EXPECT_EQ(saveReviewInEveryLook(p.f.toasts.theme, p.f.toasts.l10n, QStringLiteral("first-use"),
                                    QStringLiteral("free-up-space-cleanup-tab"), [&]() -> QWidget& { return p.page; })
                  .size(),
              4);
}

TEST(DiskToolView, TheMoveToTrashDialogForgetsItsNodeWhenDismissedOrWhenTheScanGoes)
{
    PageFixture p;
    // A node made by hand is enough, since asking the question does not need the folder to exist.
    DiskNode node;
    node.url = QUrl::fromLocalFile(p.f.home.path() + QStringLiteral("/big"));
    node.name = QStringLiteral("big");
    p.page.requestTrash(node);
    QMessageBox* box = p.page.openDialog();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Move \"big\" to Trash?"));
    box->close();
    // Closing the box counts as a refusal: the node is forgotten, so a later answer cannot act on
    // an old choice.
    ASSERT_TRUE(waitUntil([&] { return !p.page.pendingTrashNode(); }));
    EXPECT_EQ(p.page.openDialog(), nullptr);

    // A scan the store drops takes an open question about one of its nodes with it.
    ASSERT_TRUE(p.f.home.sh("mkdir -p tree/a && fallocate -l 16K tree/a/f"));
    p.f.store.setExplorerRoot(QUrl::fromLocalFile(p.f.home.path() + QStringLiteral("/tree")));
    p.f.store.startExplorerScan();
    ASSERT_TRUE(waitUntil([&] { return p.f.idle() && p.f.store.diskScan().has_value(); }));
    p.page.requestTrash(p.f.store.diskScan()->root.children.first());
    ASSERT_NE(p.page.openDialog(), nullptr);
    // The purge goes to the store directly. It drops the scan because the store is idle.
    p.f.store.handleMemoryPurge(PurgeLevel::aggressive());
    ASSERT_FALSE(p.f.store.diskScan().has_value());
    // The node must be gone as soon as the purge returns, while the dialog may take a turn of the
    // event loop to go. The file check after it shows that this way of closing does not count as a
    // yes.
    EXPECT_FALSE(p.page.pendingTrashNode().has_value());
    EXPECT_TRUE(waitUntil([&] { return p.page.openDialog() == nullptr; }));
    EXPECT_TRUE(QFile::exists(p.f.home.path() + QStringLiteral("/tree/a/f")));
}

TEST(SidebarToolRow, TheFreeUpSpaceRowSpinsWhileTheStoreWorksButNotForADrill)
{
    StoreFixture f;
    // The tree is five folders deep so that drilling gets past the two levels the first scan
    // lists.
    ASSERT_TRUE(f.home.sh("mkdir -p tree/a/b/c/d && fallocate -l 16K tree/a/b/c/d/f"));
    SidebarToolRow row(ToolID::freeUpSpace, QStringLiteral("Free Up Space"), FreeUpSpaceStore::toolSymbol,
                       ToolTheme::forKey(ToolThemeKey::freeUpSpace), false, f.toasts.theme, f.store);
    row.resize(220, 40);
    row.show();
    ASSERT_NE(row.busySpinner(), nullptr);
    // isHidden tells whether the spinner itself was hidden, whatever the state of the window
    // around it, which isVisible would mix in.
    EXPECT_TRUE(row.busySpinner()->isHidden());

    f.store.startCleanupScan(false);
    // Checked with no wait: the row has to follow the store's change within the call that starts
    // the scan.
    EXPECT_FALSE(row.busySpinner()->isHidden());
    EXPECT_FALSE(row.trailingSize().isEmpty()) << "the title leaves room for the spinner";
    ASSERT_TRUE(waitUntil([&] { return f.idle(); }));
    EXPECT_TRUE(row.busySpinner()->isHidden());

    f.store.setExplorerRoot(QUrl::fromLocalFile(f.home.path() + QStringLiteral("/tree")));
    f.store.startExplorerScan();
    EXPECT_FALSE(row.busySpinner()->isHidden());
    ASSERT_TRUE(waitUntil([&] { return f.idle() && f.store.diskScan().has_value(); }));
    EXPECT_TRUE(row.busySpinner()->isHidden());

    // Two levels are listed; the deeper folder is only summed, so opening it rescans.
    const DiskNode a = f.store.diskScan()->root.children.first();
    f.store.drill(a);
    const DiskNode b = f.store.currentExplorerNode()->children.first();
    f.store.drill(b);
    // The store is at work again, yet the spinner stays hidden: the row has to tell a drill from a
    // scan the user started.
    EXPECT_TRUE(f.store.isDrilling());
    EXPECT_TRUE(row.busySpinner()->isHidden());
    ASSERT_TRUE(waitUntil([&] { return f.idle(); }));

    // Other tools have no spinner.
    SidebarToolRow other(QStringLiteral("images.convert"), QStringLiteral("Convert Images"), QStringLiteral("photo"),
                         ToolTheme::forKey(ToolThemeKey::convertImages), false, f.toasts.theme);
    EXPECT_EQ(other.busySpinner(), nullptr);
}

TEST(SidebarToolRow, TheSharedRowLeavesTheStoreToThePageAndJoinsItThen)
{
    StoreFixture f;
    // The fixture's own store already exists at this point and does not count as the shared one.
    // An earlier test that called shared() in the same process would break this check.
    ASSERT_EQ(FreeUpSpaceStore::existing(), nullptr) << "run alone, as ctest does";
    const auto makeRow = [&] {
        return std::make_unique<SidebarToolRow>(ToolID::freeUpSpace, QStringLiteral("Free Up Space"),
                                                FreeUpSpaceStore::toolSymbol,
                                                ToolTheme::forKey(ToolThemeKey::freeUpSpace), false, f.toasts.theme);
    };
    auto row = makeRow();
    makeRow().reset(); // a row gone before the store is made is not called
    // Without a store passed in, the row has no spinner at all yet, and building it must not bring
    // the shared store into being.
    EXPECT_EQ(row->busySpinner(), nullptr);
    EXPECT_EQ(FreeUpSpaceStore::existing(), nullptr) << "the sidebar made the store";

    FreeUpSpaceStore& store = FreeUpSpaceStore::shared();
    EXPECT_EQ(FreeUpSpaceStore::existing(), &store);
    // The living row gains its spinner during the call to shared(), with no event loop in between.
    ASSERT_NE(row->busySpinner(), nullptr);
    // The comparison follows whatever state the new store is in, and does not assume that it
    // starts idle.
    EXPECT_EQ(row->busySpinner()->isHidden(), !store.isBusy());
}

} // namespace FreeUpSpacePageTestFile
