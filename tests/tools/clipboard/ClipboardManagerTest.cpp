// The clipboard service without a display: its settings, the history file
// and blobs across restarts, and the rules that keep files safe.
#include "tools/clipboard/ClipboardFolders.h"
#include "tools/clipboard/ClipboardHistoryFile.h"
#include "tools/clipboard/ClipboardManager.h"

#include "platform/SystemClipboard.h"
#include "platform/SettingsStore.h"
#include "platform/Workspace.h"
#include "support/TempHome.h"
#include "tools/clipboard/NoWorkspace.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QFuture>
#include <QSemaphore>
#include <gtest/gtest.h>

#include <sys/stat.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ClipboardManagerTestFile {

namespace {

// Runs real managers over one temporary folder and one settings file per test. Destroying a
// manager and making another is how a restart is played out: whatever the second one knows must
// have come from disk. History files and blobs can also be written beforehand, to see what a load
// makes of them.
class ClipboardManagerTest : public ::testing::Test {
protected:
    // Returns a manager whose stored history has finished loading, so callers can read it at once.
    // A load held back on purpose needs another way to start, as this one would wait for it.
    std::unique_ptr<ClipboardManager> makeManager()
    {
        auto manager = std::make_unique<ClipboardManager>(
            ClipboardManager::Services{settings, systemClipboard, workspace, nullptr, folder()});
        EXPECT_TRUE(waitUntil([&] { return manager->storage().hasLoaded(); }));
        return manager;
    }
    // Just a path; the fixture does not create the folder, which lets a test check when the
    // manager does.
    QString folder() const { return dir.path() + QStringLiteral("/Clipboard"); }
    QString historyPath() const { return ClipboardFolders::historyFile(folder()); }
    QString blobs() const { return ClipboardFolders::blobsFolder(folder()); }
    // A file that is missing or cannot be opened reads as empty bytes, the same as an empty file.
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Makes the parent folders first, so a blob can be placed before any manager has run. A failed
    // assertion leaves this helper but not the test that called it.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // One plain colour at the given size. Equal arguments give equal bytes and so the same hash;
    // another colour gives a different image to store.
    static QByteArray png(int width, int height, QColor color = Qt::red)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    // Keeps the permission bits alone and drops the file type. A path that cannot be examined
    // gives -1, which equals no expected mode.
    static int modeOf(const QString& path)
    {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    }

    // Declared first because the settings path is built from it. It is also destroyed last, after
    // everything that keeps files inside it.
    QTemporaryDir dir;
    SettingsStore settings{dir.path() + QStringLiteral("/Brimora.conf")};
    EmptySystemClipboard systemClipboard;
    NoWorkspace workspace;
};

} // namespace

