// Entry operations, clipboard data of entries, and thumbnails, without a display.
#include "tools/clipboard/ClipboardFolders.h"
#include "tools/clipboard/ClipboardManager.h"
#include "tools/clipboard/ClipboardMimeData.h"
#include "tools/clipboard/ClipboardThumbnails.h"
#include "tools/clipboard/ClipboardToolModule.h"

#include "platform/SystemClipboard.h"
#include "platform/SettingsStore.h"
#include "platform/Workspace.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "services/purge/ManualPurgeScheduler.h"
#include "support/TempHome.h"
#include "tools/clipboard/NoWorkspace.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ClipboardOperationsTestFile {

namespace {

// Keeps what was last written, as the X11 clipboard would serve it.
class KeptClipboard final : public SystemClipboard {
public:
    qint64 changeCount() override { return count; }
    QFuture<ClipboardRead> read(const QList<Wanted>&, bool) override { return QtFuture::makeReadyFuture(ClipboardRead{}); }
    qint64 writeOwn(QMimeData* data) override
    {
        written.reset(data);
        return ++count;
    }
    QString text() const { return written ? written->text() : QString(); }

    qint64 count = 0;
    std::unique_ptr<QMimeData> written;
};

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

class ClipboardOperations : public ::testing::Test {
public:
    void SetUp() override
    {
        clipboardThumbnailCache().removeAllObjects();
        manager = std::make_unique<ClipboardManager>(ClipboardManager::Services{
            settings, systemClipboard, workspace, nullptr, dir.path() + QStringLiteral("/Clipboard")});
        ASSERT_TRUE(waitUntil([&] { return manager->storage().hasLoaded(); }));
    }
    void TearDown() override { clipboardThumbnailCache().removeAllObjects(); }

    // Texts newest first, pinned marked with "*".
    QStringList texts() const
    {
        QStringList list;
        for (const ClipboardEntry& entry : manager->history().entries)
            list << (entry.isPinned ? QStringLiteral("*") : QString()) + *entry.content.asText();
        return list;
    }
    void fill(const QStringList& oldestFirst)
    {
        ClipboardHistory history;
        for (const QString& text : oldestFirst)
            history.insert(ClipboardContent::text(text), std::nullopt, QStringLiteral("App"), QDateTime::currentDateTimeUtc(), 100);
        manager->setHistory(history);
    }
    QUuid idOf(const QString& text) const
    {
        for (const ClipboardEntry& entry : manager->history().entries)
            if (*entry.content.asText() == text)
                return entry.id;
        return {};
    }

    QTemporaryDir dir;
    SettingsStore settings{dir.path() + QStringLiteral("/Brimora.conf")};
    KeptClipboard systemClipboard;
    NoWorkspace workspace;
    std::unique_ptr<ClipboardManager> manager;
};

} // namespace

TEST_F(ClipboardOperations, PinDeleteAndClearChangeTheListAndScheduleASave)
{
    struct Case {
        const char* name;
        QStringList start; // oldest first
        std::function<void(ClipboardOperations&)> act;
        QStringList after; // newest first
    };
    const QList<Case> cases{
        {"pin moves to the top", {"a", "b", "c"}, [](auto& t) { t.manager->togglePin(t.idOf("a")); }, {"*a", "c", "b"}},
        {"unpin leaves it first of the unpinned", {"a", "b", "c"},
         [](auto& t) {
             t.manager->togglePin(t.idOf("a"));
             t.manager->togglePin(t.idOf("a"));
         },
         {"a", "c", "b"}},
        {"delete one", {"a", "b", "c"}, [](auto& t) { t.manager->remove(t.idOf("b")); }, {"c", "a"}},
        {"delete an unknown id", {"a"}, [](auto& t) { t.manager->remove(QUuid::createUuid()); }, {"a"}},
        {"clear keeps the pinned", {"a", "b", "c"},
         [](auto& t) {
             t.manager->togglePin(t.idOf("b"));
             t.manager->clearHistory();
         },
         {"*b"}},
        {"clear with only pinned entries", {"a"},
         [](auto& t) {
             t.manager->togglePin(t.idOf("a"));
             t.manager->clearHistory();
         },
         {"*a"}},
    };
    for (const Case& c : cases) {
        fill(c.start);
        ASSERT_FALSE(manager->storage().hasPendingSave());
        c.act(*this);
        EXPECT_EQ(texts(), c.after) << c.name;
        EXPECT_TRUE(manager->storage().hasPendingSave()) << c.name;
        manager->storage().persistNow();
    }
}

