// The recordings folder: names of new recordings, the scan and the delete.
#include "recording/session/RecordingFixture.h"
#include "recording/engine/RecordingLibrary.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RecordingLibraryTestFile {

namespace {

// A fixed time makes the expected names constant: 31 January 2026, 14:05:09 becomes
// Recording-2026-01-31-140509.
const QDateTime stamp(QDate(2026, 1, 31), QTime(14, 5, 9));

// Keeps the order of the items, so comparing the result checks both which files were listed and
// how they were sorted.
QStringList fileNames(const QList<RecordingLibraryItem>& items)
{
    QStringList names;
    for (const RecordingLibraryItem& item : items)
        names.append(item.url.fileName());
    return names;
}

// Covers the plain name, the suffix -2 when one file of the recording exists, and -3 when both
// earlier names are taken.
TEST(RecordingLibrary, NewRecordingTakesTheFirstNameWhoseFilesAreAllFree)
{
    // Must exist before the folder is asked for, since the videos location comes from the
    // environment it changes. Its destructor puts the old values back.
    HomeInProcess place;
    const QString folder = RecordingLibrary::recordingsFolder();
    EXPECT_EQ(folder, QStandardPaths::writableLocation(QStandardPaths::MoviesLocation)
                          + QStringLiteral("/Brimora Recordings"));
    // The check above compares with Qt's own movies location; this one shows that the location
    // really lies in the temporary home.
    EXPECT_EQ(folder, place.recordings());
    // The fixture makes only the Videos folder, so finding this subfolder shows that asking for
    // the path also creates it.
    ASSERT_TRUE(QFileInfo(folder).isDir());

    const QString first = folder + QStringLiteral("/Recording-2026-01-31-140509.mov");
    EXPECT_EQ(RecordingLibrary::newRecordingPath(folder, stamp), first);

    // Any one of the four files of a recording takes its name.
    for (const char* taken : {"Recording-2026-01-31-140509.mov", "Recording-2026-01-31-140509-camera.mov",
                              "Recording-2026-01-31-140509.brimora.json", "Recording-2026-01-31-140509.edit.json"}) {
        SCOPED_TRACE(taken);
        const QString path = folder + QLatin1Char('/') + QLatin1String(taken);
        QFile file(path);
        // Opening for writing creates an empty file, which is enough because a name is taken by
        // existence, not by content.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        EXPECT_EQ(RecordingLibrary::newRecordingPath(folder, stamp),
                  folder + QStringLiteral("/Recording-2026-01-31-140509-2.mov"));
        // Each round must leave only its own file behind. If the .mov stayed, it would block the
        // name in the next round and the -camera.mov case would prove nothing.
        QFile::remove(path);
    }
    // The plain name is now blocked by its movie and -2 by an edit file alone, so the search has
    // to go on to -3. A numbered name needs its companions free as well.
    QFile second(folder + QStringLiteral("/Recording-2026-01-31-140509-2.edit.json"));
    ASSERT_TRUE(second.open(QIODevice::WriteOnly));
    QFile movie(first);
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    EXPECT_EQ(RecordingLibrary::newRecordingPath(folder, stamp),
              folder + QStringLiteral("/Recording-2026-01-31-140509-3.mov"));
}

// The fixture creates A.MOV, x.m4v and z-CAMERA.mov in that order, each with a strictly newer
// creation date, so the scan must return them reversed.
TEST(RecordingLibrary, ScanListsMoviesNewestFirstWithTheirFlagsAndSizes)
{
    HomeInProcess place;
    const QString folder = RecordingLibrary::recordingsFolder();
    ASSERT_TRUE(writeLibraryFixture(folder));

    const QList<RecordingLibraryItem> items = RecordingLibrary::scan(folder);
    ASSERT_EQ(fileNames(items), (QStringList{QStringLiteral("z-CAMERA.mov"), QStringLiteral("x.m4v"),
                                             QStringLiteral("A.MOV")}));
    const qint64 size = QFileInfo(folder + QStringLiteral("/A.MOV")).size();
    ASSERT_GT(size, 0);
    // Compares the whole item. Without companions both flags are false, and the size equals that
    // of A.MOV because both are copies of one source.
    EXPECT_EQ(items[0], (RecordingLibraryItem{QUrl::fromLocalFile(folder + QStringLiteral("/z-CAMERA.mov")), false,
                                              false, size}));
    // The older sidecar alone marks a recording ready for auto-zoom.
    EXPECT_TRUE(items[1].hasMetadata);
    EXPECT_FALSE(items[1].hasEdits);
    // A.MOV has metadata sidecars and an edit file, so both flags are set.
    EXPECT_TRUE(items[2].hasMetadata);
    EXPECT_TRUE(items[2].hasEdits);

    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(RecordingLibrary::scan(folder + QStringLiteral("/missing")).isEmpty());
}

TEST(RecordingLibrary, CreationDateIsTheBirthTimeElseTheModificationTime)
{
    HomeInProcess place;
    const QString path = place.home.writeFile(QStringLiteral("clip.mov"), "x");
    // Taken after the file was written, so it is moved back two seconds. That also absorbs a file
    // clock that lags slightly behind the system clock.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    QFile file(path);
    // A file must be open for its time to be set, and ReadWrite does that without truncating it.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // An old modification time must not move a file the system knows was born now.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
    const std::optional<QDateTime> created = RecordingLibrary::creationDate(path);
    ASSERT_TRUE(created);
    // Not every file system records a birth time. Where there is none, the modification time of
    // 2001 set above must come back instead.
    const bool recordsBirth = QFileInfo(path).birthTime().isValid();
    if (recordsBirth)
        EXPECT_GT(*created, before);
    else
        EXPECT_EQ(created->date(), QDate(2001, 1, 1));
    // A path with no file gives an empty optional.
    EXPECT_FALSE(RecordingLibrary::creationDate(path + QStringLiteral(".gone")));
}

// Needs the temporary home: the Trash lies under the XDG data folder, so the files end up there
// and not in the user's own Trash.
TEST(RecordingLibrary, DeleteMovesTheRecordingAndItsCompanionsToTheTrash)
{
    HomeInProcess place;
    const QString folder = RecordingLibrary::recordingsFolder();
    ASSERT_TRUE(writeLibraryFixture(folder));

    RecordingLibrary::moveRecordingToTrash(folder + QStringLiteral("/A.MOV"));

    for (const char* moved : {"A.MOV", "A-camera.mov", "A.brimora.json", "A.edit.json"}) {
        SCOPED_TRACE(moved);
        const QString name = QLatin1String(moved);
        EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + name));
        EXPECT_TRUE(QFileInfo::exists(place.trash() + QStringLiteral("/files/") + name));
        // In the desktop Trash layout each file under files/ has a matching record under info/.
        // Checking both shows the file was properly trashed and not merely moved.
        EXPECT_TRUE(QFileInfo::exists(place.trash() + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo")));
    }
    // The older sidecar does not travel with the recording and stays in the folder.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/A.velmarin.json")));
    EXPECT_EQ(fileNames(RecordingLibrary::scan(folder)),
              (QStringList{QStringLiteral("z-CAMERA.mov"), QStringLiteral("x.m4v")}));

    // A recording without companions moves alone; nothing else is touched.
    RecordingLibrary::moveRecordingToTrash(folder + QStringLiteral("/x.m4v"));
    EXPECT_TRUE(QFileInfo::exists(place.trash() + QStringLiteral("/files/x.m4v")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/x.velmarin.json")));
}

} // namespace

} // namespace RecordingLibraryTestFile