TEST_F(ClipboardManagerTest, DefaultsAndStoredSettingsSurviveARestart)
{
    {
        auto manager = makeManager();
        EXPECT_EQ(manager->shortcuts().shortcut(), (KeyCombo{9, 4096}));
        EXPECT_EQ(manager->shortcuts().plainTextPasteShortcut(), (KeyCombo{9, 2560}));
        EXPECT_TRUE(manager->autoCleanTrackingLinks());
        EXPECT_TRUE(manager->ignoredApps().customIgnoredApps().isEmpty());
        // An absent key means the default applies, so reading a default must not write it.
        EXPECT_FALSE(settings.contains(ClipboardShortcuts::shortcutDataKey)) << "defaults stay in memory";

        // From here on every setting differs from its default, so the second manager cannot pass
        // by falling back.
        manager->shortcuts().setShortcut(std::nullopt);
        manager->shortcuts().setPlainTextPasteShortcut(KeyCombo{11, 768});
        manager->setAutoCleanTrackingLinks(false);
        manager->ignoredApps().setCustomIgnoredApps({{QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal")}});
        // Clearing needs a mark of its own. Without it the absent data key would read as "use the
        // default" and the shortcut would return after a restart.
        EXPECT_TRUE(settings.boolValue(ClipboardShortcuts::shortcutRemovedKey, false));
        EXPECT_FALSE(settings.contains(ClipboardShortcuts::shortcutDataKey));
    }
    {
        auto manager = makeManager();
        EXPECT_EQ(manager->shortcuts().shortcut(), std::nullopt) << "a cleared shortcut stays cleared";
        EXPECT_EQ(manager->shortcuts().plainTextPasteShortcut(), (KeyCombo{11, 768}));
        EXPECT_FALSE(manager->autoCleanTrackingLinks());
        ASSERT_EQ(manager->ignoredApps().customIgnoredApps().size(), 1);
        EXPECT_EQ(manager->ignoredApps().customIgnoredApps().first().bundleID, QStringLiteral("org.gnome.Terminal"));

        // Starts from the cleared state: the mark must go back to false and both combinations must
        // be written out.
        manager->shortcuts().restoreDefaultShortcuts();
        EXPECT_EQ(manager->shortcuts().shortcut(), (KeyCombo{9, 4096}));
        EXPECT_EQ(manager->shortcuts().plainTextPasteShortcut(), (KeyCombo{9, 2560}));
        // The fallback is true, so false here shows that the mark was stored as such and not
        // merely missing.
        EXPECT_FALSE(settings.boolValue(ClipboardShortcuts::shortcutRemovedKey, true));
        EXPECT_EQ(KeyCombo::fromJson(settings.dataValue(ClipboardShortcuts::shortcutDataKey)), (KeyCombo{9, 4096}));
        EXPECT_EQ(KeyCombo::fromJson(settings.dataValue(ClipboardShortcuts::plainTextShortcutDataKey)), (KeyCombo{9, 2560}));
    }
    // Stored values that cannot be read fall back to the defaults.
    settings.setData(ClipboardIgnoredApps::ignoredAppsKey, "{not json");
    // Valid JSON this time, but the key code is a string where a number belongs. The removal mark
    // is false since the restore above, so the default is used and not "no shortcut".
    settings.setData(ClipboardShortcuts::shortcutDataKey, "{\"keyCode\":\"V\"}");
    auto manager = makeManager();
    EXPECT_TRUE(manager->ignoredApps().customIgnoredApps().isEmpty());
    EXPECT_EQ(manager->shortcuts().shortcut(), (KeyCombo{9, 4096}));
}

TEST_F(ClipboardManagerTest, HistoryComesBackInOrderAndAPendingSaveIsWrittenAtTheEnd)
{
    EXPECT_FALSE(QFileInfo::exists(folder())) << "nothing is made before the first change";
    // Kept outside the block so that the order outlives the first manager and can be compared with
    // what the second one loads.
    QList<QUuid> order;
    {
        auto manager = makeManager();
        ClipboardHistory history;
        for (const char* text : {"one", "two", "three"})
            history.insert(ClipboardContent::text(QString::fromUtf8(text)), std::nullopt, QStringLiteral("App"),
                           QDateTime::currentDateTimeUtc(), 100);
        // Index 2 is "one", the oldest entry. Pinning brings it to the front, giving one, three,
        // two, an order that dates alone would not restore.
        history.togglePin(history.entries[2].id, 100);
        manager->setHistory(history);
        order = history.entryIDs();
        // Only starts the delay. The block ends at once, so the destructor has to write what is
        // still waiting.
        manager->storage().schedulePersist();
    } // closed before the 0.45 s delay ran out
    // File and folder are open to their owner alone, since a clipboard history can hold private
    // text.
    EXPECT_EQ(modeOf(historyPath()), 0600);
    EXPECT_EQ(modeOf(folder()), 0700);
    auto manager = makeManager();
    EXPECT_EQ(manager->history().entryIDs(), order);
    EXPECT_TRUE(manager->history().entries.first().isPinned);
}

TEST_F(ClipboardManagerTest, ABurstOfChangesIsOneSave)
{
    auto manager = makeManager();
    int saves = 0;
    QObject::connect(&manager->storage(), &ClipboardHistoryStorage::saved, [&] { ++saves; });
    for (int i = 0; i < 10; ++i) {
        // Each round starts from the manager's current history, so the entries add up to ten
        // instead of replacing one another.
        ClipboardHistory history = manager->history();
        history.insert(ClipboardContent::text(QString::number(i)), std::nullopt, QStringLiteral("App"),
                       QDateTime::currentDateTimeUtc(), 100);
        manager->setHistory(history);
        manager->storage().schedulePersist();
    }
    // The loop never returns to the event loop, so no delayed save can have run yet.
    EXPECT_EQ(saves, 0);
    ASSERT_TRUE(waitUntil([&] { return saves == 1; }));
    // 700 ms is longer than the 0.45 s delay, so a second save left over from the burst would show
    // up in this time.
    EXPECT_TRUE(holdsFor(700, [&] { return saves == 1; }));
    // The one save must hold the state after the last change, not the one that started the delay.
    EXPECT_EQ(ClipboardHistoryFile::decode(readFile(historyPath()))->history.entries.size(), 10);
}

TEST_F(ClipboardManagerTest, AnUnreadableEntryCostsOnlyItselfAndItsFileIsKept)
{
    // Three entries, of which the middle one has no date and cannot be read. The third comes after
    // it and names a blob, so reading has to go on past the bad one.
    const QByteArray stored = R"({"entries":[{"content":{"text":{"_0":"first"}},"application":"A","date":1},)"
                              R"({"content":{"text":{"_0":"undated"}},"application":"A"},)"
                              R"({"content":{"imageRef":{"_0":{"filename":"aa.png","sha256":"aa","byteCount":1}}},"application":"A","date":3}]})";
    writeFile(historyPath(), stored);
    writeFile(blobs() + QStringLiteral("/aa.png"), "x");
    // No entry names this file. It would be a stray after a full load, but here the entry that was
    // lost might have been the one naming it.
    writeFile(blobs() + QStringLiteral("/orphan.png"), "x");

    auto manager = makeManager();
    ASSERT_EQ(manager->history().entries.size(), 2);
    EXPECT_EQ(*manager->history().entries[0].content.asText(), QStringLiteral("first"));
    EXPECT_TRUE(QFileInfo::exists(blobs() + QStringLiteral("/orphan.png"))) << "a partial load deletes no blob";

    ClipboardHistory history = manager->history();
    history.insert(ClipboardContent::text(QStringLiteral("new")), std::nullopt, QStringLiteral("A"),
                   QDateTime::currentDateTimeUtc(), 100);
    manager->setHistory(history);
    manager->storage().persistNow();
    // persistNow does not wait for the file, so the result is polled. Two loaded entries and the
    // new one make three.
    ASSERT_TRUE(waitUntil([&] { return ClipboardHistoryFile::decode(readFile(historyPath()))->history.entries.size() == 3; }));
    // The copy is recognised by its bytes, so its name is left open. history.json cannot match,
    // because it has just been rewritten with other contents.
    QStringList copies;
    for (const QString& name : QDir(folder()).entryList(QDir::Files))
        if (readFile(folder() + QLatin1Char('/') + name) == stored)
            copies << name;
    ASSERT_EQ(copies.size(), 1) << QDir(folder()).entryList(QDir::Files).join(QLatin1Char(' '));
    EXPECT_EQ(modeOf(folder() + QLatin1Char('/') + copies.first()), 0600);

    // A file that is not JSON at all loads nothing and is kept the same way.
    manager.reset();
    // Written after the old manager is gone, so that a last save of its own cannot replace the
    // broken text.
    writeFile(historyPath(), "{broken");
    manager = makeManager();
    EXPECT_TRUE(manager->history().entries.isEmpty());
    // history.json is left out of the search, because it may still hold the broken bytes itself
    // and that would not prove a copy exists.
    bool kept = false;
    for (const QString& name : QDir(folder()).entryList(QDir::Files))
        kept |= readFile(folder() + QLatin1Char('/') + name) == "{broken" && name != QStringLiteral("history.json");
    EXPECT_TRUE(kept);
}

TEST_F(ClipboardManagerTest, InlineImagesMoveIntoBlobsAndStrayBlobsGo)
{
    const QByteArray image = png(8, 4);
    ClipboardHistory history;
    // An entry with the image bytes inside the history file itself, written without a manager so
    // that the load has to convert it.
    history.entries << ClipboardEntry{QUuid::createUuid(), ClipboardContent::image(image), {}, QStringLiteral("A"),
                                      QDateTime::currentDateTimeUtc(), false};
    ASSERT_TRUE(ClipboardHistoryFile::write(history, historyPath()));
    // Not an image by its name, so the clean-up must leave it although no entry mentions it.
    writeFile(blobs() + QStringLiteral("/notes.txt"), "keep");
    // The upper-case suffix shows that image files are recognised whatever the case of their
    // extension.
    writeFile(blobs() + QStringLiteral("/STRAY.PNG"), "x");

    auto manager = makeManager();
    // A blob is named after the SHA-256 of its bytes, so the expected name can be worked out from
    // the image alone.
    const QString name = sha256HexOf(image) + QStringLiteral(".png");
    const ClipboardImageRef* ref = manager->history().entries.first().content.asImageRef();
    ASSERT_NE(ref, nullptr);
    // The reference records file name, hash, byte count, width and height; 8 and 4 match the image
    // made above.
    EXPECT_EQ(*ref, (ClipboardImageRef{name, sha256HexOf(image), image.size(), 8, 4}));
    EXPECT_EQ(readFile(blobs() + QLatin1Char('/') + name), image);
    EXPECT_EQ(modeOf(blobs() + QLatin1Char('/') + name), 0600);
    EXPECT_EQ(modeOf(blobs()), 0700);
    // The file on disk must hold the reference too by the time loading ends, or the next start
    // would find the inline image again.
    EXPECT_TRUE(ClipboardHistoryFile::decode(readFile(historyPath()))->history.entries.first().content.asImageRef());
    EXPECT_TRUE(QFileInfo::exists(blobs() + QStringLiteral("/notes.txt")));
    EXPECT_FALSE(QFileInfo::exists(blobs() + QStringLiteral("/STRAY.PNG")));
}

TEST_F(ClipboardManagerTest, ASaveNeverDeletesTheBlobOfACaptureOnItsWay)
{
    auto manager = makeManager();
    const QByteArray image = png(20, 10, Qt::blue);
    const QString blob = blobs() + QLatin1Char('/') + sha256HexOf(image) + QStringLiteral(".png");
    int saves = 0;
    QObject::connect(&manager->storage(), &ClipboardHistoryStorage::saved, [&] { ++saves; });
    // The save's snapshot is taken before the capture's entry reaches the
    // history, and its clean-up runs after the blob was written.
    manager->storeCapturedImage({image, true, {}}, QStringLiteral("App"), 100);
    manager->storage().persistNow();
    // Capture and save finish on their own, in no fixed order, so both are awaited before the blob
    // is checked.
    ASSERT_TRUE(waitUntil([&] { return manager->history().entries.size() == 1 && saves == 1; }));
    EXPECT_EQ(readFile(blob), image);
    // Now the entry is in the history, so the second save keeps the blob because it is named, and
    // not because a capture is under way.
    manager->storage().persistNow();
    ASSERT_TRUE(waitUntil([&] { return saves == 2; }));
    EXPECT_EQ(readFile(blob), image);

    // The same image again keeps one blob; once no entry names it, the next save removes it.
    const QUuid firstID = manager->history().entries.first().id;
    manager->storeCapturedImage({image, true, {}}, QStringLiteral("App"), 100);
    // The repeated image gives a new entry in place of the old one, so a changed id is the sign
    // that the second capture has arrived. The count alone would be 1 before and after.
    ASSERT_TRUE(waitUntil([&] { return manager->history().entries.first().id != firstID; }));
    EXPECT_EQ(manager->history().entries.size(), 1);
    // Equal bytes have an equal hash and so an equal file name, which is why there is still one
    // file.
    EXPECT_EQ(QDir(blobs()).entryList(QDir::Files).size(), 1);
    // Drops the last entry naming the blob. The file itself goes at the next save, not here.
    manager->setHistory({});
    manager->storage().persistNow();
    ASSERT_TRUE(waitUntil([&] { return saves == 3; }));
    EXPECT_FALSE(QFileInfo::exists(blob));

    // An image too large for the history is not recorded.
    manager->storeCapturedImage({QByteArray(3'000'000, 'x'), true, {}}, QStringLiteral("App"), 100);
    // Nothing reports a refused image, so the history is watched for 300 ms to see that no entry
    // arrives.
    EXPECT_TRUE(holdsFor(300, [&] { return manager->history().entries.isEmpty(); }));
}

TEST_F(ClipboardManagerTest, ImagesNamedOnlyByAnUnreadableHistoryAreKept)
{
    // An entry of a kind this version does not know names an image; the good one loads.
    writeFile(historyPath(), R"({"entries":[{"content":{"text":{"_0":"good"}},"application":"A","date":1},)"
                             R"({"content":{"captionedImage":{"_0":{"filename":"bb.png","sha256":"bb","byteCount":1}}},)"
                             R"("application":"A","date":2}]})");
    writeFile(blobs() + QStringLiteral("/bb.png"), "x");
    writeFile(blobs() + QStringLiteral("/stray.png"), "x");
    // Makes one change and waits until it is saved. Blobs are cleaned up as part of a save, so the
    // files can be checked once this returns.
    const auto copyOnce = [&](ClipboardManager& manager) {
        int saves = 0;
        QObject::connect(&manager.storage(), &ClipboardHistoryStorage::saved, [&] { ++saves; });
        ClipboardHistory history = manager.history();
        // A random text, so that each call adds an entry unlike those already present.
        history.insert(ClipboardContent::text(QUuid::createUuid().toString()), std::nullopt, QStringLiteral("A"),
                       QDateTime::currentDateTimeUtc(), 100);
        manager.setHistory(history);
        manager.storage().persistNow();
        ASSERT_TRUE(waitUntil([&] { return saves == 1; }));
    };
    {
        auto manager = makeManager();
        // The unknown kind is not in the loaded history, so from the entries alone bb.png would
        // look unused.
        ASSERT_EQ(manager->history().entries.size(), 1);
        copyOnce(*manager);
        // The unreadable entry still names this file, and that is enough to keep it through the
        // save.
        EXPECT_TRUE(QFileInfo::exists(blobs() + QStringLiteral("/bb.png")));
        EXPECT_FALSE(QFileInfo::exists(blobs() + QStringLiteral("/stray.png"))) << "what nothing names still goes";
    }
    // Nothing decodes at all: every image the broken file names stays.
    writeFile(historyPath(), R"({"entries":[{"content":{"imageRef":{"_0":{"filename":"cc.png")");
    // The JSON breaks off right after the file name, so the name can be found only in the raw
    // text.
    writeFile(blobs() + QStringLiteral("/cc.png"), "x");
    auto manager = makeManager();
    EXPECT_TRUE(manager->history().entries.isEmpty());
    copyOnce(*manager);
    EXPECT_TRUE(QFileInfo::exists(blobs() + QStringLiteral("/cc.png")));
    // Neither the broken file nor the new history names bb.png. It stays on account of the earlier
    // history that could not be read in full, even after another restart and save.
    EXPECT_TRUE(QFileInfo::exists(blobs() + QStringLiteral("/bb.png")));
}

TEST_F(ClipboardManagerTest, ACopyBeforeTheStoredHistoryLoadsLosesNoneOfIt)
{
    ClipboardHistory stored;
    QStringList images;
    for (int i = 0; i < 200; ++i) {
        // Every twentieth entry, from 0 to 180, is an image: ten images and 190 texts.
        if (i % 20 == 0) {
            // The colour follows i, so each image has its own hash and its own file; equal images
            // would share one blob.
            auto ref = ClipboardBlobs::storeImageBlob(png(4, 4, QColor::fromRgb(i, 0, 0)), blobs());
            ASSERT_TRUE(ref);
            images << ref->filename;
            stored.entries << ClipboardEntry{QUuid::createUuid(), ClipboardContent::imageRef(*ref), {},
                                             QStringLiteral("A"), QDateTime::currentDateTimeUtc(), false};
        } else {
            stored.entries << ClipboardEntry{QUuid::createUuid(), ClipboardContent::text(QString::number(i)), {},
                                             QStringLiteral("A"), QDateTime::currentDateTimeUtc(), false};
        }
    }
    ASSERT_TRUE(ClipboardHistoryFile::write(stored, historyPath()));
    // Starts a manager whose load stops at the semaphore until the test releases it. The hook has
    // to run on another thread: on this one, acquire() would block the very code that calls
    // release().
    const auto startHeld = [&](QSemaphore& gate) {
        return std::make_unique<ClipboardManager>(ClipboardManager::Services{
            settings, systemClipboard, workspace, nullptr, folder(), nullptr, [&gate] { gate.acquire(); }});
    };
    // Acts as a copy made while the stored history is still unknown: the entry goes into a history
    // without the 200 stored ones, and a save is asked for at once. That save must not replace the
    // file with a single entry.
    const auto copy = [](ClipboardManager& manager, const QString& text) {
        ClipboardHistory history = manager.history();
        history.insert(ClipboardContent::text(text), std::nullopt, QStringLiteral("A"), QDateTime::currentDateTimeUtc(),
                       1000);
        manager.setHistory(history);
        manager.storage().persistNow();
    };
    // Counts the entries in the file as it is now, and gives -1 when it cannot be decoded, so it
    // can be polled while saves are under way.
    const auto onDisk = [&] {
        const auto decoded = ClipboardHistoryFile::decode(readFile(historyPath()));
        return decoded ? decoded->history.entries.size() : -1;
    };

    // Quit right after the load finished, before its result reached the history.
    {
        // Declared before the manager and so destroyed after it, because the load may still be
        // using it while the manager shuts down.
        QSemaphore gate;
        auto manager = startHeld(gate);
        copy(*manager, QStringLiteral("early"));
        // The block ends without a return to the event loop, so the loaded entries cannot have
        // been delivered in the usual way. Closing the manager has to join them with the early
        // copy.
        gate.release();
    }
    // The 200 stored entries and "early".
    EXPECT_EQ(onDisk(), 201);
    for (const QString& name : images)
        EXPECT_TRUE(QFileInfo::exists(blobs() + QLatin1Char('/') + name)) << qPrintable(name);

    // Kept running: the merge is saved without another copy.
    QSemaphore gate;
    auto manager = startHeld(gate);
    copy(*manager, QStringLiteral("second"));
    gate.release();
    // 201 entries from the first part and one more make 202. No save is asked for after the
    // release, so the merge must bring about its own.
    ASSERT_TRUE(waitUntil([&] { return onDisk() == 202; }));
    ASSERT_TRUE(manager->history().entries.first().content.asText());
    // The copy made before the load is newer than all that was stored, so it has to stay in front
    // after the merge.
    EXPECT_EQ(*manager->history().entries.first().content.asText(), QStringLiteral("second"));
    // The early save knew none of these images, so its clean-up must not have treated them as
    // strays.
    for (const QString& name : images)
        EXPECT_TRUE(QFileInfo::exists(blobs() + QLatin1Char('/') + name)) << qPrintable(name);
}

} // namespace ClipboardManagerTestFile
