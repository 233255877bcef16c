// Scans of a generated home: each category's items, their order, sizes and
// dates, the unreadable folders, and no access date changed by looking.
#include "tools/disk/CleanupEngine.h"
#include "tools/disk/CleanupHome.h"

#include "support/AsOtherUser.h"

#include <QDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace CleanupScanTestFile {

namespace {

const QDateTime scanTime = QDateTime::currentDateTime();

CleanupFinding scanRow(const CleanupHome& home, const char* id)
{
    return CleanupEngine::scan(home.category(QString::fromLatin1(id)), scanTime);
}

// Expected "path: size" lines, sizes as find reports them.
QStringList expected(const CleanupHome& home, const QStringList& relativePaths)
{
    QStringList lines;
    for (const QString& relative : relativePaths)
        lines.append(relative + ": " + QString::number(home.findSize(home.path() + "/" + relative)));
    return lines;
}

const char* const generatedHome = R"(
mkdir -p cache/app1/deep cache/Homebrew cache/homebrew cache/ccache/0 cache/pip cache/empty cache/links-only
fallocate -l 300K cache/app1/blob
fallocate -l 44K cache/app1/deep/small
ln -s /usr/share cache/app1/share-link
ln -s ../app1/blob cache/links-only/blob
ln -s /usr cache/usr-link
fallocate -l 64K cache/loose-file
fallocate -l 200K cache/Homebrew/bottle
fallocate -l 100K cache/homebrew/lower-case
fallocate -l 120K cache/ccache/0/object
echo 'max_size = 5G' > cache/ccache/ccache.conf
fallocate -l 80K cache/pip/wheel
mkdir -p .npm/_cacache/content Downloads/bundle.iso
fallocate -l 90K .npm/_cacache/content/entry
fallocate -l 256K Downloads/Setup.DEB
fallocate -l 128K Downloads/x.deb.zip
fallocate -l 48K Downloads/readme.txt
fallocate -l 32K Downloads/bundle.iso/part
mkdir -p "tmp/mozilla_$(id -un)0"
fallocate -l 50K "tmp/mozilla_$(id -un)0/invoice.pdf"
touch -m -d '2025-06-01 09:00' cache/app1
touch -a -d '2025-03-01 10:00' cache/app1
)";

TEST(CleanupScan, FindsEachCategorysItemsLargestFirst)
{
    CleanupHome home;
    ASSERT_TRUE(home.sh(QString::fromLatin1(generatedHome)));

    const CleanupFinding caches = scanRow(home, "app-caches");
    EXPECT_EQ(describe(caches.items, home.path()),
              expected(home, {"cache/app1", "cache/homebrew", "cache/loose-file"}));
    EXPECT_TRUE(caches.unreadable.isEmpty());
    // The access date, although the folder was modified later.
    ASSERT_FALSE(caches.items.isEmpty());
    EXPECT_EQ(caches.items[0].lastUsed,
              QDateTime(QDate(2025, 3, 1), QTime(10, 0)));

    EXPECT_EQ(describe(scanRow(home, "xcode-build").items, home.path()), expected(home, {"cache/ccache/0"}));
    EXPECT_TRUE(scanRow(home, "xcode-build").unreadable.isEmpty()); // .ccache and go-build are missing
    EXPECT_EQ(scanRow(home, "xcode-archives"), (CleanupFinding{home.category("xcode-archives"), {}, {}}));
    EXPECT_EQ(describe(scanRow(home, "developer-caches").items, home.path()),
              expected(home, {"cache/Homebrew/bottle", ".npm/_cacache/content", "cache/pip/wheel"}));
    const QString mail = home.sh("echo \"tmp/mozilla_$(id -un)0/invoice.pdf\"")->trimmed();
    EXPECT_EQ(describe(scanRow(home, "mail-downloads").items, home.path()), expected(home, {mail}));
    EXPECT_EQ(describe(scanRow(home, "downloads-installers").items, home.path()),
              expected(home, {"Downloads/Setup.DEB", "Downloads/bundle.iso"}));

    // The sizes are the allocated bytes, not the names' lengths or link targets.
    EXPECT_EQ(caches.items[0].size, (300 + 44) * 1024);
}

TEST(CleanupScan, ListsAFolderThatCannotBeOpenedAsUnreadable)
{
    CleanupHome home;
    ASSERT_TRUE(home.sh("mkdir -p cache/go-build/00 cache/ccache/1 && fallocate -l 8K cache/go-build/00/a\n"
                        "fallocate -l 12K cache/ccache/1/b && chmod 000 cache/go-build\n"
                        "if [ \"$(id -u)\" = 0 ]; then chown -R 65534:65534 .; fi"));
    AsOtherUser other;
    ASSERT_TRUE(other.ok());
    const CleanupFinding finding = scanRow(home, "xcode-build");
    EXPECT_EQ(describe(finding.items, home.path()), QStringList({"cache/ccache/1: 12288"}));
    EXPECT_EQ(finding.unreadable, QList<QUrl>({QUrl::fromLocalFile(home.cache() + "/go-build")}));
}

TEST(CleanupScan, SortKeepsDiscoveryOrderForEqualSizes)
{
    QList<CleanupItem> items;
    for (const auto& [name, size] : QList<std::pair<QString, qint64>>{{"a", 5}, {"b", 9}, {"c", 5}, {"d", 9}, {"e", 1}})
        items.append({QUrl::fromLocalFile("/h/" + name), size, std::nullopt});
    CleanupEngine::sortBySizeDescending(items);
    EXPECT_EQ(describe(items, "/h"), QStringList({"b: 9", "d: 9", "a: 5", "c: 5", "e: 1"}));
}

// Listing a folder under relatime writes its access date; the scan must not,
// or it would make the projects it judges look used.
TEST(CleanupScan, LeavesEveryFoldersAccessDateAlone)
{
    CleanupHome home;
    ASSERT_TRUE(home.sh(QString::fromLatin1(generatedHome) + R"(
mkdir -p Projects/app/node_modules/left-pad/lib Projects/app/src/a/b Code/tool/target/debug control
echo '{}' > Projects/app/package.json
echo '[package]' > Code/tool/Cargo.toml
fallocate -l 16K Projects/app/node_modules/left-pad/lib/index.js
fallocate -l 24K Code/tool/target/debug/tool
find . -exec touch -h -d '60 days ago' {} +
find . -type d > dirs.lst
)"));
    // Reading folder lists updates access dates too, so the folders are listed
    // once, then dated, then only ever stat'ed.
    const auto accessDates = [&] { return home.sh("xargs -d '\\n' stat -c '%n %X' < dirs.lst"); };
    ASSERT_TRUE(home.sh("xargs -d '\\n' touch -a -d '60 days ago' < dirs.lst"));

    // The file system must record access dates for this check to mean anything.
    const std::optional<QString> listed = home.sh("stat -c %X control && ls control && stat -c %X control");
    ASSERT_TRUE(listed);
    if (listed->split('\n')[0] == listed->split('\n')[1])
        GTEST_SKIP() << "this file system does not record access dates";
    ASSERT_TRUE(home.sh("touch -a -d '60 days ago' control"));
    const std::optional<QString> before = accessDates();
    ASSERT_TRUE(before);

    qsizetype items = 0;
    for (const CleanupCategory& category : CleanupCategory::catalog(home.path()))
        items += CleanupEngine::scan(category, scanTime).items.size();
    EXPECT_EQ(items, 12); // the walk reached the folders it had to look into
    EXPECT_EQ(accessDates(), before);
}

} // namespace

} // namespace CleanupScanTestFile
