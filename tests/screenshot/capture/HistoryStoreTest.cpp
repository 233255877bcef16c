/*
 * Checks the capture history on disk, which is a folder of PNG files plus a JSON index held as one
 * value in the settings. Some tests let add() write and then read folder and index back; others
 * plant files and an index with storedEntry() and storeArray() and then build a store over them,
 * so the planting has to come before makeStore(). add() returns a future, and await() must see it
 * finished before items, index or files are compared. A second store on the same folder and
 * settings stands for a later run of the program.
 */
#include "platform/SettingsStore.h"
#include "screenshot/capture/CaptureHistoryStore.h"
#include "support/TempHome.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

#include <memory>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace HistoryStoreTestFile {

namespace {

// The stores and the direct reads of the settings share this key, so the tests see exactly what a
// store has written.
const QString key = CaptureHistoryStore::defaultStorageKey;

// A new QImage holds uninitialised pixels, so the fill is what makes the picture defined.
QImage coloured(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class HistoryStoreTest : public ::testing::Test {
protected:
    // Comes first because the settings file and the folder path below are both derived from it as
    // the members are initialised in order.
    TempHome home;
    SettingsStore settings{home.settingsFile()};
    QString folder = home.path() + QStringLiteral("/cache/Brimora/CaptureHistory");

    std::unique_ptr<CaptureHistoryStore> makeStore(int maxItems = 25)
    {
        return std::make_unique<CaptureHistoryStore>(folder, settings, key, maxItems);
    }

    // The future is passed by value, which is fine as copies share one state. A timeout fails the
    // test but leaves only this helper.
    static void await(QFuture<void> future)
    {
        ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));
    }

    // A value that is absent or cannot be parsed gives an empty array, so a size check fails
    // instead of the parsing.
    QJsonArray storedArray() const { return QJsonDocument::fromJson(settings.dataValue(key)).array(); }

    QStringList filesInFolder() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    // An index entry for a PNG put in the folder by hand, as a former run left it.
    QJsonObject storedEntry(int index, bool writeFile = true) const
    {
        const QUuid id = QUuid::createUuid();
        // The width of 10 + index only marks the entry's place in the list. The file written below
        // is 4×4, so a load that passes goes by the recorded size and not by the picture's.
        CaptureHistoryItem item{id, CaptureHistoryItem::fileName(id), 10 + index, 20, QDateTime::currentDateTimeUtc(),
                                QStringLiteral("Area")};
        if (writeFile) {
            // QImage::save() does not create folders, so the folder has to exist first.
            QDir().mkpath(folder);
            coloured(4, 4, Qt::red).save(folder + QLatin1Char('/') + item.filename);
        }
        return item.toJson();
    }

    void storeArray(const QJsonArray& array, QJsonDocument::JsonFormat format = QJsonDocument::Compact)
    {
        settings.setData(key, QJsonDocument(array).toJson(format));
    }
};

TEST_F(HistoryStoreTest, TwentySixAddsKeepTwentyFiveNewestFirst)
{
    auto store = makeStore();
    QList<QSize> sizes;
    for (int i = 0; i < 26; ++i) {
        // Mirrors the order expected of the store. After 26 rounds the list runs from 65 px wide
        // down to 40, so places 0 to 24 are the widths 65 to 41 and the last place, 40, is the one
        // that must be missing.
        sizes.prepend(QSize(40 + i, 30));
        await(store->add(coloured(40 + i, 30, QColor(i * 9, 0, 0)), QStringLiteral("Area")));
    }
    ASSERT_EQ(store->items().size(), 25);
    EXPECT_EQ(filesInFolder().size(), 25);

    const QJsonArray stored = storedArray();
    ASSERT_EQ(stored.size(), 25);
    for (int i = 0; i < 25; ++i) {
        const CaptureHistoryItem& item = store->items()[i];
        EXPECT_EQ(QSize(int(item.width), int(item.height)), sizes[i]) << i;
        // The saved index has to keep the same order as the list in memory, or the next run would
        // show the captures differently.
        EXPECT_EQ(stored[i].toObject().value(QStringLiteral("id")).toString(), CaptureHistoryItem::idText(item.id));
        // The file holds that capture, at its size.
        EXPECT_EQ(QImageReader(store->filePath(item)).size(), sizes[i]) << i;
    }
    // The first capture (40 px wide) is the one that went, file and all.
    EXPECT_EQ(store->items().back().width, 41);
    for (const QString& name : filesInFolder())
        EXPECT_NE(QImageReader(folder + QLatin1Char('/') + name).size().width(), 40) << name.toStdString();
}

