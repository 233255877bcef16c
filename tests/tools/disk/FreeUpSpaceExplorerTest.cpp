// The store's Space Explorer flow and the emptying of the home Trash.
#include "tools/disk/StoreFixture.h"

#include "support/AsOtherUser.h"
#include "support/OwnMountNamespace.h"
#include "platform/TrashMove.h"
#include "tools/disk/CleanupEngine.h"
#include "support/Mounted.h"
#include "tools/disk/TrashEmptying.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace FreeUpSpaceExplorerTestFile {

namespace {

// Uses lstat, so a symbolic link counts as present by itself, even when its target is gone.
bool present(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Looks at direct children only, not deeper. The result points into node.children, so it is valid
// only while that node lives unchanged; null means that no child has the name.
const DiskNode* child(const DiskNode& node, const QString& name)
{
    for (const DiskNode& c : node.children)
        if (c.name == name)
            return &c;
    return nullptr;
}

// tree/a/a1 sits at the depth limit, so it is summed without children;
// tree/b is an empty folder.
struct ExplorerFixture : StoreFixture {
    QString tree = home.path() + QStringLiteral("/tree");

    // EXPECT is used because a fatal ASSERT returns from its function and cannot stand in a
    // constructor. The root is only set here; each test starts its own scan.
    ExplorerFixture()
    {
        EXPECT_TRUE(home.sh("mkdir -p tree/a/a1/deep tree/b && fallocate -l 64K tree/a/a1/deep/f\n"
                            "fallocate -l 16K tree/a/small && fallocate -l 32K tree/big"));
        store.setExplorerRoot(QUrl::fromLocalFile(tree));
    }

    // One scan to its toast.
    bool scanOnce()
    {
        // Counted before the scan starts, so that a toast left by an earlier scan cannot end the
        // wait.
        const qsizetype toasts = toastTokens.size();
        store.startExplorerScan();
        return waitUntil([&] { return idle() && toastTokens.size() > toasts; });
    }
};

// Lists files first, then info, hidden entries included. A missing folder also gives an empty
// list, so an empty result does not prove that the two folders still exist.
QStringList trashEntries(const QString& trash)
{
    return QDir(trash + "/files").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
           + QDir(trash + "/info").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(FreeUpSpaceExplorer, ASecondScanPublishesOnlyItsTreeWithOneToast)
{
    ExplorerFixture f;
    f.store.startExplorerScan();
    // Made between the two starts, so only the second scan is sure to see this file. Finding it in
    // the published tree shows which scan won.
    ASSERT_TRUE(f.home.sh("fallocate -l 8K tree/late"));
    f.store.startExplorerScan();
    EXPECT_TRUE(f.store.isExploring());
    ASSERT_TRUE(waitUntil([&] { return f.idle(); }));
    ASSERT_TRUE(f.store.diskScan());
    EXPECT_NE(child(f.store.diskScan()->root, "late"), nullptr);
    EXPECT_EQ(f.store.pathStack(), QList<DiskNode>{f.store.diskScan()->root});
    ASSERT_TRUE(waitUntil([&] { return !f.toastTokens.isEmpty(); }));
    // Keeps watching after the first toast, since one from the replaced scan could still come
    // late.
    EXPECT_TRUE(holdsFor(300, [&] { return f.toastTokens.size() == 1; })) << f.toastTokens.size();
    EXPECT_EQ(f.lastToast()->title, QStringLiteral("Space Explorer Scan Complete"));
    EXPECT_TRUE(f.lastToast()->subtitle->startsWith(QStringLiteral("tree: ")));
    // The four are deep/f, small, big and the added late.
    EXPECT_TRUE(f.lastToast()->subtitle->endsWith(QStringLiteral(" · 4 files scanned"))) << f.lastToast()->subtitle->toStdString();
}

TEST(FreeUpSpaceExplorer, CancelEndsAtOnceWithoutToastAndKeepsTheOldTree)
{
    ExplorerFixture f;
    ASSERT_TRUE(f.scanOnce());
    // A copy, so the comparison below is with the tree as it was before the cancelled scan.
    const DiskScan before = *f.store.diskScan();
    // A marker: if cancelling wrote a status message of its own, this text would be gone at the
    // end.
    f.store.setStatusMessage(QStringLiteral("older"));
    ASSERT_TRUE(f.home.sh("fallocate -l 8K tree/late"));
    f.store.startExplorerScan();
    // No events are processed between start and cancel, so isExploring() has to turn false inside
    // the call itself. The single toast expected below is the one from scanOnce().
    f.store.cancelExplorerScan();
    EXPECT_FALSE(f.store.isExploring());
    EXPECT_TRUE(holdsFor(400, [&] { return f.toastTokens.size() == 1 && f.store.diskScan() == before; }));
    EXPECT_EQ(f.store.statusMessage(), QStringLiteral("older"));
}

TEST(FreeUpSpaceExplorer, DrillPushesKnownFoldersRescansSummedOnesAndIgnoresEmptyOnes)
{
    ExplorerFixture f;
    ASSERT_TRUE(f.scanOnce());
    // A copy that outlives the rescan below: a, empty and a1 point into it, and the old figures
    // are still needed for the comparisons after the store's tree has changed.
    const DiskNode root = f.store.diskScan()->root;
    const DiskNode* a = child(root, "a");
    ASSERT_NE(a, nullptr);
    f.store.drill(*a);
    EXPECT_FALSE(f.store.isDrilling());
    ASSERT_EQ(f.store.pathStack().size(), 2);
    EXPECT_EQ(f.store.currentExplorerNode()->name, QStringLiteral("a"));

    const DiskNode* empty = child(root, "b");
    ASSERT_NE(empty, nullptr);
    // Like a1, b has no children, but it holds no files either, so drilling neither pushes it nor
    // starts a rescan; the path stays at root and a.
    f.store.drill(*empty);
    EXPECT_FALSE(f.store.isDrilling());
    EXPECT_EQ(f.store.pathStack().size(), 2);

    const DiskNode* a1 = child(*a, "a1");
    ASSERT_NE(a1, nullptr);
    // Without this the drill could push a1 directly, as it did with a, and the rescan would go
    // untested.
    ASSERT_TRUE(a1->children.isEmpty());
    // Grown since the scan: the rescan's figures must reach every ancestor.
    ASSERT_TRUE(f.home.sh("fallocate -l 128K tree/a/a1/extra"));
    f.store.drill(*a1);
    EXPECT_TRUE(f.store.isDrilling());
    ASSERT_TRUE(waitUntil([&] { return !f.store.isDrilling(); }));
    ASSERT_EQ(f.store.pathStack().size(), 3);
    const DiskNode opened = f.store.pathStack().last();
    EXPECT_EQ(opened.name, QStringLiteral("a1"));
    EXPECT_NE(child(opened, "extra"), nullptr);
    // 131072 is 128 * 1024, the size of the added file. The root and a must both grow by exactly
    // that, and the root's file count by one.
    EXPECT_EQ(f.store.diskScan()->root.size, root.size + 131072);
    EXPECT_EQ(f.store.diskScan()->root.fileCount, root.fileCount + 1);
    EXPECT_EQ(f.store.pathStack()[1].size, a->size + 131072);
    // The path holds copies of nodes, so the rescanned a1 has to be the same in the path and in
    // the tree.
    EXPECT_EQ(*child(*child(f.store.diskScan()->root, "a"), "a1"), opened);
}

TEST(FreeUpSpaceExplorer, TrashingAFolderOnThePathPrunesItAndLowersTheSizesAbove)
{
    ExplorerFixture f;
    ASSERT_TRUE(f.scanOnce());
    const DiskNode root = f.store.diskScan()->root;
    const DiskNode a = *child(root, "a");
    f.store.drill(a);
    // The scan only summed a1, so this drill rescans it, and the path reaches three entries only
    // once that ends.
    f.store.drill(*child(a, "a1"));
    ASSERT_TRUE(waitUntil([&] { return !f.store.isDrilling(); }));
    const DiskNode a1 = f.store.pathStack().last();
    ASSERT_EQ(f.store.pathStack().size(), 3);
    ASSERT_TRUE(a1.canTrash);

    f.store.trashNode(a1);
    ASSERT_TRUE(waitUntil([&] { return f.store.statusMessage().has_value(); }));
    EXPECT_EQ(f.store.statusMessage(), QStringLiteral("Moved a1 to Trash."));
    EXPECT_FALSE(present(f.tree + "/a/a1"));
    EXPECT_TRUE(present(f.home.data() + "/Trash/files/a1"));
    ASSERT_EQ(f.store.pathStack().size(), 2);
    EXPECT_EQ(f.store.currentExplorerNode()->name, QStringLiteral("a"));
    // Counting the fixture's files, a1 holds 64K: a falls from 80K to 16K, and the root from 112K
    // to 48K.
    EXPECT_EQ(f.store.pathStack()[1].size, a.size - a1.size);
    EXPECT_EQ(f.store.diskScan()->root.size, root.size - a1.size);
    EXPECT_EQ(child(*child(f.store.diskScan()->root, "a"), "a1"), nullptr);

    // A node that cannot be moved: the reason, and the tree as it was.
    const DiskScan kept = *f.store.diskScan();
    // Keeps canTrash from a1, so the move is really attempted and fails with ENOENT because
    // nothing lies at the new path.
    DiskNode ghost = a1;
    ghost.name = QStringLiteral("ghost");
    ghost.url = QUrl::fromLocalFile(f.tree + "/ghost");
    // Cleared first, or the wait would end at once on the message of the previous move.
    f.store.setStatusMessage(std::nullopt);
    f.store.trashNode(ghost);
    ASSERT_TRUE(waitUntil([&] { return f.store.statusMessage().has_value(); }));
    EXPECT_EQ(f.store.statusMessage(),
              QStringLiteral("Could not trash ghost: %1").arg(QString::fromLocal8Bit(strerror(ENOENT))));
    EXPECT_EQ(f.store.diskScan(), kept);

    // The same node gave an error message a moment ago; with canTrash off, silence shows that the
    // move is not even tried.
    ghost.canTrash = false;
    f.store.setStatusMessage(std::nullopt);
    f.store.trashNode(ghost);
    EXPECT_TRUE(holdsFor(200, [&] { return !f.store.statusMessage(); }));
}

TEST(FreeUpSpaceTrash, EmptiesFilesAndInfoButKeepsTheFolders)
{
    StoreFixture f;
    // The modes are set last, since nothing could be created in the folders afterwards. Without
    // root's rights, entries cannot be removed from a 0555 folder until it is made writable, so
    // emptying has to deal with ro and ro/sub on its way down.
    ASSERT_TRUE(f.home.sh("mkdir -p data/Trash/files/ro/sub data/Trash/info\n"
                          "fallocate -l 8K data/Trash/files/one && echo '[Trash Info]' > data/Trash/info/one.trashinfo\n"
                          "touch data/Trash/files/ro/sub/f data/Trash/files/.hidden data/Trash/info/ro.trashinfo\n"
                          "echo '4096 1 ro' > data/Trash/directorysizes\n"
                          "chmod 0444 data/Trash/files/ro/sub/f && chmod 0555 data/Trash/files/ro/sub data/Trash/files/ro"));
    const QString trash = f.home.data() + "/Trash";
    ASSERT_EQ(TrashEmptying::trashFolders().first(), trash);
    f.store.emptyTrash();
    // The flag must be set before emptyTrash() returns; otherwise the wait below could pass before
    // the work had begun.
    EXPECT_TRUE(f.store.isCleaning());
    ASSERT_TRUE(waitUntil([&] { return !f.store.isCleaning(); }));
    EXPECT_EQ(f.store.statusMessage(), QStringLiteral("Trash emptied."));
    EXPECT_EQ(trashEntries(trash), QStringList());
    // trashEntries() is empty for a missing folder too, so the folders are checked on their own.
    EXPECT_TRUE(QFileInfo(trash + "/files").isDir());
    EXPECT_TRUE(QFileInfo(trash + "/info").isDir());
    EXPECT_FALSE(present(trash + "/directorysizes"));
}

TEST(FreeUpSpaceTrash, AMissingTrashCountsAsEmpty)
{
    StoreFixture f;
    // Shows that the home starts without a Trash, so the success message below comes from the
    // missing folder and not from one emptied.
    ASSERT_FALSE(present(TrashMove::homeTrash()));
    f.store.emptyTrash();
    ASSERT_TRUE(waitUntil([&] { return !f.store.isCleaning(); }));
    EXPECT_EQ(f.store.statusMessage(), QStringLiteral("Trash emptied."));
}

TEST(FreeUpSpaceTrash, WhatStaysReportsSomeItemsWhileTheRestIsGone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a folder of another owner, which only root can make";
    StoreFixture f;
    // Order matters: everything goes to user 65534 first, then theirs back to root. That user owns
    // files and can lift its 0555 mode to remove mine, but can neither change theirs nor delete
    // the f inside it.
    ASSERT_TRUE(f.home.sh("mkdir -p data/Trash/files/theirs data/Trash/info\n"
                          "fallocate -l 8K data/Trash/files/mine && touch data/Trash/info/mine.trashinfo\n"
                          "touch data/Trash/files/theirs/f data/Trash/info/theirs.trashinfo\n"
                          "chmod 0555 data/Trash/files\n"
                          "chown -R 65534:65534 . && chown -R 0:0 data/Trash/files/theirs"));
    const QString trash = f.home.data() + "/Trash";
    {
        AsOtherUser other;
        ASSERT_TRUE(other.ok());
        ASSERT_NE(::access(QFile::encodeName(trash + "/files/theirs").constData(), W_OK), 0);
        f.store.emptyTrash();
        // Waits inside the block, so the emptying has ended before the other identity goes out of
        // scope.
        ASSERT_TRUE(waitUntil([&] { return !f.store.isCleaning(); }));
    }
    EXPECT_EQ(f.store.statusMessage(), QStringLiteral("Trash: Some items could not be deleted."));
    // The one name comes from files; info ends up empty, so theirs.trashinfo is removed although
    // its item stays.
    EXPECT_EQ(trashEntries(trash), QStringList{QStringLiteral("theirs")});
    EXPECT_TRUE(present(trash + "/files/theirs/f"));
}

TEST(FreeUpSpaceTrash, AnUnusableDataHomeNeverMakesAnotherFolderTheTrash)
{
    StoreFixture f;
    // With XDG_DATA_HOME at the home folder, "~/Trash" is a folder of the user's own.
    f.home.setVariable("XDG_DATA_HOME", QFile::encodeName(f.home.path()));
    ASSERT_TRUE(f.home.sh("mkdir -p Trash/files Trash/info .local/share/Trash/files .local/share/Trash/info\n"
                          "touch Trash/files/mine Trash/info/notes .local/share/Trash/files/old"));
    const QString trash = f.home.path() + "/.local/share/Trash";
    // The data home is refused when it is the home folder itself, and the Trash falls back to
    // .local/share under it.
    ASSERT_EQ(TrashMove::homeTrash(), trash);
    // An empty string means that the move succeeded; otherwise it would hold the reason.
    ASSERT_EQ(CleanupEngine::moveToTrash(f.home.path(), f.home.path() + "/Trash/files/mine"), QString());
    ASSERT_TRUE(present(trash + "/files/mine")) << "trashed where it will be emptied";
    // The move above took this file away. It is made again so that emptying the wrong folder would
    // show.
    ASSERT_TRUE(f.home.sh("touch Trash/files/mine"));

    f.store.emptyTrash();
    ASSERT_TRUE(waitUntil([&] { return !f.store.isCleaning(); }));
    EXPECT_EQ(f.store.statusMessage(), QStringLiteral("Trash emptied."));
    EXPECT_EQ(trashEntries(trash), QStringList());
    EXPECT_TRUE(present(f.home.path() + "/Trash/files/mine"));
    EXPECT_TRUE(present(f.home.path() + "/Trash/info/notes"));
}

TEST(FreeUpSpaceTrash, AnItemTrashedOnAnotherVolumeIsEmptiedToo)
{
    if (reranInOwnMountNamespace())
        return;
    StoreFixture f;
    ASSERT_TRUE(f.home.sh("mkdir -p volume"));
    const QString volume = f.home.path() + "/volume";
    // Mounted before the files are made, because a mount hides what its folder held. Declared
    // after f, it is also destroyed before the home is.
    const Mounted mounted(volume, "none", "tmpfs", 0);
    ASSERT_TRUE(mounted.ok()) << "mounting a tmpfs: " << std::strerror(errno);
    ASSERT_TRUE(f.home.sh("mkdir -p volume/sub && fallocate -l 8K volume/sub/big.iso"));

    ASSERT_EQ(CleanupEngine::moveToTrash(volume, volume + "/sub/big.iso"), QString());
    // A rename cannot cross file systems, so the item stays on its volume, in a trash folder named
    // after the user's id.
    const QString trash = volume + "/.Trash-" + QString::number(::geteuid());
    ASSERT_TRUE(present(trash + "/files/big.iso"));
    QFile info(trash + "/info/big.iso.trashinfo");
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    // The newlines on both sides make the whole line match, so an absolute path would fail here.
    EXPECT_TRUE(info.readAll().contains("\nPath=sub/big.iso\n")) << "relative to the volume's top";
    EXPECT_TRUE(TrashEmptying::trashFolders().contains(trash));

    f.store.emptyTrash();
    ASSERT_TRUE(waitUntil([&] { return !f.store.isCleaning(); }));
    EXPECT_EQ(f.store.statusMessage(), QStringLiteral("Trash emptied."));
    EXPECT_EQ(trashEntries(trash), QStringList());
}

TEST(FreeUpSpaceExplorer, TrashingAfterAFolderWasSwappedForALinkMovesNothingOutsideTheScan)
{
    ExplorerFixture f;
    ASSERT_TRUE(f.scanOnce());
    // Points into the store's own tree, not a copy; small is still used below, so nothing before
    // trashNode() may replace that tree.
    const DiskNode* a = child(f.store.diskScan()->root, "a");
    ASSERT_NE(a, nullptr);
    const DiskNode* small = child(*a, "small");
    ASSERT_NE(small, nullptr);
    ASSERT_TRUE(small->canTrash);
    // Others could write to the scanned folder: "a" becomes a link to a tree never listed.
    ASSERT_TRUE(f.home.sh("mkdir elsewhere && fallocate -l 16K elsewhere/small && mv tree/a tree/a-old\n"
                          "ln -s ../elsewhere tree/a"));

    f.store.trashNode(*small);
    ASSERT_TRUE(waitUntil([&] { return f.store.statusMessage().has_value(); }));
    EXPECT_TRUE(f.store.statusMessage()->startsWith(QStringLiteral("Could not trash small: ")))
        << qPrintable(*f.store.statusMessage());
    // Neither file may move: not the one now behind the link, nor the scanned one, which lies
    // under a-old.
    EXPECT_TRUE(present(f.home.path() + "/elsewhere/small"));
    EXPECT_TRUE(present(f.tree + "/a-old/small"));
    EXPECT_FALSE(present(f.home.data() + "/Trash/files/small"));
    EXPECT_NE(child(*child(f.store.diskScan()->root, "a"), "small"), nullptr) << "the tree stays as it was";
}

} // namespace FreeUpSpaceExplorerTestFile
