// The Space Explorer tab over real scans of generated trees, headless: the
// folder list and its footer, the largest files, the protected-folders button.
#include "tools/disk/StoreFixture.h"

#include "shell/settings/ScriptedPermissionProbe.h"
#include "support/AsOtherUser.h"
#include "tools/disk/pages/DiskToolView.h"
#include "tools/disk/pages/ExplorerRow.h"
#include "tools/disk/pages/ExplorerTreemapCard.h"
#include "tools/disk/pages/SpaceExplorerTab.h"
#include "tools/disk/pages/TreemapCanvas.h"
#include "ui/controls/StudioButton.h"
#include "ui/pages/ElidedLabel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace SpaceExplorerTabTestFile {

namespace {

// Holds a store over a generated home folder, a scripted permission probe and the real page, shown
// without a user. The members are built in the order written, so the store and the probe exist
// before the page that may use them.
struct TabFixture {
    StoreFixture f;
    std::shared_ptr<ScriptedPermissionProbe> probe = ScriptedPermissionProbe::install();
    // The last callback reports no modifier keys, so clicks in the tests do not depend on a real
    // keyboard.
    DiskToolView page{{f.store, f.toasts.theme, f.toasts.l10n, f.navigation, [] {}, [] {}, [] { return Qt::KeyboardModifiers(); }}};

    TabFixture()
    {
        f.store.setTab(FreeUpSpaceStore::Tab::explorer);
        page.resize(900, 1200);
        // A widget counts as visible only when its ancestors are shown, so the isVisible checks
        // below need the page shown.
        page.show();
    }
    // The body runs before the members are destroyed, so the probe is uninstalled while the page
    // still exists.
    ~TabFixture() { ScriptedPermissionProbe::uninstall(); }

    SpaceExplorerTab& tab() const { return *page.explorerTab(); }
    QString path(const QString& relative) const { return f.home.path() + QLatin1Char('/') + relative; }
    // Takes a folder relative to the generated home. Idle alone is not enough: the store must also
    // hold a result, or the wait runs out and the caller's ASSERT_TRUE fails.
    bool scan(const QString& folder)
    {
        f.store.setExplorerRoot(QUrl::fromLocalFile(path(folder)));
        f.store.startExplorerScan();
        return waitUntil([&] { return f.idle() && f.store.diskScan().has_value(); }, 20000);
    }
};

// Keeps the order of the rows, so one comparison checks both which entries are listed and how they
// are sorted.
QStringList namesOf(const QList<ExplorerRow*>& rows)
{
    QStringList names;
    for (const ExplorerRow* row : rows)
        names << row->node().name;
    return names;
}

} // namespace

TEST(SpaceExplorerTab, TheFolderListShowsTwentyFiveRowsAndCountsTheRest)
{
    TabFixture t;
    EXPECT_FALSE(t.tab().results()->isVisible());
    EXPECT_EQ(t.tab().rootPathLabel()->text(), FreeUpSpaceStore::homeURL().toLocalFile());
    // The sizes fix the order: many asks for 1K + 2K + … + 26K = 351K, sub for 64K and file for
    // 8K. fallocate reserves real blocks, where a file merely extended would be sparse.
    ASSERT_TRUE(t.f.home.sh("mkdir -p T/many T/sub && fallocate -l 64K T/sub/f && fallocate -l 8K T/file\n"
                            "for i in $(seq 1 26); do fallocate -l ${i}K T/many/e$i; done"));
    ASSERT_TRUE(t.scan(QStringLiteral("T")));
    ASSERT_TRUE(t.tab().results()->isVisible());
    EXPECT_EQ(namesOf(t.tab().folderRows()), (QStringList{"many", "sub", "file"}));
    // Three entries stay below the 25-row limit, so nothing is left to count.
    EXPECT_FALSE(t.tab().folderFooter()->isVisible());
    // Folders open and show no parent; files show their parent and do not open.
    const ExplorerRow* folder = t.tab().folderRows()[1];
    const ExplorerRow* file = t.tab().folderRows()[2];
    EXPECT_NE(folder->openButton(), nullptr);
    EXPECT_EQ(folder->parentLine(), nullptr);
    EXPECT_EQ(file->openButton(), nullptr);
    ASSERT_NE(file->parentLine(), nullptr);
    EXPECT_EQ(file->parentLine()->text(), t.path(QStringLiteral("T")));

    // Open a folder: the card gains a crumb and the back button, the list 25 rows and a footer.
    QTest::mouseClick(t.tab().folderRows()[0]->openButton(), Qt::LeftButton);
    // The stack holds the scanned root T and the opened folder many.
    ASSERT_TRUE(waitUntil([&] { return t.f.store.pathStack().size() == 2; }));
    EXPECT_EQ(t.tab().folderRows().size(), 25);
    EXPECT_TRUE(t.tab().folderFooter()->isVisible());
    // 26 entries less the 25 rows shown leave 1.
    EXPECT_EQ(t.tab().folderFooter()->text(), QStringLiteral("+ 1 more items"));
    ExplorerTreemapCard* card = t.tab().treemapCard();
    ASSERT_NE(card->backButton(), nullptr);
    ASSERT_EQ(card->crumbs().size(), 2);
    EXPECT_EQ(card->crumbs()[0]->font().weight(), QFont::Normal);
    // The last crumb is the folder now open and carries the heavier weight.
    EXPECT_EQ(card->crumbs()[1]->font().weight(), QFont::DemiBold);
    // 26 entries: 15 tiles and "Other (11)".
    const QList<DiskNode>& tiles = card->canvas()->nodes();
    ASSERT_EQ(tiles.size(), 16);
    // The bucket stays last whatever its size: the eleven smallest files ask for about 66K
    // together, more than the largest single file at 26K.
    EXPECT_EQ(tiles.last().name, QStringLiteral("Other (11)"));

    // Hovering a row highlights it and shows its share; leaving clears both.
    ExplorerRow* first = t.tab().folderRows()[0];
    // The handler is called directly, so no pointer movement is needed. The last argument is true
    // for a row of the folder list and false for a largest-files row.
    t.tab().handleRowHover(first->node(), true, true);
    EXPECT_TRUE(first->isHighlighted());
    EXPECT_EQ(card->canvas()->hoveredURL(), first->node().url);
    // The share is measured against the open folder, not the scanned root.
    EXPECT_EQ(card->hoverLabel()->text(), ExplorerTreemapCard::shareText(first->node(), t.f.store.currentExplorerNode()->size));
    EXPECT_TRUE(card->hoverLabel()->text().startsWith(first->node().name + QStringLiteral(" — ")));
    t.tab().handleRowHover(first->node(), false, true);
    EXPECT_FALSE(first->isHighlighted());
    EXPECT_EQ(card->hoverLabel()->text(), QStringLiteral("Hover a block to inspect · Click to open"));

    QTest::mouseClick(card->backButton(), Qt::LeftButton);
    EXPECT_EQ(t.f.store.pathStack().size(), 1);
    // Back at the root there is no parent to return to, so the button is gone and must be fetched
    // anew instead of kept in a pointer.
    EXPECT_EQ(card->backButton(), nullptr);
    EXPECT_EQ(t.tab().folderRows().size(), 3);
}