TEST_F(HistoryStoreTest, StoredIndexHasTheRecordShape)
{
    auto store = makeStore();
    // Taken before the add, so the recorded time can be compared with a moment just ahead of it.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    await(store->add(coloured(12, 7, Qt::blue), QStringLiteral("Window")));
    ASSERT_EQ(store->items().size(), 1);

    ASSERT_EQ(storedArray().size(), 1);
    const QJsonObject entry = storedArray()[0].toObject();
    const QStringList keys = entry.keys();
    // Compared as whole sets: a key too many fails as well as a missing one, while the order of
    // keys does not matter.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
              (QSet<QString>{QStringLiteral("id"), QStringLiteral("filename"), QStringLiteral("width"),
                             QStringLiteral("height"), QStringLiteral("capturedAt"), QStringLiteral("sourceLabel")}));
    const QString id = entry.value(QStringLiteral("id")).toString();
    EXPECT_EQ(id, id.toUpper());
    // 32 hex digits and 4 hyphens make 36. QUuid::toString() would give 38, with braces and in
    // lower case.
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(entry.value(QStringLiteral("filename")).toString(), id + QStringLiteral(".png"));
    EXPECT_EQ(entry.value(QStringLiteral("width")).toInt(), 12);
    EXPECT_EQ(entry.value(QStringLiteral("height")).toInt(), 7);
    EXPECT_EQ(entry.value(QStringLiteral("sourceLabel")).toString(), QStringLiteral("Window"));
    // Seconds since 2001-01-01 UTC.
    const double expected = double(before.toSecsSinceEpoch() - 978307200);
    // The tolerance covers the fraction dropped by toSecsSinceEpoch() and the time the add itself
    // takes.
    EXPECT_NEAR(entry.value(QStringLiteral("capturedAt")).toDouble(), expected, 5.0);

    // A later run reads the same items back.
    auto again = makeStore();
    // The first store is still alive, but the second can know the items only from the saved index.
    EXPECT_EQ(again->items(), store->items());
}

TEST_F(HistoryStoreTest, EncodedDataIsStoredAsGivenWithTheGivenSize)
{
    auto store = makeStore();
    QByteArray png;
    {
        // The inner block ends the buffer's life before its bytes are used, so nothing is writing
        // to them any more.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        coloured(9, 5, Qt::green).save(&buffer, "PNG");
    }
    // The size is taken from the caller, not decoded.
    await(store->add(png, 90, 50, QStringLiteral("Full Screen")));
    ASSERT_EQ(store->items().size(), 1);
    const CaptureHistoryItem item = store->items()[0];
    EXPECT_EQ(item.width, 90);
    EXPECT_EQ(item.height, 50);
    QFile file(store->filePath(item));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Equal byte for byte, so the data was not decoded and encoded again on its way to the file.
    EXPECT_EQ(file.readAll(), png);
}

