// The file stash: which batch actions a mix of files gets, names inside the
// archive, the ZIP export on real files, and the controller's stash operations.
#include "framework/jobs/JobEngineFixture.h"
#include "tools/dropshelf/DropShelfFixture.h"

#include "support/AsOtherUser.h"
#include "support/FullDisk.h"
#include "support/OwnMountNamespace.h"
#include "tools/dropshelf/FileStash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stop_token>
#include <sys/stat.h>
#include <unistd.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace FileStashTestFile {

namespace {

// Tests the stash from the inside out: the functions that choose batch actions and free names,
// then the ZIP export, then the controller's operations. The export tests write files below the
// job fixture's home, call archiveStashedFiles directly with a work context, and read the archive
// back with unzip, zipinfo or the small reader storedNames. Where an export must fail or stop, the
// folder's listing is compared with what it should hold, so a half-written file would be noticed.
// The controller tests work on the shelf's state alone and look at which URLs it holds and whether
// it shows.
QStringList run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The exit code is not passed on: a program that could not start gives an empty list, which
    // then fails the comparison with the expected lines.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Turned into strings so that a failed comparison prints readable names, and so that the tables
// can be written as plain text.
QStringList rawValues(const QList<FileStashBatchAction>& actions)
{
    QStringList raw;
    for (FileStashBatchAction action : actions)
        raw << rawValue(action);
    return raw;
}

// Makes the parent folders too, so a test can name a deep path straight away. A failed assertion
// ends this helper, not the test that called it.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each entry of the archive's central directory: its name as stored and whether
// the entry carries the UTF-8 mark (bit 11 of its flags).
QList<std::pair<QByteArray, bool>> storedNames(const QString& zip)
{
    // Reads the bytes itself because tools such as unzip show names already converted, while the
    // encoding tests need them as stored. A file that does not open, or has no end record, gives
    // an empty list.
    QFile file(zip);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    // ZIP numbers are little-endian, so the loop starts at the highest byte: the bytes 34 12 give
    // 0x12 first and then 0x1234. The cast to uchar keeps bytes from 0x80 up from being extended
    // as negative numbers.
    const auto number = [&](qsizetype at, int bytes) {
        quint32 value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | uchar(data[at + i]);
        return value;
    };
    // The end record comes last in the archive, so the search runs from the back, where the same
    // four bytes inside file data would not be met first.
    const qsizetype end = data.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return {};
    QList<std::pair<QByteArray, bool>> names;
    // The end record holds the start of the central directory at offset 16 and the number of
    // entries at offset 10.
    qsizetype at = qsizetype(number(end + 16, 4));
    // The second condition stops the loop before a header that would reach past the end of the
    // data.
    for (quint32 i = 0; i < number(end + 10, 2) && at + 46 <= data.size(); ++i) {
        const qsizetype nameLength = number(at + 28, 2);
        names.append({data.mid(at + 46, nameLength), (number(at + 8, 2) & 0x800) != 0});
        // An entry is 46 fixed bytes followed by its name, an extra field and a comment, whose
        // lengths stand at offsets 28, 30 and 32. An entry "box/" with neither extra field nor
        // comment takes 46 + 4 = 50 bytes.
        at += 46 + nameLength + number(at + 30, 2) + number(at + 32, 2);
    }
    return names;
}

// Takes the path as bytes and opens it with the system call, because a name that is not valid
// UTF-8 would not survive the way through a QString.
void writeRaw(const QByteArray& path, const QByteArray& bytes)
{
    QFile file(QFile::decodeName(path));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    // The file is opened on the descriptor, so the decoded name above plays no part in where the
    // bytes go. AutoCloseHandle hands the descriptor over, and it is closed with the QFile.
    ASSERT_TRUE(file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    file.write(bytes);
}

} // namespace

TEST(FileStashActions, FollowTheMixOfFiles)
{
    DropShelfFixture fixture;
    const QUrl pdfA = fixture.pdf(QStringLiteral("a.pdf"));
    const QUrl pdfB = fixture.pdf(QStringLiteral("b.pdf"));
    const QUrl png = fixture.image(QStringLiteral("a.png"), "PNG");
    const QUrl png2 = fixture.image(QStringLiteral("b.png"), "PNG");
    const QUrl png3 = fixture.image(QStringLiteral("c.png"), "PNG");
    // The literal is split after \x18 because the "f" that follows is itself a hex digit and would
    // be read into the escape. The length is given because of the zero bytes: 4 + 8 + 4 + 8 = 24.
    const QUrl mp4 = fixture.file(QStringLiteral("clip.mp4"), QByteArray("\0\0\0\x18" "ftypmp42" "\0\0\0\0" "mp42isom", 24));
    const QUrl m4a = fixture.file(QStringLiteral("song.m4a"), QByteArray("\0\0\0\x18" "ftypM4A " "\0\0\0\0" "M4A isom", 24));
    const QUrl folder = fixture.folder(QStringLiteral("folder"));
    const QUrl unknown = fixture.unknownFile(QStringLiteral("blob"));

    // No files get no action, and each other mix ends with the ZIP and the copy. The actions
    // before those need the whole mix to fit: a PNG beside a PDF removes compressPDF but not
    // mergePDF, and an unknown file beside an image removes the image actions.
    const struct {
        const char* mix;
        QList<QUrl> files;
        QStringList actions;
    } cases[] = {
        {"nothing", {}, {}},
        {"one PDF", {pdfA}, {"compressPDF", "compressZip", "copyAll"}},
        {"two PDFs", {pdfA, pdfB}, {"mergePDF", "compressPDF", "compressZip", "copyAll"}},
        {"a PDF and a PNG", {pdfA, png}, {"mergePDF", "compressZip", "copyAll"}},
        {"three PNGs", {png, png2, png3},
         {"imagesToPDF", "optimizeImages", "convertImages", "removeBackground", "compressZip", "copyAll"}},
        {"an MP4 and an M4A", {mp4, m4a}, {"videoStudio", "compressZip", "copyAll"}},
        {"a folder", {folder}, {"compressZip", "copyAll"}},
        {"a file of unknown type", {unknown}, {"compressZip", "copyAll"}},
        {"images and an unknown file", {png, unknown}, {"compressZip", "copyAll"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rawValues(stashBatchActions(c.files)), c.actions) << c.mix;

    EXPECT_EQ(titleKey(FileStashBatchAction::compressZip), QStringLiteral("Compress (.zip)"));
    // Compressing PDFs wears the image optimizer's colours.
    EXPECT_EQ(theme(FileStashBatchAction::compressPDF), ToolTheme::forKey(ToolThemeKey::optimizeImages));
}

TEST(FileStashNames, AreUniqueWithoutRegardToCase)
{
    // The number goes before the extension, or at the end if there is none, and the name keeps its
    // own case. In the last row the third file finds x.txt taken, then x 2.txt taken by a file
    // that really has that name, and gets x 3.txt.
    const struct {
        const char* what;
        QStringList paths;
        QStringList names;
    } cases[] = {
        {"Photo.JPG and photo.jpg", {"/a/Photo.JPG", "/b/photo.jpg"}, {"Photo.JPG", "photo 2.jpg"}},
        {"README twice", {"/a/README", "/b/README"}, {"README", "README 2"}},
        {"a name a number already took", {"/a/x.txt", "/b/x 2.txt", "/c/x.txt"}, {"x.txt", "x 2.txt", "x 3.txt"}},
    };
    for (const auto& c : cases) {
        // Shared by the paths of one row, since uniqueFileName records in it what it has given
        // out. A new set for each row keeps the rows independent.
        QSet<QString> used;
        QStringList names;
        for (const QString& path : c.paths)
            names << uniqueFileName(QUrl::fromLocalFile(path), used);
        EXPECT_EQ(names, c.names) << c.what;
    }
}

// Puts its files below the home folder of the job fixture, which as the base class is built before
// root reads its path. listing() includes hidden and system entries, so a pending file would show
// up in it.
class FileStashArchive : public JobEngineFixture {
protected:
    QDir root{home.path()};

    QString path(const QString& relative) const { return root.filePath(relative); }
    QUrl url(const QString& relative) const { return QUrl::fromLocalFile(path(relative)); }
    QStringList listing(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(FileStashArchive, HoldsEachItemUnderAFreeNameAndStoresLinksInFoldersAsLinks)
{
    write(path(QStringLiteral("A/IMG.PNG")), "upper");
    write(path(QStringLiteral("B/img.png")), "lower");
    write(path(QStringLiteral("proj/sub/n.txt")), "note");
    write(path(QStringLiteral("outside/secret.txt")), "secret");
    // Relative links, one to the folder's own parent and one to its neighbour. Followed, the first
    // would lead back into proj and the second would bring in secret.txt.
    ASSERT_TRUE(QFile::link(QStringLiteral(".."), path(QStringLiteral("proj/loop"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("../outside"), path(QStringLiteral("proj/out"))));
    // A stashed link stands for its file.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("proj/sub/n.txt")), path(QStringLiteral("B/shortcut"))));
    // The first item decides where the archive goes, here folder A.
    const QList<QUrl> items = {url(QStringLiteral("A/IMG.PNG")), url(QStringLiteral("B/img.png")),
                               url(QStringLiteral("proj")), url(QStringLiteral("B/shortcut"))};

    JobContext context = workContext();
    QList<double> progress;
    bool archiveInPlaceAtTheEnd = false;
    // Looks at the disk from within the callback, because a check after the call could not tell
    // whether the archive was there at the moment 1.0 was reported.
    context.onProgress = [&](double value) {
        progress << value;
        if (value >= 1.0)
            archiveInPlaceAtTheEnd = QFileInfo::exists(path(QStringLiteral("A/Brimora-Stash-archive.zip")));
    };
    const auto archive = archiveStashedFiles(items, QStringLiteral("4 items · ZIP"), context);
    ASSERT_TRUE(archive) << archive.error().userFacingMessage().toStdString();
    const QString zip = archive->url->toLocalFile();
    EXPECT_EQ(zip, path(QStringLiteral("A/Brimora-Stash-archive.zip")));
    EXPECT_EQ(archive->note, QStringLiteral("4 items · ZIP"));

    QStringList names = run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
    names.removeIf([](const QString& name) { return name.endsWith(QLatin1Char('/')); });
    // Compared as a whole list: the items come in stash order, and the contents of proj sorted by
    // name.
    EXPECT_EQ(names, (QStringList{"IMG.PNG", "img 2.png", "proj/loop", "proj/out", "proj/sub/n.txt", "shortcut"}));
    const QStringList details = run(QStringLiteral("zipinfo"), {zip});
    for (const char* link : {"proj/loop", "proj/out"}) {
        const auto line = std::find_if(details.begin(), details.end(),
                                       [&](const QString& l) { return l.endsWith(QLatin1String(link)); });
        // Checked before the iterator is dereferenced, since a missing link would leave it at the
        // end.
        ASSERT_NE(line, details.end()) << link;
        EXPECT_TRUE(line->startsWith(QLatin1Char('l'))) << line->toStdString();
    }
    EXPECT_FALSE(details.join(QLatin1Char('\n')).contains(QStringLiteral("secret")));
    // The entry holds the text of the linked file and not a path, so a link stashed by itself is
    // followed, unlike the links inside proj.
    EXPECT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, QStringLiteral("shortcut")}),
              QStringList{QStringLiteral("note")});
    // Shows that the number went to the second picture and that the contents were not exchanged
    // along with the names.
    EXPECT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, QStringLiteral("img 2.png")}),
              QStringList{QStringLiteral("lower")});

    // Adding fills 0.45, writing the rest; 1 comes once, after the archive is in place.
    ASSERT_FALSE(progress.isEmpty());
    // Sorted values mean that the progress never goes back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // An exact comparison of doubles, so the step between adding and writing has to be reported as
    // this very value, not one close to it.
    EXPECT_TRUE(progress.contains(0.45));
    EXPECT_EQ(progress.last(), 1.0);
    EXPECT_EQ(progress.count(1.0), 1);
    EXPECT_TRUE(archiveInPlaceAtTheEnd);

    // Again: a name of its own; nothing else is left beside the archives.
    const auto second = archiveStashedFiles(items, QString(), workContext());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->url->toLocalFile(), path(QStringLiteral("A/Brimora-Stash-archive-2.zip")));
    // Hidden files count in this listing, so it also shows that neither run left a pending file
    // beside its archive.
    EXPECT_EQ(listing(path(QStringLiteral("A"))),
              (QStringList{"Brimora-Stash-archive-2.zip", "Brimora-Stash-archive.zip", "IMG.PNG"}));
}