TEST_F(ClipboardOperations, DeletingAndClearingEvictTheirThumbnails)
{
    fill({"a", "b", "c"});
    QImage tile(8, 8, QImage::Format_RGB32);
    for (const char* text : {"a", "b", "c"})
        clipboardThumbnailCache().setObject(idOf(text), tile);
    manager->togglePin(idOf("c"));
    const QUuid a = idOf("a");
    manager->remove(a);
    EXPECT_FALSE(clipboardThumbnailCache().object(a));
    EXPECT_EQ(clipboardThumbnailCache().count(), 2);
    manager->clearHistory();
    EXPECT_EQ(clipboardThumbnailCache().count(), 1) << "the pinned entry's thumbnail stays";
    EXPECT_TRUE(clipboardThumbnailCache().object(idOf("c")));
}

TEST_F(ClipboardOperations, ASmartResultIsCopiedAndRecordedOnce)
{
    fill({"result", "other"});
    manager->togglePin(idOf("result"));
    const auto id = manager->copyText(QStringLiteral("result"), false);
    EXPECT_EQ(texts(), (QStringList{"*result", "other"})) << "one pinned entry at the top";
    EXPECT_EQ(id, manager->history().entries.first().id);
    EXPECT_EQ(manager->history().entries.first().application, QStringLiteral("Brimora Smart"));
    EXPECT_EQ(systemClipboard.text(), QStringLiteral("result"));
    EXPECT_EQ(systemClipboard.written->formats().contains(ClipboardMimeTypes::html), false);
    EXPECT_EQ(manager->lastChangeCount(), systemClipboard.count) << "our own write is not captured";

    // Too large for the history: still on the clipboard, with no entry.
    const QString huge(int(ClipboardHistory::maximumEntryBytes) + 1, QLatin1Char('x'));
    EXPECT_FALSE(manager->copyText(huge, false));
    EXPECT_EQ(systemClipboard.text(), huge);
    EXPECT_EQ(texts(), (QStringList{"*result", "other"}));
}

TEST_F(ClipboardOperations, EntriesBecomeClipboardDataInTheirForms)
{
    const TextFormats formats{QByteArray("<b>x</b>"), QByteArray("{\\rtf1 x}")};
    struct Case {
        std::optional<TextFormats> formats;
        bool plain;
        QStringList present, absent;
    };
    for (const Case& c : QList<Case>{
             {formats, false, {ClipboardMimeTypes::utf8Text, ClipboardMimeTypes::html, ClipboardMimeTypes::rtf}, {}},
             {formats, true, {ClipboardMimeTypes::utf8Text}, {ClipboardMimeTypes::html, ClipboardMimeTypes::rtf}},
             {std::nullopt, false, {ClipboardMimeTypes::utf8Text}, {ClipboardMimeTypes::html, ClipboardMimeTypes::rtf}},
         }) {
        std::unique_ptr<QMimeData> data(makeTextMimeData(QStringLiteral("x"), c.formats, c.plain));
        EXPECT_EQ(data->text(), QStringLiteral("x"));
        for (const QString& type : c.present)
            EXPECT_TRUE(data->hasFormat(type)) << type.toStdString() << " plain " << c.plain;
        for (const QString& type : c.absent)
            EXPECT_FALSE(data->hasFormat(type)) << type.toStdString() << " plain " << c.plain;
    }

    const QList<QUrl> files{QUrl::fromLocalFile(QStringLiteral("/tmp/b c.txt")), QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))};
    std::unique_ptr<QMimeData> data(makeFilesMimeData(files));
    EXPECT_EQ(fileURLsOfURIList(data->data(ClipboardMimeTypes::uriList)), files);
    EXPECT_EQ(data->data(ClipboardMimeTypes::gnomeCopiedFiles), QByteArray("copy\nfile:///tmp/b%20c.txt\nfile:///tmp/a.txt"));
    EXPECT_EQ(fileURLsOfURIList("# comment\r\nhttps://example.com/\r\nfile:///x\r\n"), QList<QUrl>{QUrl(QStringLiteral("file:///x"))});
}