TEST_F(HistoryStoreTest, TamperedEntriesNeverReachFilesOutsideTheFolder)
{
    // The history folder lies three levels below the temporary home, so "../../../outside.png"
    // leads from it to exactly this file, and "../neighbour.png" to the next one.
    const QString outside = home.writeFile(QStringLiteral("outside.png"), QByteArrayLiteral("keep me"));
    const QString neighbour = home.writeFile(QStringLiteral("cache/Brimora/neighbour.png"), QByteArrayLiteral("keep"));
    const QJsonObject good = storedEntry(0);
    QJsonArray array{good};
    const QUuid otherID = QUuid::createUuid();
    // Relative and absolute paths, a "./" in front of a name of the right form, and a plain name
    // inside the folder. Several of them point at files that do exist, so a check for existence
    // alone would let them in.
    for (const QString& filename :
         {QStringLiteral("../../../outside.png"), outside, QStringLiteral("../neighbour.png"),
          QStringLiteral("./") + CaptureHistoryItem::fileName(otherID), QStringLiteral("neighbour.png")}) {
        // Just the filename is replaced. The id stays, so the name no longer matches the one that
        // belongs to that id.
        QJsonObject tampered = storedEntry(1, false);
        tampered.insert(QStringLiteral("filename"), filename);
        array.append(tampered);
    }
    storeArray(array);
    // A file of the right form inside the folder, but not the entry's own.
    home.writeFile(QStringLiteral("cache/Brimora/CaptureHistory/neighbour.png"), QByteArrayLiteral("keep"));

    auto store = makeStore();
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(store->items()[0].toJson(), good);
    // Dropped entries are forgotten at once.
    EXPECT_EQ(storedArray().size(), 1);

    // With the good entry this makes 27 items for 25 places, so the two oldest are trimmed;
    // clearAll() then deletes the rest. Both ways of deleting files have run before the planted
    // files are checked.
    for (int i = 0; i < 26; ++i)
        await(store->add(coloured(8, 8, Qt::white), QStringLiteral("Area")));
    store->clearAll();
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(neighbour));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/neighbour.png")));
    // A file the index does not list survives, so clearing works item by item and does not empty
    // the folder.
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("neighbour.png")});
}

TEST_F(HistoryStoreTest, CapacityBelowOneIsOne)
{
    for (int capacity : {0, -3}) {
        auto store = makeStore(capacity);
        EXPECT_EQ(store->maxItems(), 1);
        // Both rounds share folder and settings, so the second would otherwise begin with the
        // capture left by the first.
        store->clearAll();
        await(store->add(coloured(5, 5, Qt::red), QStringLiteral("Area")));
        await(store->add(coloured(6, 6, Qt::red), QStringLiteral("Area")));
        ASSERT_EQ(store->items().size(), 1) << capacity;
        // The 6 px capture is the later one: with a single place, a new capture pushes out the old
        // one and its file.
        EXPECT_EQ(store->items()[0].width, 6);
        EXPECT_EQ(filesInFolder().size(), 1);
    }
}

TEST_F(HistoryStoreTest, LongerStoredListLoadsWholeAndIsTrimmedOnTheNextInsert)
{
    QJsonArray array;
    for (int i = 0; i < 30; ++i)
        array.append(storedEntry(i));
    storeArray(array);

    auto store = makeStore();
    // Loading leaves a list over the limit alone; the 25 places count when something is inserted.
    // The add below makes 31 items, and six have to go.
    EXPECT_EQ(store->items().size(), 30);
    await(store->add(coloured(5, 5, Qt::red), QStringLiteral("Area")));
    ASSERT_EQ(store->items().size(), 25);
    // The new one plus the 24 first stored; the 6 last stored are gone with their files.
    EXPECT_EQ(filesInFolder().size(), 25);
    for (int i = 0; i < 30; ++i) {
        const QString file = folder + QLatin1Char('/') + array[i].toObject().value(QStringLiteral("filename")).toString();
        EXPECT_EQ(QFileInfo::exists(file), i < 24) << i;
    }
    // The new capture takes place 0 and moves the formerly first entry to place 1, otherwise
    // unchanged.
    EXPECT_EQ(store->items()[1].toJson(), array[0].toObject());
    EXPECT_EQ(storedArray().size(), 25);
}

