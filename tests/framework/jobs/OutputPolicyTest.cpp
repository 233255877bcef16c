/*
 * Checks where an output file goes, what it is called and how it reaches that name. The tests on
 * folders and names call the policy functions directly. Those built on the fixture run against a
 * made-up home, so folders can be deleted to force a fallback. A pending output is followed from
 * its dot-named file through writing to placing, which picks the first free name at that moment.
 * Dropping, cancelling and sixteen threads racing for one name are covered as well, and each time
 * the folder is listed to show that nothing stray remains.
 */
#include "framework/jobs/OutputPolicy.h"
#include "framework/jobs/PendingOutput.h"
#include "framework/jobs/PlacedOutputs.h"
#include "support/Fixtures.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <thread>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace OutputPolicyTestFile {

namespace {

// QDir::tempPath() can point elsewhere through the environment, so the two fixed paths are listed
// too and the table below holds either way.
QStringList systemRoots() { return {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp")}; }

// Hidden files are included because a pending output has a name starting with a dot, and a
// leftover one would otherwise go unseen. Subfolders are not listed. Sorting by name lets a test
// compare the whole list.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Gives each test its own set of folders below one temporary home, with nothing taken from the
// user's real Downloads or Desktop.
class Places : public ::testing::Test {
protected:
    TempHome home;
    OutputLocations places;
    QString work;

    void SetUp() override
    {
        // mkpath creates missing parents, so "tmp/drop" makes the temporary root and a folder
        // inside it.
        for (const char* folder : {"Downloads", "Desktop", "tmp/drop", "work"})
            QDir().mkpath(home.path() + QLatin1Char('/') + QLatin1String(folder));
        // Only this folder counts as temporary here. With the system's roots, a home created below
        // /tmp would turn the work folder into a temporary one and every output would fall back.
        places.temporaryRoots = {home.path() + QStringLiteral("/tmp")};
        places.downloads = home.path() + QStringLiteral("/Downloads");
        places.desktop = home.path() + QStringLiteral("/Desktop");
        places.home = home.path();
        work = home.path() + QStringLiteral("/work");
    }
    QUrl input(const QString& path) const { return QUrl::fromLocalFile(path); }
};

} // namespace

TEST(TemporaryFolders, TheRootsAndWhatLiesBelowThemOnly)
{
    // A root matches whole path components, so "/tmpfiles" is not below "/tmp" although the text
    // begins the same. Paths are cleaned first: "/tmp/../home/u" is really "/home/u".
    const struct {
        const char* folder;
        bool temporary;
    } cases[] = {
        {"/tmp", true},
        {"/tmp/", true},
        {"/tmp/a/b", true},
        {"/tmpfiles", false},
        {"/tmpfiles/x", false},
        {"/var/tmp/x", true},
        {"/var/tmpx", false},
        {"/tmp/../home/u", false},
        {"/home/u/tmp", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isTemporaryFolder(QString::fromUtf8(c.folder), systemRoots()), c.temporary) << c.folder;
}

TEST(TemporaryFolders, SystemPlacesCountTheTemporaryAndRuntimeFolders)
{
    const OutputLocations places = OutputLocations::system();
    EXPECT_TRUE(isTemporaryFolder(QDir::tempPath() + QStringLiteral("/x"), places.temporaryRoots));
    EXPECT_TRUE(isTemporaryFolder(QStringLiteral("/tmp"), places.temporaryRoots));
    EXPECT_TRUE(isTemporaryFolder(QStringLiteral("/var/tmp/y"), places.temporaryRoots));
    // The variable is not set in every session, so its folder is only checked where there is one.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        EXPECT_TRUE(isTemporaryFolder(runtime + QStringLiteral("/drop"), places.temporaryRoots));
    }
    EXPECT_FALSE(isTemporaryFolder(QDir::homePath() + QStringLiteral("/Pictures"), places.temporaryRoots));
}

// The folder is asked for as link/inner while the root is scratch. Comparing the two texts would
// find no match; only resolving the link shows that it lies below the root.
TEST(TemporaryFolders, ALinkIntoATemporaryFolderCounts)
{
    TempHome home;
    const QString target = home.path() + QStringLiteral("/scratch");
    QDir().mkpath(target + QStringLiteral("/inner"));
    const QString link = home.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_TRUE(isTemporaryFolder(link + QStringLiteral("/inner"), {target}));
}

// Only the last suffix is cut, and a leading dot does not start one, so ".profile" stays whole.
// Number 1 adds nothing to the name, counting shows from 2 on, and an empty extension leaves no
// trailing dot.
TEST(OutputNames, BaseNamesAndNumbers)
{
    EXPECT_EQ(baseNameWithoutExtension(QStringLiteral("photo.png")), QStringLiteral("photo"));
    EXPECT_EQ(baseNameWithoutExtension(QStringLiteral("a.tar.gz")), QStringLiteral("a.tar"));
    EXPECT_EQ(baseNameWithoutExtension(QStringLiteral(".profile")), QStringLiteral(".profile"));
    EXPECT_EQ(baseNameWithoutExtension(QStringLiteral("README")), QStringLiteral("README"));
    EXPECT_EQ(numberedFileName(QStringLiteral("a-clean"), 1, QStringLiteral("png")), QStringLiteral("a-clean.png"));
    EXPECT_EQ(numberedFileName(QStringLiteral("a-clean"), 3, QStringLiteral("png")), QStringLiteral("a-clean-3.png"));
    EXPECT_EQ(numberedFileName(QStringLiteral("notes"), 2, QString()), QStringLiteral("notes-2"));
}

TEST_F(Places, OutputsGoBesideTheirInputUnlessItsFolderIsTemporary)
{
    const OutputPolicy same;
    EXPECT_EQ(same.outputDirectory(input(work + QStringLiteral("/a.png")), places), work);
    EXPECT_EQ(same.outputDirectory(input(home.path() + QStringLiteral("/tmp/drop/a.png")), places),
              places.downloads);
    EXPECT_EQ(same.outputDirectory(input(home.path() + QStringLiteral("/tmp/a.png")), places), places.downloads);
    // A folder that cannot be written (here: one that is not there) falls back too.
    EXPECT_EQ(same.outputDirectory(input(home.path() + QStringLiteral("/gone/a.png")), places), places.downloads);
}

// Each folder is deleted in turn so that the next choice has to step in: Downloads gone gives
// Desktop, both gone gives the home folder.
TEST_F(Places, FallbackIsDownloadsThenDesktopThenHome)
{
    const QUrl temporaryInput = input(home.path() + QStringLiteral("/tmp/a.png"));
    QDir(places.downloads).removeRecursively();
    EXPECT_EQ(OutputPolicy().outputDirectory(temporaryInput, places), places.desktop);
    QDir(places.desktop).removeRecursively();
    EXPECT_EQ(OutputPolicy().outputDirectory(temporaryInput, places), home.path());
}

TEST_F(Places, ACustomFolderIsUsedWhileItIsThereAndWritable)
{
    const QString chosen = home.path() + QStringLiteral("/chosen");
    QDir().mkpath(chosen);
    const OutputPolicy custom{OutputDestination::customFolder(QUrl::fromLocalFile(chosen))};
    EXPECT_EQ(custom.outputDirectory(input(work + QStringLiteral("/a.png")), places), chosen);
    QDir(chosen).removeRecursively();
    // A lost custom folder leads to Downloads and not to the input's own folder, even though that
    // one is writable.
    EXPECT_EQ(custom.outputDirectory(input(work + QStringLiteral("/a.png")), places), places.downloads);
}

TEST_F(Places, OutputURLCountsPastTakenNames)
{
    Fixtures::png(work, QStringLiteral("photo.png"));
    Fixtures::png(work, QStringLiteral("photo-clean.png"));
    const OutputPolicy same;
    const QUrl photo = input(work + QStringLiteral("/photo.png"));
    // "photo-clean.png" is taken, so the count goes on to 2.
    EXPECT_EQ(same.outputURL(photo, QStringLiteral("-clean"), QStringLiteral("png"), places),
              QUrl::fromLocalFile(work + QStringLiteral("/photo-clean-2.png")));
    QDir().mkpath(work + QStringLiteral("/photo-clean-2.png")); // a folder takes a name as well
    EXPECT_EQ(same.outputURL(photo, QStringLiteral("-clean"), QStringLiteral("png"), places),
              QUrl::fromLocalFile(work + QStringLiteral("/photo-clean-3.png")));
    // No extension is given and nothing is called "photo-text", so the name has neither a dot nor
    // a number.
    EXPECT_EQ(same.outputURL(photo, QStringLiteral("-text"), QString(), places),
              QUrl::fromLocalFile(work + QStringLiteral("/photo-text")));
}

// The bytes go into a dot-named file in the target folder, which keeps the extension. Placing it
// finds "a-clean.txt" taken and moves on to "a-clean-2.txt".
TEST_F(Places, APlacedOutputTakesTheNextFreeNameAndNeverReplaces)
{
    const QString existing = Fixtures::text(work, QStringLiteral("a-clean.txt"));
    auto output = PendingOutput::create(work, QStringLiteral("a-clean"), QStringLiteral("txt"));
    ASSERT_TRUE(output.has_value());
    EXPECT_TRUE(QFileInfo(output->path()).fileName().startsWith(QLatin1Char('.')));
    EXPECT_TRUE(output->path().endsWith(QStringLiteral(".txt")));
    QFile file(output->path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("new");
    // Closing flushes the buffered bytes, so the file is complete before it gets its final name.
    file.close();
    const auto placed = output->place();
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(*placed, QUrl::fromLocalFile(work + QStringLiteral("/a-clean-2.txt")));
    QFile old(existing);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_NE(old.readAll(), QByteArray("new"));
    // '-' sorts before '.', which puts the numbered name first. The exact list also shows that the
    // dot-named file is gone.
    EXPECT_EQ(filesIn(work), (QStringList{QStringLiteral("a-clean-2.txt"), QStringLiteral("a-clean.txt")}));
}

TEST_F(Places, OutputsPlacedAtOnceFromManyThreadsAllGetTheirOwnName)
{
    constexpr int count = 16;
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread writes only its own element and no lock is
    // needed.
    std::vector<QString> names(count);
    for (int i = 0; i < count; ++i) {
        // The index is copied because the loop changes it; the rest is captured by reference and
        // outlives the threads, which are joined below.
        threads.emplace_back([&, i] {
            auto output = PendingOutput::create(work, QStringLiteral("shot-clean"), QStringLiteral("png"));
            if (!output)
                return;
            QFile file(output->path());
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray::number(i));
            file.close();
            if (const auto url = output->place())
                names[i] = url->fileName();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const QSet<QString> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), count);
    // Needed beside the size check: a single failed thread leaves one empty name, and 15 real
    // names plus that one still make 16.
    EXPECT_FALSE(distinct.contains(QString()));
    EXPECT_EQ(filesIn(work).size(), count); // no temporary file is left
    for (int i = 0; i < count; ++i) {
        // Reading the number back shows that no thread's file was replaced by another's.
        QFile file(work + QLatin1Char('/') + names[i]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray::number(i)) << names[i];
    }
}

// The inner scope ends the first output's life without placing it, and that alone must remove its
// file.
TEST_F(Places, AnOutputThatIsNotPlacedOrIsCancelledLeavesNoFile)
{
    {
        auto dropped = PendingOutput::create(work, QStringLiteral("a-clean"), QStringLiteral("png"));
        ASSERT_TRUE(dropped.has_value());
        EXPECT_TRUE(QFileInfo::exists(dropped->path()));
    }
    EXPECT_TRUE(filesIn(work).isEmpty());

    std::stop_source stop;
    auto placedOutputs = std::make_shared<PlacedOutputs>();
    auto cancelled = PendingOutput::create(work, QStringLiteral("a-clean"), QStringLiteral("png"), stop.get_token(),
                                           placedOutputs);
    ASSERT_TRUE(cancelled.has_value());
    // The stop comes after the file was created but before it is placed. The output object is
    // still alive when the folder is checked, so the file must be gone through place() itself and
    // not through the destructor.
    stop.request_stop();
    const auto result = cancelled->place();
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().isCancellation());
    EXPECT_TRUE(filesIn(work).isEmpty());
    EXPECT_TRUE(placedOutputs->paths().isEmpty());
    // With the stop already requested, not even the pending file is created.
    EXPECT_FALSE(
        PendingOutput::create(work, QStringLiteral("b"), QStringLiteral("png"), stop.get_token()).has_value());
}

// The message must contain the name the user expects, and the error must not pass for a
// cancellation.
TEST_F(Places, AFolderThatCannotTakeTheFileGivesAMessageNamingIt)
{
    const auto output = PendingOutput::create(home.path() + QStringLiteral("/missing"), QStringLiteral("a-clean"),
                                              QStringLiteral("png"));
    ASSERT_FALSE(output.has_value());
    EXPECT_FALSE(output.error().isCancellation());
    EXPECT_TRUE(output.error().userFacingMessage().contains(QStringLiteral("a-clean.png")))
        << output.error().userFacingMessage();
}

TEST_F(Places, TakingBackPlacedFilesRemovesOnlyPlainFiles)
{
    PlacedOutputs placed;
    const QString file = Fixtures::text(work, QStringLiteral("out.txt"));
    const QString folder = Fixtures::folder(work, QStringLiteral("now-a-folder"));
    placed.record(file);
    placed.record(folder);
    placed.record(work + QStringLiteral("/already-gone.txt"));
    // Of the three recorded paths only the plain file counts as removed. The folder is left alone,
    // the missing path is passed over, and the record is emptied of all three.
    EXPECT_EQ(placed.removeAll(), 1);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(placed.paths().isEmpty());
}

} // namespace OutputPolicyTestFile