TEST_F(FileStashArchive, OneItemIsNamedAfterItselfAndVanishedItemsAreSkipped)
{
    write(path(QStringLiteral("docs/report.pdf")), "%PDF");
    // The vanished file comes first, yet the archive is named after the report. So the items are
    // counted and the name chosen after the vanished ones are dropped.
    const auto one = archiveStashedFiles({url(QStringLiteral("docs/gone.txt")), url(QStringLiteral("docs/report.pdf"))},
                                         QString(), workContext());
    ASSERT_TRUE(one);
    EXPECT_EQ(one->url->toLocalFile(), path(QStringLiteral("docs/report-archive.zip")));
    EXPECT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), one->url->toLocalFile()}),
              QStringList{QStringLiteral("report.pdf")});
}

TEST_F(FileStashArchive, FailsOrStopsWithoutLeavingAnythingBehind)
{
    const auto none = archiveStashedFiles({url(QStringLiteral("gone/a.txt"))}, QString(), workContext());
    ASSERT_FALSE(none);
    // Null if the failure is of another type, so it is checked before the code is read.
    const auto* error = none.error().failureAs<FileStashError>();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code(), 1);
    EXPECT_EQ(none.error().userFacingMessage(), QStringLiteral("No valid files found to archive."));

    // Cancelled while the archive is written: no archive and no pending file.
    QByteArray bytes(8 << 20, Qt::Uninitialized);
    // Computed bytes are the same in each run and vary enough to give the compressor work. With 8
    // MiB in each of two files, the writing lasts long enough to be stopped midway.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) ^ (i >> 7));
    write(path(QStringLiteral("big/a.bin")), bytes);
    write(path(QStringLiteral("big/b.bin")), bytes);
    const QStringList before = listing(path(QStringLiteral("big")));
    std::stop_source stop;
    JobContext context = workContext(stop.get_token());
    // Adding ends at 0.45, so the first value above 0.46 comes from the writing phase. Stopping
    // earlier would end the export before there is an archive to clean up.
    context.onProgress = [&](double value) {
        if (value > 0.46)
            stop.request_stop();
    };
    const auto cancelled = archiveStashedFiles({url(QStringLiteral("big/a.bin")), url(QStringLiteral("big/b.bin"))},
                                               QString(), context);
    ASSERT_FALSE(cancelled);
    // A cancelled export must be told apart from a failed one, though both come back as an error.
    EXPECT_TRUE(cancelled.error().isCancellation());
    EXPECT_EQ(listing(path(QStringLiteral("big"))), before);
}