TEST_F(ClipboardOperations, AnImageEntryAlsoGivesItsFileAndAMissingBlobGivesNothing)
{
    const QByteArray png = encoded(QImage(4, 3, QImage::Format_RGB32), "PNG");
    const ClipboardEntry inline_{QUuid::createUuid(), ClipboardContent::image(png), std::nullopt, QString(), {}, false};
    const auto url = manager->temporaryImageFileURL(inline_);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->fileName(), QStringLiteral("brimora-clip-") + inline_.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png"));
    QFile file(url->toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), png);
    QFile::remove(url->toLocalFile());

    const ClipboardEntry missing{QUuid::createUuid(), ClipboardContent::imageRef({QStringLiteral("gone.png"), {}, 10, {}, {}}),
                                 std::nullopt, QString(), {}, false};
    EXPECT_FALSE(manager->temporaryImageFileURL(missing));
    const ClipboardEntry escaping{QUuid::createUuid(), ClipboardContent::imageRef({QStringLiteral("../Brimora.conf"), {}, 10, {}, {}}),
                                  std::nullopt, QString(), {}, false};
    EXPECT_FALSE(manager->imageBytes(escaping)) << "a stored name never leaves the blob folder";
    const ClipboardEntry text{QUuid::createUuid(), ClipboardContent::text(QStringLiteral("t")), std::nullopt, QString(), {}, false};
    EXPECT_FALSE(manager->temporaryImageFileURL(text));

    // Copying a missing blob empties the clipboard rather than leaving the last copy.
    manager->copyText(QStringLiteral("before"), false);
    manager->copyToClipboard(missing, false);
    EXPECT_TRUE(systemClipboard.written->formats().isEmpty());
    EXPECT_EQ(manager->lastChangeCount(), systemClipboard.count);
}

TEST(ClipboardThumbnails, AreUprightAtMost128AndCachedOnlyWhenMade)
{
    QTemporaryDir dir;
    ClipboardThumbnailCache cache;
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(QColor(200, 100, 50));
    const QString blob = dir.filePath(QStringLiteral("turned.jpg"));
    {
        QFile file(blob);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encoded(photo, "JPEG"));
    }
    ASSERT_EQ(QProcess::execute(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-n"), QStringLiteral("-Orientation=6"),
                                                             QStringLiteral("-overwrite_original"), blob}),
              0);
    QFile file(blob);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    const QUuid fromFile = QUuid::createUuid(), fromBytes = QUuid::createUuid();
    const auto a = makeClipboardThumbnail(fromFile, ClipboardContent::imageRef({QStringLiteral("turned.jpg"), {}, 1, {}, {}}), 128,
                                          dir.path(), cache);
    const auto b = makeClipboardThumbnail(fromBytes, ClipboardContent::image(bytes), 128, dir.path(), cache);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), QSize(96, 128));
    EXPECT_EQ(b->size(), QSize(96, 128));
    EXPECT_EQ(cache.count(), 2);

    const QUuid gone = QUuid::createUuid();
    EXPECT_FALSE(makeClipboardThumbnail(gone, ClipboardContent::imageRef({QStringLiteral("gone.png"), {}, 1, {}, {}}), 128,
                                        dir.path(), cache));
    EXPECT_FALSE(makeClipboardThumbnail(gone, ClipboardContent::text(QStringLiteral("t")), 128, dir.path(), cache));
    EXPECT_FALSE(cache.object(gone));
    EXPECT_EQ(cache.count(), 2) << "a missing blob caches nothing";
}

TEST(ClipboardThumbnails, TheCacheKeepsTheRecentlyUsedWithinCountAndBytes)
{
    ClipboardThumbnailCache cache(3, 3 * 64 * 64 * 4);
    const QImage tile(64, 64, QImage::Format_ARGB32);
    QList<QUuid> ids;
    for (int i = 0; i < 4; ++i)
        ids << QUuid::createUuid();
    for (int i = 0; i < 3; ++i)
        cache.setObject(ids[i], tile);
    ASSERT_TRUE(cache.object(ids[0])); // now the most recent
    cache.setObject(ids[3], tile);
    EXPECT_EQ(cache.count(), 3);
    EXPECT_FALSE(cache.object(ids[1])) << "the least recently used goes";
    EXPECT_TRUE(cache.object(ids[0]));

    // The byte limit: one large image pushes out the others; one above the limit is not kept.
    cache.setObject(QUuid::createUuid(), QImage(64, 128, QImage::Format_ARGB32));
    EXPECT_LE(cache.totalCost(), 3 * 64 * 64 * 4);
    EXPECT_EQ(cache.count(), 2);
    cache.setObject(QUuid::createUuid(), QImage(64, 256, QImage::Format_ARGB32));
    EXPECT_EQ(cache.count(), 2);
}

TEST(ClipboardThumbnails, EveryPurgeEmptiesTheCache)
{
    for (const PurgeLevel& level : {PurgeLevel::soft(), PurgeLevel::aggressive()}) {
        MemoryPurgeCenter center(std::make_unique<ManualPurgeScheduler>(), {}, {});
        ClipboardToolModule::installPurgeStep(center);
        clipboardThumbnailCache().setObject(QUuid::createUuid(), QImage(8, 8, QImage::Format_RGB32));
        ASSERT_EQ(clipboardThumbnailCache().count(), 1);
        center.purge(level);
        EXPECT_EQ(clipboardThumbnailCache().count(), 0) << level.isAggressive();
    }
}

} // namespace ClipboardOperationsTestFile
