#include "screenshot/model/BackdropDrawing.h"
#include "screenshot/model/ScreenshotRenderer.h"
#include "screenshot/model/StudioEditorWindows.h"
#include "services/purge/MemoryPurgeCenter.h"

#include <QFile>
#include <QPainter>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>
#include <sys/stat.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RendererBackdropTestFile {

using namespace ScreenshotRenderer;

namespace {

QImage source()
{
    QImage image(200, 100, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::white);
    return image;
}

ScreenshotDocument onWallpaper(const QUrl& url, double blur = 0)
{
    ScreenshotDocument document;
    document.style.fill = ScreenshotStyle::Fill::wallpaper(url);
    document.style.backgroundBlur = blur;
    document.style.shadow = 0;
    return document;
}

// Renders off the test thread, so a render that hangs fails the test instead of stalling it.
std::optional<RenderOutput> renderWithin(const ScreenshotDocument& document, int timeoutMs = 5000)
{
    auto future = QtConcurrent::run([document] { return render(document, source()); });
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs)) {
        ADD_FAILURE() << "the render did not finish";
        return std::nullopt;
    }
    return future.result();
}

// Left half red, right half green, four times as wide as high.
QString writeWallpaper(const QTemporaryDir& dir, const QString& name, QSize size = {800, 200})
{
    QImage wallpaper(size, QImage::Format_RGB32);
    QPainter painter(&wallpaper);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::red);
    painter.fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), Qt::green);
    painter.end();
    const QString path = dir.filePath(name);
    wallpaper.save(path, "PNG");
    return path;
}

const QColor fallbackBlue = QColor::fromRgbF(0.15f, 0.45f, 0.96f);

} // namespace

TEST(ScreenshotBackdrop, AWallpaperFillsTheCanvasAspectFilled)
{
    QTemporaryDir dir;
    const auto out = renderWithin(onWallpaper(QUrl::fromLocalFile(writeWallpaper(dir, QStringLiteral("w.png")))));
    ASSERT_TRUE(out.has_value());
    // The canvas (312 × 212) shows the middle of the wide picture: red left, green right.
    EXPECT_EQ(out->image.pixelColor(5, 100), QColor(Qt::red));
    EXPECT_EQ(out->image.pixelColor(306, 100), QColor(Qt::green));
    EXPECT_EQ(out->image.pixelColor(5, 5), QColor(Qt::red));
}