TEST(SpaceExplorerTab, LargestFilesShowTheirFolderAndTheHeadingNamesBinaryUnits)
{
    TabFixture t;
    // exact.bin sits right on the 10 MiB limit and must be listed, while small falls below it. U
    // holds nothing large enough, for the second scan.
    ASSERT_TRUE(t.f.home.sh("mkdir -p T/d U && fallocate -l 11M T/d/big.bin && fallocate -l 10M T/exact.bin\n"
                            "fallocate -l 1M T/small && fallocate -l 64K U/f"));
    ASSERT_TRUE(t.scan(QStringLiteral("T")));
    t.f.store.setExplorerSubTab(FreeUpSpaceStore::ExplorerSubTab::largestFiles);
    ASSERT_TRUE(t.tab().largestHeader()->isVisible());
    EXPECT_EQ(t.tab().largestHeader()->text(), QStringLiteral("Top 2 largest files (≥ 10 MiB)"));
    const QList<ExplorerRow*> rows = t.tab().largestFileRows();
    ASSERT_EQ(namesOf(rows), (QStringList{"big.bin", "exact.bin"}));
    for (const ExplorerRow* row : rows) {
        EXPECT_EQ(row->openButton(), nullptr);
        ASSERT_NE(row->parentLine(), nullptr);
    }
    EXPECT_EQ(rows[0]->parentLine()->text(), t.path(QStringLiteral("T/d")));
    // Here the share is of the whole scan, since the listed files come from different folders.
    EXPECT_EQ(rows[0]->sizeLabel()->text(),
              ExplorerRow::sizeText(rows[0]->node().size, t.f.store.diskScan()->root.size));
    // Largest files never follow the hover.
    t.tab().handleRowHover(rows[0]->node(), true, false);
    // The page holds the hovered node, so an empty value shows that the tab passed nothing on.
    EXPECT_FALSE(t.page.hoveredNode().has_value());

    // The sub-tab stays selected across the new scan, and an empty result keeps the heading with a
    // count of 0.
    ASSERT_TRUE(t.scan(QStringLiteral("U")));
    EXPECT_EQ(t.tab().largestHeader()->text(), QStringLiteral("Top 0 largest files (≥ 10 MiB)"));
    EXPECT_TRUE(t.tab().largestFileRows().isEmpty());
}

TEST(SpaceExplorerTab, UnreadableFoldersOfferTheGuidanceOnlyWhileAccessIsMissing)
{
    TabFixture t;
    t.probe->answer(Permission::fullDiskAccess, PermissionStatus::denied);
    // Root can read a folder of mode 000, so when the test runs as root the tree is handed to user
    // 65534 and the scan below runs under AsOtherUser.
    ASSERT_TRUE(t.f.home.sh("mkdir -p T/locked T/open && fallocate -l 8K T/open/f\n"
                            "if [ \"$(id -u)\" = 0 ]; then chown 65534:65534 . && chown -R 65534:65534 T; fi\n"
                            "chmod 000 T/locked"));
    {
        // The inner block ends this object's life right after the scan.
        AsOtherUser other;
        ASSERT_TRUE(other.ok());
        ASSERT_TRUE(t.scan(QStringLiteral("T")));
    }
    // Only locked counts; open and its file are readable.
    ASSERT_EQ(t.f.store.diskScan()->unreadableCount, 1);
    StudioButton* button = t.tab().protectedButton();
    EXPECT_TRUE(waitUntil([&] { return button->isVisible(); }));
    EXPECT_EQ(button->text(), QStringLiteral("1 folder could not be read"));

    t.probe->answer(Permission::fullDiskAccess, PermissionStatus::granted);
    // Nothing is scanned again, so the unreadable count is still 1 and the button can only hide
    // because of the new permission answer.
    t.page.handleApplicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(waitUntil([&] { return !button->isVisible(); }));
    // An undecided permission counts as missing too, so the same button returns.
    t.probe->answer(Permission::fullDiskAccess, PermissionStatus::notDetermined);
    t.page.handleApplicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(waitUntil([&] { return button->isVisible(); }));
}

} // namespace SpaceExplorerTabTestFile
