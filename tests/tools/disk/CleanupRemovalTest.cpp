// Removal of scanned items: permanently or to the Trash, never through a link,
// never into another mount, read-only folders of the user included.
#include "tools/disk/CleanupEngine.h"
#include "tools/disk/CleanupHome.h"
#include "support/Mounted.h"

#include "support/AsOtherUser.h"
#include "support/OwnMountNamespace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace CleanupRemovalTestFile {

namespace {

const QDateTime scanTime = QDateTime::currentDateTime();

bool present(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

qint64 total(const QList<CleanupItem>& items)
{
    qint64 sum = 0;
    for (const CleanupItem& item : items)
        sum += item.size;
    return sum;
}

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The Trash entry of a file name: its "Path=" percent-decoded, or nothing.
std::optional<QString> trashedFrom(const CleanupHome& home, const QString& name)
{
    QFile info(home.data() + "/Trash/info/" + name + ".trashinfo");
    if (!present(home.data() + "/Trash/files/" + name) || !info.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : info.readAll().split('\n'))
        if (line.startsWith("Path="))
            return QUrl::fromPercentEncoding(line.mid(5));
    return std::nullopt;
}

TEST(CleanupRemoval, PermanentCategoryItemsAreDeletedAndCounted)
{
    CleanupHome home;
    ASSERT_TRUE(home.sh("mkdir -p cache/app/a/b cache/Homebrew && fallocate -l 40K cache/app/a/b/f\n"
                        "fallocate -l 12K cache/app/top && fallocate -l 20K cache/loose\n"
                        "fallocate -l 8K cache/Homebrew/bottle && ln -s app cache/app-link"));
    const CleanupCategory caches = home.category("app-caches");
    const CleanupFinding finding = CleanupEngine::scan(caches, scanTime);
    ASSERT_EQ(finding.items.size(), 2);

    const CleanupRemovalResult result = CleanupEngine::remove(finding.items, caches);
    EXPECT_EQ(result, (CleanupRemovalResult{total(finding.items), 0, {}}));
    EXPECT_EQ(result.deletedBytes, 72 * 1024);
    EXPECT_FALSE(present(home.cache() + "/app"));
    EXPECT_FALSE(present(home.cache() + "/loose"));
    // What was not an item stays.
    EXPECT_TRUE(present(home.cache() + "/Homebrew/bottle"));
    EXPECT_TRUE(present(home.cache() + "/app-link"));
}

TEST(CleanupRemoval, TrashCategoryItemsLandInTheTrashWithTheirPaths)
{
    CleanupHome home;
    ASSERT_TRUE(home.sh("mkdir -p 'Downloads/Live image.iso' && fallocate -l 30K 'Downloads/Live image.iso/part'\n"
                        "fallocate -l 50K 'Downloads/tool 100%.deb' && fallocate -l 9K Downloads/notes.txt"));
    const CleanupCategory installers = home.category("downloads-installers");
    const CleanupFinding finding = CleanupEngine::scan(installers, scanTime);
    ASSERT_EQ(finding.items.size(), 2);

    const CleanupRemovalResult result = CleanupEngine::remove(finding.items, installers);
    EXPECT_EQ(result, (CleanupRemovalResult{0, total(finding.items), {}}));
    for (const QString name : {"Live image.iso", "tool 100%.deb"}) {
        EXPECT_FALSE(present(home.path() + "/Downloads/" + name)) << name;
        EXPECT_EQ(trashedFrom(home, name), home.path() + "/Downloads/" + name) << name;
    }
    EXPECT_TRUE(present(home.path() + "/Downloads/notes.txt"));
}

struct KindCase {
    const char* name;
    const char* categoryId;
    const char* folder; // where the category's items are
};

const KindCase kinds[] = {
    {"permanent", "app-caches", "cache"},
    {"trash", "downloads-installers", "Downloads"},
};

TEST(CleanupRemoval, VanishedItemFailsAloneWithItsReason)
{
    for (const KindCase& kind : kinds) {
        CleanupHome home;
        const QString folder = QString::fromLatin1(kind.folder);
        ASSERT_TRUE(home.sh("mkdir -p " + folder + " && fallocate -l 16K " + folder + "/a.iso\n"
                            "fallocate -l 8K " + folder + "/b.iso && fallocate -l 4K " + folder + "/c.iso"));
        const CleanupCategory category = home.category(kind.categoryId);
        const CleanupFinding finding = CleanupEngine::scan(category, scanTime);
        ASSERT_EQ(finding.items.size(), 3) << kind.name;
        ASSERT_TRUE(home.sh("rm " + folder + "/b.iso"));

        const CleanupRemovalResult result = CleanupEngine::remove(finding.items, category);
        EXPECT_EQ(result.failures, QStringList({"b.iso: " + reason(ENOENT)})) << kind.name;
        EXPECT_EQ(result.deletedBytes + result.trashedBytes, 20 * 1024) << kind.name;
        EXPECT_FALSE(present(home.path() + "/" + folder + "/a.iso")) << kind.name;
        EXPECT_FALSE(present(home.path() + "/" + folder + "/c.iso")) << kind.name;
    }
}

// A folder swapped for a link between scan and clean-up: the link goes, its target stays.
TEST(CleanupRemoval, FolderSwappedForALinkLeavesItsTargetAlone)
{
    for (const KindCase& kind : kinds) {
        CleanupHome home;
        const QString folder = QString::fromLatin1(kind.folder);
        ASSERT_TRUE(home.sh("mkdir -p " + folder + "/disk.iso/sub outside/keep && fallocate -l 16K "
                            + folder + "/disk.iso/sub/x\n"
                              "fallocate -l 4K outside/keep/precious && fallocate -l 4K outside/top"));
        const CleanupCategory category = home.category(kind.categoryId);
        const CleanupFinding finding = CleanupEngine::scan(category, scanTime);
        ASSERT_EQ(finding.items.size(), 1) << kind.name;
        ASSERT_TRUE(home.sh("rm -r " + folder + "/disk.iso && ln -s \"$HOME/outside\" " + folder + "/disk.iso"));

        const CleanupRemovalResult result = CleanupEngine::remove(finding.items, category);
        EXPECT_TRUE(result.failures.isEmpty()) << kind.name << result.failures.join(", ");
        EXPECT_FALSE(present(home.path() + "/" + folder + "/disk.iso")) << kind.name;
        EXPECT_TRUE(present(home.path() + "/outside/keep/precious")) << kind.name;
        EXPECT_TRUE(present(home.path() + "/outside/top")) << kind.name;
    }
}

// A project folder above the item swapped for a link: nothing is reached through it.
TEST(CleanupRemoval, ItemBehindALinkedFolderIsNotReached)
{
    for (const auto removal : {CleanupCategory::Removal::permanent, CleanupCategory::Removal::trash}) {
        CleanupHome home;
        ASSERT_TRUE(home.sh("mkdir -p Projects/app/node_modules/pkg && echo '{}' > Projects/app/package.json\n"
                            "fallocate -l 8K Projects/app/node_modules/pkg/index.js\n"
                            "find Projects -exec touch -h -d '90 days ago' {} +"));
        CleanupCategory projects = home.category("project-dependencies");
        projects.removal = removal;
        const CleanupFinding finding = CleanupEngine::scan(projects, scanTime);
        ASSERT_EQ(finding.items.size(), 1);
        ASSERT_TRUE(home.sh("mv Projects/app outside && ln -s \"$HOME/outside\" Projects/app"));

        const CleanupRemovalResult result = CleanupEngine::remove(finding.items, projects);
        EXPECT_EQ(result.failures, QStringList({"node_modules: " + reason(ENOTDIR)}));
        EXPECT_EQ(result.deletedBytes + result.trashedBytes, 0);
        EXPECT_TRUE(present(home.path() + "/outside/node_modules/pkg/index.js"));
    }
}

TEST(CleanupRemoval, ReadOnlySubtreeOfTheUserIsRemoved)
{
    CleanupHome home;
    ASSERT_TRUE(home.sh("mkdir -p cache/ro/sub/locked && fallocate -l 24K cache/ro/sub/file\n"
                        "fallocate -l 8K cache/ro/sub/locked/inner && fallocate -l 4K cache/ro/top\n"
                        "chmod 0444 cache/ro/top cache/ro/sub/file && chmod 0000 cache/ro/sub/locked\n"
                        "chmod 0500 cache/ro/sub cache/ro\n"
                        "if [ \"$(id -u)\" = 0 ]; then chown -R 65534:65534 .; fi"));
    AsOtherUser other;
    ASSERT_TRUE(other.ok());
    // The check means something only when the bits bind this process.
    ASSERT_NE(::access(QFile::encodeName(home.cache() + "/ro/sub/locked").constData(), R_OK), 0);
    const CleanupCategory caches = home.category("app-caches");
    const CleanupFinding finding = CleanupEngine::scan(caches, scanTime);
    ASSERT_EQ(describe(finding.items, home.path()), QStringList({"cache/ro: 28672"}));

    const CleanupRemovalResult result = CleanupEngine::remove(finding.items, caches);
    EXPECT_EQ(result, (CleanupRemovalResult{28672, 0, {}}));
    EXPECT_FALSE(present(home.cache() + "/ro"));
}

TEST(CleanupRemoval, MountPointInsideAnItemIsLeftAndReported)
{
    if (reranInOwnMountNamespace())
        return;
    struct MountCase {
        const char* name;
        const char* source; // relative to home, or a file system name
        const char* type;
        unsigned long flags;
    };
    for (const MountCase& c : {MountCase{"tmpfs", "none", "tmpfs", 0}, MountCase{"bind", "outside", nullptr, MS_BIND}}) {
        CleanupHome home;
        ASSERT_TRUE(home.sh("mkdir -p cache/item/mnt cache/item/a outside && fallocate -l 8K cache/item/a/f\n"
                            "fallocate -l 4K outside/precious"));
        const QString source = c.type ? QString::fromLatin1(c.source) : home.path() + "/" + c.source;
        const Mounted mounted(home.cache() + "/item/mnt", QFile::encodeName(source).constData(), c.type, c.flags);
        ASSERT_TRUE(mounted.ok()) << c.name << ": " << std::strerror(errno);
        ASSERT_TRUE(home.sh("fallocate -l 4K cache/item/mnt/on-mount"));
        const CleanupCategory caches = home.category("app-caches");
        const CleanupFinding finding = CleanupEngine::scan(caches, scanTime);
        ASSERT_EQ(finding.items.size(), 1) << c.name;

        const CleanupRemovalResult result = CleanupEngine::remove(finding.items, caches);
        EXPECT_EQ(result, (CleanupRemovalResult{0, 0, {"item: " + reason(EBUSY)}})) << c.name;
        EXPECT_TRUE(present(home.cache() + "/item/mnt/on-mount")) << c.name;
        EXPECT_FALSE(present(home.cache() + "/item/a")) << c.name;
        if (!c.type) {
            EXPECT_TRUE(present(home.path() + "/outside/precious"));
        }
    }
}

} // namespace

} // namespace CleanupRemovalTestFile