TEST(ScreenshotBackdrop, AWallpaperThatCannotBeHadShowsTheBlueFill)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile notImage(dir.filePath(QStringLiteral("notes.png")));
    ASSERT_TRUE(notImage.open(QIODevice::WriteOnly));
    notImage.write("plain text");
    notImage.close();
    QFile huge(dir.filePath(QStringLiteral("huge.png")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(65LL * 1024 * 1024)); // sparse: over the cap without using the disk
    huge.close();

    // A listening server that must never be contacted.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] { ++connections; });
    const QString http = QStringLiteral("http://127.0.0.1:%1/w.png").arg(server.serverPort());

    const struct {
        const char* name;
        QUrl url;
    } cases[] = {
        {"missing file", QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.png")))},
        {"FIFO", QUrl::fromLocalFile(fifo)},
        {"device", QUrl::fromLocalFile(QStringLiteral("/dev/zero"))},
        {"folder", QUrl::fromLocalFile(dir.path())},
        {"not an image", QUrl::fromLocalFile(notImage.fileName())},
        {"over the size cap", QUrl::fromLocalFile(huge.fileName())},
        {"http", QUrl(http)},
        {"file URL naming a remote host", QUrl(QStringLiteral("file://example.com/w.png"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = renderWithin(onWallpaper(c.url));
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(out->image.pixel(3, 3), fallbackBlue.rgb());
        EXPECT_EQ(out->image.pixelColor(100, 100), QColor(Qt::white)) << "the screenshot is still drawn";
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(connections, 0);
}

TEST(ScreenshotBackdrop, TheLastBackdropIsReusedForTheSameSizeAndBlur)
{
    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(writeWallpaper(dir, QStringLiteral("w.png")));
    purgeCaches(false);
    const auto hitsAfter = [&](double blur) {
        const quint64 before = backdropCacheHits();
        EXPECT_TRUE(render(onWallpaper(url, blur), source()).has_value());
        return backdropCacheHits() - before;
    };
    EXPECT_EQ(hitsAfter(10), 0u);
    EXPECT_EQ(hitsAfter(10), 1u);
    EXPECT_EQ(hitsAfter(10.2), 1u) << "10 and 10.2 share a blur key of 20";
    EXPECT_EQ(hitsAfter(10.3), 0u);
    purgeCaches(false);
    EXPECT_EQ(hitsAfter(10.3), 0u) << "a purge empties the cache";

    // A blurred backdrop carries the picture's edge colours to the canvas edge (edge pixels extended).
    const QImage blurred = render(onWallpaper(url, 10), source())->image;
    EXPECT_EQ(blurred.pixelColor(0, 100), QColor(Qt::red));
    EXPECT_EQ(blurred.pixelColor(311, 100), QColor(Qt::green));

    // A canvas above 2,600,000 pixels is never kept.
    QImage big(1650, 1650, QImage::Format_RGBA8888_Premultiplied);
    big.fill(Qt::white);
    for (int i = 0; i < 2; ++i) {
        const quint64 before = backdropCacheHits();
        EXPECT_TRUE(render(onWallpaper(url), big).has_value());
        EXPECT_EQ(backdropCacheHits(), before);
    }
}

TEST(ScreenshotBackdrop, AnAbsurdBlurFromAFileStillRendersPromptly)
{
    // Only a damaged or hand-made document carries such values; the render must neither stall nor run out of memory.
    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(writeWallpaper(dir, QStringLiteral("w.png")));
    for (const double blur : {1e6, 1e300}) {
        SCOPED_TRACE(blur);
        const auto out = renderWithin(onWallpaper(url, blur));
        ASSERT_TRUE(out.has_value());
        // Still the picture, smeared: red towards the left edge, green towards the right one.
        const QColor left = out->image.pixelColor(0, 100);
        const QColor right = out->image.pixelColor(311, 100);
        EXPECT_GT(left.red(), left.green() + 40);
        EXPECT_GT(right.green(), right.red() + 40);
    }
}

TEST(ScreenshotBackdrop, PurgesReleaseTheContextByLevel)
{
    render(ScreenshotDocument(), source());
    ASSERT_TRUE(hasSharedContext());
    // Registration happens on the GUI thread's next turn.
    ASSERT_TRUE(QTest::qWaitFor([] { return MemoryPurgeCenter::shared().hasHandler(QStringLiteral("screenshotRendererCI")); }, 2000));

    handleMemoryPurge(PurgeLevel::soft(QStringLiteral("images.screenshot")));
    EXPECT_TRUE(hasSharedContext());
    handleMemoryPurge(PurgeLevel::soft(QStringLiteral("video.record-screen")));
    EXPECT_TRUE(hasSharedContext());

    StudioEditorWindows::setOpenWindowCount([] { return 1; });
    handleMemoryPurge(PurgeLevel::soft(QStringLiteral("files.pdf-studio")));
    EXPECT_TRUE(hasSharedContext()) << "a Studio Editor window still needs it";
    StudioEditorWindows::setOpenWindowCount([] { return 0; });
    handleMemoryPurge(PurgeLevel::soft());
    EXPECT_FALSE(hasSharedContext());
    StudioEditorWindows::setOpenWindowCount({});

    render(ScreenshotDocument(), source());
    ASSERT_TRUE(hasSharedContext());
    // Through the purge center, as memory pressure would: aggressive releases even with the screenshot tool in front.
    MemoryPurgeCenter::shared().purge(PurgeLevel::aggressive());
    EXPECT_FALSE(hasSharedContext());
    EXPECT_TRUE(render(ScreenshotDocument(), source()).has_value());
    EXPECT_TRUE(hasSharedContext());
}

} // namespace RendererBackdropTestFile