// Names in another encoding than UTF-8 once went missing from an archive
// reported complete, and so did a folder that could not be read.
TEST_F(FileStashArchive, KeepsNamesAsTheirBytesAndFailsNamingWhatItCannotRead)
{
    // The paths are put together as bytes and used with system calls. In "\xe9t\xe9" the byte e9
    // is not valid UTF-8, while "na\xc3\xafve" is, so the folder holds names of both kinds.
    const QByteArray box = QFile::encodeName(path(QStringLiteral("box")));
    ASSERT_EQ(::mkdir(box.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((box + "/\xe9t\xe9").constData(), 0755), 0);
    writeRaw(box + "/caf\xe9.txt", "latin");
    writeRaw(box + "/\xe9t\xe9/a.txt", "inside");
    writeRaw(box + "/na\xc3\xafve.txt", "utf-8");
    writeRaw(box + "/ok.txt", "plain");

    const auto archive = archiveStashedFiles({url(QStringLiteral("box"))}, QString(), workContext());
    ASSERT_TRUE(archive) << archive.error().userFacingMessage().toStdString();
    // Names must come back byte for byte, sorted by byte value, which puts e9 after the ASCII
    // letters. The mark is set just for the name that is valid UTF-8 beyond ASCII: plain ASCII
    // does not need it, and on the e9 names it would be untrue.
    const QList<std::pair<QByteArray, bool>> expected{
        {"box/", false},           {"box/caf\xe9.txt", false},          {"box/na\xc3\xafve.txt", true},
        {"box/ok.txt", false},     {"box/\xe9t\xe9/", false},           {"box/\xe9t\xe9/a.txt", false}};
    EXPECT_EQ(storedNames(archive->url->toLocalFile()), expected);
    // With -t unzip reads each entry and checks it against its checksum, and with -q it sums the
    // result up in one line.
    EXPECT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive->url->toLocalFile()}),
              QStringList{QStringLiteral("No errors detected in compressed data of ") + archive->url->toLocalFile()
                          + QLatin1Char('.')});

    // What cannot be read, as another user for whom the bits hold.
    ASSERT_EQ(::mkdir((box + "/locked").constData(), 0000), 0);
    // Together with the locked folder this gives the two ways of failing: a folder that cannot be
    // listed and a file that cannot be opened.
    write(path(QStringLiteral("other/secret.txt")), "secret");
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("other/secret.txt"))).constData(), 0000), 0);
    // Root reads past permission bits, so the tree is handed to another user, which has to happen
    // before the process changes to that user. Without root the bits already hold.
    if (::geteuid() == 0) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("65534:65534"),
                                                              home.path()}),
                  0);
    }
    // Taken after the first archive was made, so that one is part of the expected listing and just
    // a new file would differ.
    const QStringList before = listing(home.path());
    AsOtherUser other;
    ASSERT_TRUE(other.ok());
    // The message gives the path from the stashed item downwards, not the full path on disk.
    const struct {
        const char* item;
        const char* message;
    } cases[] = {
        {"box", "Could not read box/locked: Permission denied"},
        {"other", "Could not read other/secret.txt: Permission denied"},
    };
    for (const auto& c : cases) {
        // Both items lie directly in the home folder, so an archive or a pending file from here
        // would appear in the listing compared below.
        const auto refused = archiveStashedFiles({url(QLatin1String(c.item))}, QString(), workContext());
        ASSERT_FALSE(refused) << c.item;
        EXPECT_EQ(refused.error().userFacingMessage(), QLatin1String(c.message));
    }
    EXPECT_EQ(listing(home.path()), before);
}

