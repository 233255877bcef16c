// Giving the source up under memory pressure and taking it back, on real files.
#include "framework/ToolIDs.h"
#include "StudioFixture.h"

#include <QFileInfo>

#include <sys/stat.h>
#include <utime.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioSpillTestFile {

namespace {

using StudioSpill = StudioFixture;

const QString tool = ToolID::screenshot;

// A capture in the store with one edit, the window away, the preview rendered.
struct Edited {
    QImage image;
    QUuid id;
    ScreenshotDocument document;
    QList<ScreenshotDocument> undo;
};

Edited editSomething(ScreenshotStudioStore& studio)
{
    ScreenshotDocument document = studio.history().document();
    document.style.padding = 20;
    document.cropRect = QRectF(0.1, 0.1, 0.6, 0.6);
    studio.history().pushUndoSnapshot();
    studio.history().setDocument(document);
    return {studio.sourceImage(), studio.sourceImageID(), studio.history().document(), studio.history().undoStack()};
}

TEST_F(StudioSpill, ACaptureIsSpilledPrivatelyAndComesBackTheSame)
{
    ScreenshotStudioStore& studio = makeStore();
    studio.loadImage(pattern(1440, 900), QStringLiteral("1440×900"));
    const Edited before = editSomething(studio);
    ASSERT_TRUE(renderSettles());
    navigation.nav.setMainWindowVisible(false);

    purgeCenter.purge(PurgeLevel::aggressive());
    EXPECT_FALSE(studio.renderedOutput());
    ASSERT_TRUE(waitUntil([&] { return studio.sourceImage().isNull(); }));
    EXPECT_TRUE(studio.hasSource());
    EXPECT_TRUE(studio.sourceBackingIsTemp());

    const QString expectedName =
        QStringLiteral("brimora-ss-spill-") + before.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png");
    const QString spill = studio.sourceBackingURL().toLocalFile();
    EXPECT_EQ(spill, spillFolder() + QLatin1Char('/') + expectedName);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(spill).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(studio.outputPixelSize()); // no size until decoded again

    navigation.nav.setMainWindowVisible(true);
    studio.activate({}, {});
    ASSERT_TRUE(waitUntil([&] { return !studio.sourceImage().isNull(); }));
    EXPECT_TRUE(samePixels(studio.sourceImage(), before.image));
    EXPECT_EQ(studio.sourceImageID(), before.id);
    EXPECT_EQ(studio.history().document(), before.document);
    EXPECT_EQ(studio.history().undoStack(), before.undo);
    ASSERT_TRUE(renderSettles());

    // The spill file stays the backing until the source goes, then it goes too.
    EXPECT_TRUE(QFileInfo::exists(spill));
    studio.loadImage(pattern(10, 10), QStringLiteral("next"));
    EXPECT_FALSE(QFileInfo::exists(spill));
}

TEST_F(StudioSpill, ComingBackBeforeTheWriteEndsKeepsTheImage)
{
    ScreenshotStudioStore& studio = makeStore();
    studio.loadImage(pattern(1440, 900), QStringLiteral("1440×900"));
    navigation.nav.setMainWindowVisible(false);
    purgeCenter.purge(PurgeLevel::aggressive());
    // The write is on the pool; its result is taken on this thread only after this.
    navigation.nav.setMainWindowVisible(true);
    settle();
    EXPECT_FALSE(studio.sourceImage().isNull());
    EXPECT_TRUE(studio.sourceBackingURL().isEmpty());
    EXPECT_TRUE(spillFiles().isEmpty());

    // A new source while a spill is being written: the file goes, the new image stays.
    navigation.nav.setMainWindowVisible(false);
    purgeCenter.purge(PurgeLevel::aggressive());
    studio.loadImage(pattern(30, 20), QStringLiteral("30×20"));
    settle();
    EXPECT_EQ(studio.sourceImage().size(), QSize(30, 20));
    EXPECT_TRUE(spillFiles().isEmpty());
}

TEST_F(StudioSpill, AnOpenedFileIsReadAgainOnlyWhileItIsUnchanged)
{
    ScreenshotStudioStore& studio = makeStore();
    const QImage original = pattern(800, 600);
    const QUrl shot = writeImageFile(QStringLiteral("shot.png"), original);
    const QUrl other = writeImageFile(QStringLiteral("other.png"), pattern(320, 200));
    navigation.nav.setMainWindowVisible(false);

    // Unchanged: nothing is written, the file brings the source back.
    studio.loadImage(original, QStringLiteral("shot.png"), shot);
    purgeCenter.purge(PurgeLevel::aggressive());
    EXPECT_TRUE(studio.sourceImage().isNull());
    settle();
    EXPECT_TRUE(spillFiles().isEmpty());
    studio.activate({}, {});
    ASSERT_TRUE(waitUntil([&] { return !studio.sourceImage().isNull(); }));
    EXPECT_TRUE(samePixels(studio.sourceImage(), original));

    // Overwritten before the purge: the loaded pixels are spilled and come back.
    ASSERT_TRUE(pattern(800, 600, QColor(10, 10, 10)).save(shot.toLocalFile()));
    purgeCenter.purge(PurgeLevel::aggressive());
    ASSERT_TRUE(waitUntil([&] { return studio.sourceImage().isNull(); }));
    EXPECT_TRUE(studio.sourceBackingIsTemp());
    studio.activate({}, {});
    ASSERT_TRUE(waitUntil([&] { return !studio.sourceImage().isNull(); }));
    EXPECT_TRUE(samePixels(studio.sourceImage(), original));

    // Deleted after the purge: no source, and the user is told.
    studio.loadImage(QImage(other.toLocalFile()), QStringLiteral("other.png"), other);
    const QUuid id = studio.sourceImageID();
    purgeCenter.purge(PurgeLevel::aggressive());
    ASSERT_TRUE(QFile::remove(other.toLocalFile()));
    studio.activate({}, {});
    ASSERT_TRUE(waitUntil([&] { return !studio.hasSource(); }));
    EXPECT_EQ(studio.exportState().statusMessage(), QStringLiteral("Original screenshot file is no longer available."));
    EXPECT_EQ(studio.sourceImageID(), id);
    EXPECT_TRUE(spillFiles().isEmpty());
}

TEST_F(StudioSpill, SoftPurges)
{
    ScreenshotStudioStore& studio = makeStore();
    studio.loadImage(pattern(2000, 1000), QStringLiteral("2000×1000"));
    ASSERT_TRUE(renderSettles());
    const QImage preview = studio.renderedImage();

    purgeCenter.purge(PurgeLevel::soft(tool));
    EXPECT_EQ(studio.renderedImage().cacheKey(), preview.cacheKey());
    EXPECT_FALSE(studio.previewSourceImage().isNull());

    purgeCenter.purge(PurgeLevel::soft(QStringLiteral("images.convert")));
    EXPECT_FALSE(studio.renderedOutput());
    EXPECT_TRUE(studio.renderedImage().isNull());
    EXPECT_TRUE(studio.previewSourceImage().isNull());
    EXPECT_FALSE(studio.sourceImage().isNull());

    studio.activate({}, {});
    ASSERT_TRUE(renderSettles());
    EXPECT_EQ(studio.previewSourceImage().size(), QSize(1600, 800));
}

TEST_F(StudioSpill, ItsOwnFileGoesWhenTheApplicationQuits)
{
    ScreenshotStudioStore& studio = makeStore();
    studio.loadImage(pattern(300, 200), QStringLiteral("300×200"));
    navigation.nav.setMainWindowVisible(false);
    purgeCenter.purge(PurgeLevel::aggressive());
    ASSERT_TRUE(waitUntil([&] { return studio.sourceBackingIsTemp(); }));
    ASSERT_EQ(spillFiles().size(), 1);
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_TRUE(spillFiles().isEmpty());
}

} // namespace

} // namespace StudioSpillTestFile