TEST_F(HistoryStoreTest, UndecodableIndexGivesAnEmptyHistoryAndStaysUntilTheNextSave)
{
    // The broken entries start out as valid ones with their files in place and are then spoiled in
    // a single respect, so nothing but that flaw can cause the rejection.
    QJsonObject missingKey = storedEntry(0);
    missingKey.remove(QStringLiteral("sourceLabel"));
    QJsonObject textWidth = storedEntry(1);
    textWidth.insert(QStringLiteral("width"), QStringLiteral("10"));
    QJsonObject fractionalHeight = storedEntry(2);
    fractionalHeight.insert(QStringLiteral("height"), 2.5);
    QJsonObject bracedID = storedEntry(3);
    // QUuid::toString() puts braces around the id, which the index does not accept.
    bracedID.insert(QStringLiteral("id"), QUuid::createUuid().toString());
    const QJsonObject good = storedEntry(4);

    // Several cases pair a good entry with a bad one and still expect an empty list: one malformed
    // entry voids the whole index. That differs from a foreign filename or a vanished file, which
    // cost only the entry concerned.
    const QList<std::pair<const char*, QByteArray>> cases = {
        {"not JSON", QByteArrayLiteral("{oops")},
        {"an object", QByteArrayLiteral("{\"id\": 1}")},
        {"a number in the array", QJsonDocument(QJsonArray{good, 3}).toJson()},
        {"a missing key", QJsonDocument(QJsonArray{good, missingKey}).toJson()},
        {"a text width", QJsonDocument(QJsonArray{textWidth, good}).toJson()},
        {"a fractional height", QJsonDocument(QJsonArray{good, fractionalHeight}).toJson()},
        {"a braced id", QJsonDocument(QJsonArray{bracedID}).toJson()},
    };
    for (const auto& [name, value] : cases) {
        settings.setData(key, value);
        auto store = makeStore();
        EXPECT_TRUE(store->items().isEmpty()) << name;
        // Loading must not write over an index it cannot read, so the stored bytes stay exactly as
        // they were.
        EXPECT_EQ(settings.dataValue(key), value) << name;
    }
    // Further keys are ignored.
    QJsonObject extra = good;
    extra.insert(QStringLiteral("note"), QStringLiteral("x"));
    storeArray({extra});
    EXPECT_EQ(makeStore()->items().size(), 1);

    // The unreadable value gives way as soon as an add succeeds, and the new index holds just that
    // capture.
    settings.setData(key, QByteArrayLiteral("{oops"));
    auto store = makeStore();
    await(store->add(coloured(5, 5, Qt::red), QStringLiteral("Area")));
    EXPECT_EQ(storedArray().size(), 1);
}

TEST_F(HistoryStoreTest, VanishedFileIsDroppedAtLoadAndTheIndexSaved)
{
    QJsonArray array{storedEntry(0), storedEntry(1), storedEntry(2)};
    storeArray(array);
    // The middle file goes, so the check can also show that the entries around it keep their
    // order.
    QFile::remove(folder + QLatin1Char('/') + array[1].toObject().value(QStringLiteral("filename")).toString());

    auto store = makeStore();
    ASSERT_EQ(store->items().size(), 2);
    EXPECT_EQ(store->items()[0].toJson(), array[0].toObject());
    EXPECT_EQ(store->items()[1].toJson(), array[2].toObject());
    // The shortened index is saved by the load itself, with no add or remove in between.
    EXPECT_EQ(storedArray(), (QJsonArray{array[0], array[2]}));
}

