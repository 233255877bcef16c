#include "framework/ApplicationDataFolder.h"
#include "framework/FileURLs.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace FilesAndFoldersTestFile {

TEST(ExistingFileURLs, KeepsExistingPathsOnceInOrderWithCleanedPaths)
{
    QTemporaryDir dir;
    const QString png = Fixtures::png(dir.path());
    const QString sub = Fixtures::folder(dir.path(), QStringLiteral("sub"));
    const QList<QUrl> input = {
        QUrl::fromLocalFile(sub),
        QUrl::fromLocalFile(dir.path() + QStringLiteral("/sub/../shot.png")),
        QUrl::fromLocalFile(dir.path() + QStringLiteral("/missing.png")),
        QUrl(QStringLiteral("https://example.org/shot.png")),
        QUrl::fromLocalFile(png), // same path as the second, written plainly
    };
    EXPECT_EQ(existingFileURLs(input), (QList<QUrl>{QUrl::fromLocalFile(sub), QUrl::fromLocalFile(png)}));
    EXPECT_TRUE(existingFileURLs({}).isEmpty());
}

class DataFolderSetUp : public ::testing::Test {
protected:
    QTemporaryDir base;
    QString older() const { return base.path() + QStringLiteral("/Velmarin"); }
    QString folder() const { return base.path() + QStringLiteral("/Brimora"); }
    void writeOlder(const QString& relative, const QByteArray& content)
    {
        const QString path = older() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(DataFolderSetUp, CreatesAPrivateEmptyFolderWhenThereIsNoOlderOne)
{
    EXPECT_EQ(ApplicationDataFolder::setUp(base.path()), folder());
    EXPECT_TRUE(QFileInfo(folder()).isDir());
    EXPECT_TRUE(QDir(folder()).isEmpty());
    EXPECT_EQ(QFileInfo(folder()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST_F(DataFolderSetUp, CopiesClipboardAndJobHistoryOnceAndKeepsTheOlderFolder)
{
    writeOlder(QStringLiteral("job_history.json"), "[]");
    writeOlder(QStringLiteral("Clipboard/history.json"), "{\"a\":1}");
    writeOlder(QStringLiteral("Clipboard/blobs/x.png"), "png");
    writeOlder(QStringLiteral("Other/keep.txt"), "x");

    ApplicationDataFolder::setUp(base.path());
    EXPECT_EQ(read(folder() + QStringLiteral("/job_history.json")), "[]");
    EXPECT_EQ(read(folder() + QStringLiteral("/Clipboard/blobs/x.png")), "png");
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/Other")));
    EXPECT_TRUE(QFileInfo::exists(older() + QStringLiteral("/job_history.json")));

    // Once the folder exists the older one is never looked at again.
    QFile::remove(folder() + QStringLiteral("/job_history.json"));
    ApplicationDataFolder::setUp(base.path());
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/job_history.json")));
}

TEST_F(DataFolderSetUp, CopiesOnlyWhatTheOlderFolderHas)
{
    writeOlder(QStringLiteral("job_history.json"), "[1]");
    ApplicationDataFolder::setUp(base.path());
    EXPECT_EQ(read(folder() + QStringLiteral("/job_history.json")), "[1]");
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/Clipboard")));
}

TEST_F(DataFolderSetUp, AFileInTheWayIsLeftAloneAndThePathStillReturned)
{
    writeOlder(QStringLiteral("job_history.json"), "[]");
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();
    EXPECT_EQ(ApplicationDataFolder::setUp(base.path()), folder());
    EXPECT_EQ(read(folder()), "not a folder");
}

} // namespace FilesAndFoldersTestFile