// A pipe in a stashed folder was once left out without a word, and a full disk's
// "Write error" named no archive.
TEST_F(FileStashArchive, SaysByNameWhatItLeftOut)
{
    write(path(QStringLiteral("box/a.txt")), "kept");
    // Opening a pipe for reading waits until something opens it for writing, so the export has to
    // recognise it by its kind instead of trying to read it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("box/pipe"))).constData(), 0644), 0);
    const auto archive = archiveStashedFiles({url(QStringLiteral("box"))}, QStringLiteral("1 item · ZIP"), workContext());
    ASSERT_TRUE(archive) << archive.error().userFacingMessage().toStdString();
    // The job still succeeds. The line about what was left out is added below the caller's own
    // note, with the path inside the stashed folder.
    EXPECT_EQ(archive->note, QStringLiteral("1 item · ZIP\nLeft out (not a file or folder): box/pipe"));
    EXPECT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive->url->toLocalFile()}),
              (QStringList{"box/", "box/a.txt"}));

    // Nothing but a pipe: no archive, and the failure says why.
    const auto none = archiveStashedFiles({url(QStringLiteral("box/pipe"))}, QString(), workContext());
    // The pipe exists, so this is not the case of vanished files, and the message differs from "No
    // valid files found to archive."
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().userFacingMessage(), QStringLiteral("Left out (not a file or folder): pipe"));
}

