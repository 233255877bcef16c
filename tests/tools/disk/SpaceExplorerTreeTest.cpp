// Edits of a scanned tree (removal, replacement, pruning of the path stack) and
// the grouping of a folder's smallest children into one bucket.
#include "tools/disk/SpaceExplorerEngine.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace SpaceExplorerTreeTestFile {

namespace {

const QString home = QStringLiteral("/home/ana");

DiskNode file(const QString& path, qint64 size, qint64 files = 1)
{
    DiskNode node;
    node.url = QUrl::fromLocalFile(path);
    node.name = node.url.fileName();
    node.size = size;
    node.fileCount = files;
    node.canTrash = true;
    return node;
}

// A folder whose totals are its children's, children largest first.
DiskNode folder(const QString& path, QList<DiskNode> children)
{
    DiskNode node = file(path, 0, 0);
    node.isDirectory = true;
    SpaceExplorerEngine::sortBySizeDescending(children);
    for (const DiskNode& child : children) {
        node.size += child.size;
        node.fileCount += child.fileCount;
    }
    node.children = children;
    return node;
}

// "name size files" for the node and each level below it, depth first.
QStringList outline(const DiskNode& node, const QString& indent = {})
{
    QStringList lines{indent + node.name + ' ' + QString::number(node.size) + ' ' + QString::number(node.fileCount)};
    for (const DiskNode& child : node.children)
        lines += outline(child, indent + "  ");
    return lines;
}

DiskNode sampleTree()
{
    return folder(home, {
                            folder(home + "/Projects",
                                   {
                                       folder(home + "/Projects/App",
                                              {file(home + "/Projects/App/build.log", 700),
                                               file(home + "/Projects/App/main.cpp", 40)}),
                                       folder(home + "/Projects/Site", {file(home + "/Projects/Site/index.html", 600)}),
                                   }),
                            file(home + "/notes.txt", 500),
                            file(home + "/todo.txt", 30),
                        });
}

DiskNode removing(const DiskNode& tree, const QString& path)
{
    return tree.removing(QUrl::fromLocalFile(path), path);
}

TEST(DiskNodeEdits, RemovalSubtractsFromEveryFolderOnTheWay)
{
    const DiskNode tree = sampleTree();
    EXPECT_EQ(removing(tree, home), tree);
    EXPECT_EQ(removing(tree, "/elsewhere/file"), tree);
    EXPECT_EQ(removing(tree, home + "/Projects/App/gone"), tree);

    // Three levels down: every folder on the way loses the size and one file,
    // and those above the parent re-sort (Site now outweighs App).
    EXPECT_EQ(outline(removing(tree, home + "/Projects/App/build.log")),
              QStringList({"ana 1170 4", "  Projects 640 2", "    Site 600 1", "      index.html 600 1", "    App 40 1",
                           "      main.cpp 40 1", "  notes.txt 500 1", "  todo.txt 30 1"}));

    // A direct child: the others keep their order.
    EXPECT_EQ(outline(removing(tree, home + "/notes.txt")),
              QStringList({"ana 1370 4", "  Projects 1340 3", "    App 740 2", "      build.log 700 1",
                           "      main.cpp 40 1", "    Site 600 1", "      index.html 600 1", "  todo.txt 30 1"}));

    // Stored totals are what the scan measured; they never drop below 0.
    DiskNode measured = folder("/f", {file("/f/a", 300, 4), file("/f/b", 200, 3)});
    measured.size = 1000;
    measured.fileCount = 10;
    const DiskNode less = removing(measured, "/f/a");
    EXPECT_EQ(less.size, 700);
    EXPECT_EQ(less.fileCount, 6);
    measured.size = 100;
    measured.fileCount = 2;
    EXPECT_EQ(removing(measured, "/f/a").size, 0);
    EXPECT_EQ(removing(measured, "/f/a").fileCount, 0);
}

TEST(DiskNodeEdits, ReplacementResumsEveryAncestor)
{
    // A folder at the depth limit, summed without children, then scanned again.
    DiskNode summed = file(home + "/Projects/Big", 5'000'000'000, 900);
    summed.isDirectory = true;
    const DiskNode tree = folder(home, {folder(home + "/Projects", {summed, file(home + "/Projects/x", 7)}),
                                        file(home + "/y", 3'000'000'000)});
    const DiskNode fresh = folder(home + "/Projects/Big", {file(home + "/Projects/Big/a", 2'800'000'000),
                                                           file(home + "/Projects/Big/b", 2'000'000'000)});
    const QString path = home + "/Projects/Big";
    EXPECT_EQ(outline(tree.replacing(fresh.url, path, fresh)),
              QStringList({"ana 7800000007 4", "  Projects 4800000007 3", "    Big 4800000000 2", "      a 2800000000 1",
                           "      b 2000000000 1", "    x 7 1", "  y 3000000000 1"}));

    EXPECT_EQ(tree.replacing(QUrl::fromLocalFile("/elsewhere"), "/elsewhere", fresh), tree);

    // No node has that URL: the folders on its way re-sum and re-sort what they hold.
    DiskNode stale = tree;
    stale.size = 1;
    stale.children[0].size = 2;
    const QString nowhere = home + "/Projects/none";
    EXPECT_EQ(outline(stale.replacing(QUrl::fromLocalFile(nowhere), nowhere, fresh)), outline(tree));
}

TEST(DiskNodeEdits, PruningDropsTheItemAndWhatIsInsideIt)
{
    const QList<DiskNode> stack{folder(home, {}), folder(home + "/Projects", {}), folder(home + "/Projects/App", {}),
                                folder(home + "/ProjectsOld", {})};
    const QString removed = home + "/Projects";
    const QList<DiskNode> kept = SpaceExplorerEngine::pruneNodes(stack, removed, folderPrefix(removed));
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].url, QUrl::fromLocalFile(home));
    EXPECT_EQ(kept[1].url, QUrl::fromLocalFile(home + "/ProjectsOld"));
}

QList<DiskNode> children(int count, qint64 firstSize = 1)
{
    QList<DiskNode> nodes;
    for (int i = 0; i < count; ++i)
        nodes.append(file(QStringLiteral("/d/c%1").arg(i), firstSize == 0 ? 0 : firstSize + i));
    return nodes;
}

TEST(GroupedChildren, MergesTheSmallestIntoOneBucket)
{
    const QUrl parent = QUrl::fromLocalFile("/d");
    const QList<DiskNode> seventeen = children(17);
    const QList<DiskNode> grouped = SpaceExplorerEngine::groupedChildren(seventeen, 15, "Other", parent);
    ASSERT_EQ(grouped.size(), 16);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(grouped[i], seventeen[16 - i]);
    const DiskNode& bucket = grouped.last();
    EXPECT_EQ(bucket.name, "Other (2)");
    EXPECT_EQ(bucket.url, QUrl::fromLocalFile("/d/.brimora-other-bucket"));
    EXPECT_EQ(bucket.size, 1 + 2);
    EXPECT_EQ(bucket.fileCount, 2);
    EXPECT_FALSE(bucket.canTrash || bucket.isDirectory || bucket.isReadable);
    EXPECT_EQ(SpaceExplorerEngine::groupedChildren(seventeen, 15, "Other", std::nullopt).last().url,
              QUrl::fromLocalFile("/.brimora-other-bucket"));

    // Sixteen fit: a bucket never holds a single child.
    const QList<DiskNode> sixteen = SpaceExplorerEngine::groupedChildren(children(16), 15, "Other", parent);
    ASSERT_EQ(sixteen.size(), 16);
    EXPECT_EQ(sixteen.first().size, 16);
    EXPECT_EQ(sixteen.last().size, 1);

    // Empty children count only when every child is empty.
    QList<DiskNode> mixed = children(3);
    mixed.insert(1, file("/d/empty", 0));
    EXPECT_EQ(SpaceExplorerEngine::groupedChildren(mixed, 15, "Other", parent).size(), 3);
    const QList<DiskNode> empty = children(20, 0);
    EXPECT_EQ(SpaceExplorerEngine::groupedChildren(empty, 15, "Other", parent), empty.first(15));
}

} // namespace

} // namespace SpaceExplorerTreeTestFile
