// The staging folder on real disk: fresh private folders per drop, writes with
// safe names, and pruning by age and kept paths that never follows a link.
#include "ui/drops/StagingEnvironment.h"

#include "ui/drops/DropStaging.h"
#include "ui/drops/EncodedImage.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DropStagingTestFile {

namespace {

// A failed ASSERT in a helper returns from the helper only; the calling test is marked as failed
// but runs on. The file is closed, and its content flushed, when the function ends.
void makeFile(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Sets an entry's modification time without following a link.
void age(const QString& path, const QDateTime& now, int seconds)
{
    const qint64 when = now.toSecsSinceEpoch() - seconds;
    // utimensat takes the access time first and the modification time second; both are set to the
    // same whole second.
    const timespec times[2] = {{time_t(when), 0}, {time_t(when), 0}};
    // AT_SYMLINK_NOFOLLOW dates the link itself. Without it, ageing "rootlink" below would change
    // the folder it points to and leave the link young.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0) << path.toStdString();
}

} // namespace

TEST(DropStaging, EachDropGetsItsOwnPrivateFolderUnderThePrivateTemporaryFolder)
{
    // The environment has to exist before the first call, because makeDropStagingFolder takes no
    // path and its result is compared with env.root().
    StagingEnvironment env;
    const auto first = makeDropStagingFolder();
    const auto second = makeDropStagingFolder();
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(QFileInfo(*first).absolutePath(), env.root());
    // The folder name is exactly eight hex digits in capitals.
    EXPECT_TRUE(QFileInfo(*first).fileName().contains(QRegularExpression(QStringLiteral("^[0-9A-F]{8}$"))));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(env.root()).constData(), &info), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions. The root is
    // checked as well as the drop's folder: neither may give group or others access.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(*first).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(DropStaging, AStagingRootThatIsALinkIsNotUsed)
{
    StagingEnvironment env;
    QTemporaryDir elsewhere;
    // The first argument is the target and the second the link's own path. Linking succeeds only
    // while nothing exists at the root, so it has to come before any staging call.
    ASSERT_TRUE(QFile::link(elsewhere.path(), env.root()));
    EXPECT_FALSE(makeDropStagingFolder());
    EXPECT_FALSE(writeDroppedImageData("data", QStringLiteral("png"), std::nullopt));
    // An empty result alone wouldn't show that nothing was created on the way, so the link's
    // target is looked at too.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

TEST(DropStaging, WritesBytesAndConvertedImagesUnderSafeNames)
{
    StagingEnvironment env;
    // The slash and the colon each become a dash and the space stays: "a/b: c" gives "a-b- c.png".
    const auto written = writeDroppedImageData(encodedImage("PNG"), QStringLiteral("png"), QStringLiteral("a/b: c"));
    ASSERT_TRUE(written);
    EXPECT_EQ(QFileInfo(written->toLocalFile()).fileName(), QStringLiteral("a-b- c.png"));
    QFile file(written->toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), encodedImage("PNG"));

    // The input is a BMP although the function is named after TIFF. Having two different sides, 5
    // by 2, also shows up swapped dimensions.
    const auto converted = writeDroppedTIFFAsPNG(encodedImage("BMP", {5, 2}), std::nullopt);
    ASSERT_TRUE(converted);
    EXPECT_EQ(QFileInfo(converted->toLocalFile()).fileName(), QStringLiteral("Brimora-Image.png"));
    const QImage read(converted->toLocalFile(), "PNG");
    // A failed read gives a null image of size 0 by 0, which fails here as well.
    EXPECT_EQ(read.size(), QSize(5, 2));

    // Counted after the two successful writes, so that the comparison below shows whether a
    // refused image leaves an empty folder behind.
    const int foldersBefore = env.entries().size();
    EXPECT_FALSE(writeDroppedTIFFAsPNG("not an image", std::nullopt));
    EXPECT_EQ(env.entries().size(), foldersBefore);
}

TEST(DropStaging, PruningSparesKeptYoungAndHiddenEntriesAndNeverFollowsLinks)
{
    QTemporaryDir root;
    QTemporaryDir outside;
    const QString r = root.path();
    // One fixed moment serves both for setting the ages and for pruning, so the ages are exact
    // however long the setup takes.
    const QDateTime now = QDateTime::currentDateTime();
    makeFile(outside.filePath(QStringLiteral("precious.txt")));

    makeFile(r + QStringLiteral("/OLD00000/a.png"));
    makeFile(r + QStringLiteral("/YOUNG000/b.png"));
    makeFile(r + QStringLiteral("/KEPTDIR0/sub/kept.png"));
    makeFile(r + QStringLiteral("/keptfile.png"));
    // This name begins with the whole name of a kept folder. It must still be pruned, which a
    // plain prefix comparison of the paths would prevent.
    makeFile(r + QStringLiteral("/KEPTDIR0-sibling/c.png"));
    makeFile(r + QStringLiteral("/.hidden/d.png"));
    // An old drop folder holding a link to a folder outside, and a link in the root itself.
    makeFile(r + QStringLiteral("/LINKS000/e.png"));
    ASSERT_TRUE(QFile::link(outside.path(), r + QStringLiteral("/LINKS000/out")));
    ASSERT_TRUE(QFile::link(outside.path(), r + QStringLiteral("/rootlink")));

    // Ageing comes after all files and links are made, since adding an entry to a folder renews
    // the folder's modification time. Only the top entries are aged: the files inside stay new, so
    // it's the entry's own time that counts.
    for (const char* entry : {"OLD00000", "KEPTDIR0", "keptfile.png", "KEPTDIR0-sibling", ".hidden", "LINKS000", "rootlink"})
        age(r + QLatin1Char('/') + QLatin1String(entry), now, 1000);
    age(r + QStringLiteral("/YOUNG000"), now, 10);

    // The "./" in the first path has to be normalised before comparing. A kept file deep inside
    // protects the whole top folder that holds it. With the limit at 900 seconds, entries of age
    // 1000 are due and the one of age 10 is not.
    pruneDropStagingFolder({QUrl::fromLocalFile(r + QStringLiteral("/KEPTDIR0/sub/./kept.png")),
                            QUrl::fromLocalFile(r + QStringLiteral("/keptfile.png"))},
                           now, r, 900);

    // Hidden and System make the listing show dot entries and broken links too, so a leftover
    // can't go unnoticed. Both links are gone as links, while the folder they pointed to remains.
    EXPECT_EQ(QDir(r).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{QStringLiteral(".hidden"), QStringLiteral("KEPTDIR0"), QStringLiteral("YOUNG000"),
                           QStringLiteral("keptfile.png")}));
    EXPECT_TRUE(QFile::exists(r + QStringLiteral("/KEPTDIR0/sub/kept.png")));
    EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("precious.txt"))));

    // Age 0 takes everything that is not kept or hidden, young or not.
    pruneDropStagingFolder({QUrl::fromLocalFile(r + QStringLiteral("/keptfile.png"))}, now, r, 0);
    // The kept list holds for one call only: KEPTDIR0 goes now because this call no longer names
    // it.
    EXPECT_EQ(QDir(r).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{QStringLiteral(".hidden"), QStringLiteral("keptfile.png")}));
    EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("precious.txt"))));
}

TEST(DropStaging, PruningThroughALinkedFolderDeletesNothing)
{
    QTemporaryDir base;
    QTemporaryDir target;
    makeFile(target.filePath(QStringLiteral("DROP0000/a.png")));
    const QString link = base.filePath(QStringLiteral("Brimora-Drops"));
    ASSERT_TRUE(QFile::link(target.path(), link));
    // Nothing is kept and the age is 0, so only the refusal to work through a link can save the
    // file.
    pruneDropStagingFolder({}, QDateTime::currentDateTime(), link, 0);
    EXPECT_TRUE(QFile::exists(target.filePath(QStringLiteral("DROP0000/a.png"))));

    // The default root follows the private folder, which is checked the same way.
    StagingEnvironment env;
    ASSERT_TRUE(QFile::link(target.path(), env.root()));
    pruneDropStagingFolder({}, QDateTime::currentDateTime());
    EXPECT_TRUE(QFile::exists(target.filePath(QStringLiteral("DROP0000/a.png"))));
}

} // namespace DropStagingTestFile