TEST_F(FileStashArchive, OnAFullDiskTheFailureNamesTheArchive)
{
    if (reranInOwnMountNamespace())
        return;
    // The sizes make the failure certain: 128 KiB of noise on a disk of 256 KiB, with 16 KiB left
    // free. Noise does not shrink, so its archive needs about as much room as the file itself and
    // cannot fit.
    const FullDisk disk(path(QStringLiteral("disk")), 256 * 1024);
    ASSERT_TRUE(disk.ok()) << std::strerror(errno);
    QByteArray noise(128 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same bytes in each run. fillRange counts 32-bit numbers, so the size
    // is divided by four: 131072 bytes are 32768 numbers.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    write(disk.path() + QStringLiteral("/data.bin"), noise);
    ASSERT_TRUE(disk.leaveFree(16 * 1024));

    const auto refused = archiveStashedFiles({url(QStringLiteral("disk/data.bin"))}, QString(), workContext());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().userFacingMessage(), QStringLiteral("Could not save “data-archive.zip”: No space left on device"));
    // Apart from the file that takes up the disk's space there is just the data, so the partly
    // written archive has been removed.
    EXPECT_EQ(listing(disk.path()), (QStringList{".filler", "data.bin"}));
}

// The fixture stands before the controller, so the services are still there while the controller
// is destroyed.
class FileStashOperations : public ::testing::Test {
protected:
    DropShelfFixture fixture;
    std::unique_ptr<ScreenDropShelfController> shelf =
        std::make_unique<ScreenDropShelfController>(fixture.services());
};