TEST_F(HistoryStoreTest, RemoveAndClearAll)
{
    QJsonArray array{storedEntry(0), storedEntry(1)};
    // Indented, so any rewrite shows.
    storeArray(array, QJsonDocument::Indented);
    const QByteArray before = settings.dataValue(key);
    auto store = makeStore();

    // An id that is not in the list changes nothing. The stored text is compared with its
    // indentation, so even a rewrite with the same content would be noticed.
    store->remove(QUuid::createUuid());
    EXPECT_EQ(settings.dataValue(key), before);
    EXPECT_EQ(store->items().size(), 2);

    // A copy, because the removal changes the list, and the path of the removed item is still
    // needed afterwards.
    const CaptureHistoryItem first = store->items()[0];
    store->remove(first.id);
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(store->filePath(first)));
    EXPECT_EQ(storedArray(), QJsonArray{array[1]});

    // An entry whose file is already gone still goes.
    QFile::remove(store->filePath(store->items()[0]));
    store->clearAll();
    EXPECT_TRUE(store->items().isEmpty());
    // An empty history is saved as an empty array; the key is not removed.
    EXPECT_EQ(settings.dataValue(key), QByteArrayLiteral("[]"));

    // Even with no index stored and nothing to clear, clearAll() writes the empty array.
    settings.remove(key);
    auto empty = makeStore();
    empty->clearAll();
    EXPECT_EQ(settings.dataValue(key), QByteArrayLiteral("[]"));
}

TEST_F(HistoryStoreTest, ThumbnailIsReducedAndBounded)
{
    QDir().mkpath(folder);
    const QString wide = folder + QStringLiteral("/wide.png");
    coloured(400, 100, Qt::red).save(wide);
    const QString small = folder + QStringLiteral("/small.png");
    coloured(20, 10, Qt::red).save(small);

    // The longer side is reduced to the limit: 400×100 at 360 gives 360×90. A limit below 32
    // counts as 32, so 10 gives 32×8. Pictures are never enlarged: 400×100 stays as it is at 1000,
    // and so does 20×10, already under 32.
    const struct {
        QString path;
        int maxPixelSize;
        QSize expected;
    } cases[] = {
        {wide, 10, QSize(32, 8)},
        {wide, 360, QSize(360, 90)},
        {wide, 1000, QSize(400, 100)},
        {small, 10, QSize(20, 10)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptureHistoryStore::thumbnail(c.path, c.maxPixelSize).size(), c.expected) << c.maxPixelSize;

    // The content decides and not the ending: text in a .png file, a missing file and a folder all
    // give a null image.
    const QString text = home.writeFile(QStringLiteral("note.png"), QByteArrayLiteral("not an image"));
    EXPECT_TRUE(CaptureHistoryStore::thumbnail(text, 360).isNull());
    EXPECT_TRUE(CaptureHistoryStore::thumbnail(folder + QStringLiteral("/missing.png"), 360).isNull());
    EXPECT_TRUE(CaptureHistoryStore::thumbnail(folder, 360).isNull());
}

TEST_F(HistoryStoreTest, FileInPlaceOfTheFolderMakesAddsFailSilently)
{
    // With a plain file at the folder's path, the folder cannot be created and no picture can be
    // written.
    home.writeFile(QStringLiteral("cache/Brimora/CaptureHistory"), QByteArrayLiteral("a file"));
    auto store = makeStore();
    await(store->add(coloured(5, 5, Qt::red), QStringLiteral("Area")));
    // Both forms of add(), from an image and from encoded bytes, must still finish their future,
    // or await() would time out.
    await(store->add(QByteArrayLiteral("png"), 5, 5, QStringLiteral("Area")));
    EXPECT_TRUE(store->items().isEmpty());
    // A failed write must leave the index alone: not even an empty array is stored.
    EXPECT_FALSE(settings.contains(key));
}

TEST_F(HistoryStoreTest, StoreGoneBeforeTheWriteEndsLeavesTheFile)
{
    auto store = makeStore();
    QFuture<void> future = store->add(coloured(300, 300, Qt::red), QStringLiteral("Area"));
    // The store is destroyed without waiting for the add. The future keeps its own state, so it
    // can still be awaited afterwards.
    store.reset();
    await(future);
    // The picture was written, but no entry refers to it, as the store that would have listed it
    // is gone.
    EXPECT_EQ(filesInFolder().size(), 1);
    EXPECT_FALSE(settings.contains(key));
}

} // namespace

} // namespace HistoryStoreTestFile