TEST_F(FileStashOperations, HoldEachFileOnceAndHideWhenNothingIsLeft)
{
    const QUrl a = fixture.image(QStringLiteral("a.png"), "PNG");
    const QUrl b = fixture.pdf(QStringLiteral("b.pdf"));
    const QUrl gone = QUrl::fromLocalFile(fixture.dir.filePath(QStringLiteral("gone.png")));
    // The path runs through a subfolder and back. It leads to a.png once that subfolder exists,
    // which is why the next line creates it.
    const QUrl otherSpelling = QUrl::fromLocalFile(fixture.dir.filePath(QStringLiteral("./sub/../a.png")));
    QDir(fixture.dir.path()).mkdir(QStringLiteral("sub"));

    // Only vanished files: the shelf hides and holds nothing.
    shelf->placement().show(ShelfStage::dropTargets(), false);
    shelf->stash().stashFiles({gone});
    EXPECT_FALSE(shelf->placement().isVisible());
    EXPECT_TRUE(shelf->stash().stashState().urls.isEmpty());

    shelf->stash().stashFiles({a});
    EXPECT_TRUE(shelf->placement().isVisible());
    EXPECT_EQ(shelf->placement().stage().kind(), ShelfStage::Kind::stash);
    // One file under two spellings, and a known file with a new one: only the new one joins, at the end.
    shelf->stash().stashFiles({otherSpelling, b, a});
    // The first and last of the three are a.png, which is already held, so its entry keeps its
    // place and its spelling, and b.pdf is added after it.
    EXPECT_EQ(shelf->stash().stashState().urls, (QList<QUrl>{a, b}));
    EXPECT_EQ(shelf->routing().draggedFileSummary(), QStringLiteral("2 items"));

    // Removal compares files as adding does, so the other spelling finds the entry stored as
    // a.png. The shelf stays, since b.pdf is still held.
    shelf->stash().removeFromStash(otherSpelling);
    EXPECT_EQ(shelf->stash().stashState().urls, QList<QUrl>{b});
    EXPECT_TRUE(shelf->placement().isVisible());
    // Taking out the last file hides the shelf, as an empty stash has nothing to show.
    shelf->stash().removeFromStash(b);
    EXPECT_FALSE(shelf->placement().isVisible());

    // Clearing hides only a stash stage that shows.
    shelf->stash().stashFiles({a, b});
    // The stash holds files here, but another stage is in front, so clearing must not take the
    // shelf away from it.
    shelf->placement().show(ShelfStage::dropTargets(), false);
    shelf->stash().clearStash(true);
    EXPECT_TRUE(shelf->placement().isVisible());
    shelf->stash().stashFiles({a});
    shelf->stash().clearStash(true);
    EXPECT_FALSE(shelf->placement().isVisible());

    // A batch action on files that all vanished hides the shelf.
    shelf->stash().stashFiles({a});
    // Removed behind the stash's back, so its list still names the file until the batch action
    // looks at the disk. The action then drops the entry as well as hiding the shelf.
    ASSERT_TRUE(QFile::remove(a.toLocalFile()));
    shelf->stash().runStashBatchAction(FileStashBatchAction::copyAll);
    EXPECT_FALSE(shelf->placement().isVisible());
    EXPECT_TRUE(shelf->stash().stashState().urls.isEmpty());
}

} // namespace FileStashTestFile
