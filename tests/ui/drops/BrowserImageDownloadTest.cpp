// Web images fetched from a real server on the loopback interface: the limits on
// status, size (announced and read), schemes after redirects, cookies, and the
// rule that only bytes that decode as an image are written.
#include "ui/drops/LoopbackHttpServer.h"
#include "ui/drops/StagingEnvironment.h"

#include "support/TempHome.h"
#include "ui/drops/BrowserImageDownload.h"
#include "ui/drops/EncodedImage.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace BrowserImageDownloadTestFile {

namespace {

using Header = QPair<QByteArray, QByteArray>;

// Each test gets its own staging area, loopback server and callback context. The server shares the
// test's thread, so it answers only while the event loop runs, which here happens inside
// waitUntil. Tests therefore register their routes first and then call download().
class BrowserImageDownloadTest : public ::testing::Test {
protected:
    StagingEnvironment staging;
    LoopbackHttpServer server;
    QObject context;

    // The written file, or nothing; fails the test when no answer comes.
    std::optional<QUrl> download(const QString& path, const std::optional<QString>& name = std::nullopt,
                                 const BrowserImageDownload::Limits& limits = {})
    {
        // The outer optional says whether the callback has run, the inner one whether it brought a
        // file. A failed download is thus a set result holding nullopt, which still ends the wait
        // below.
        std::optional<std::optional<QUrl>> result;
        int calls = 0;
        BrowserImageDownload::start(QUrl(server.url(path)), name, &context,
                                    [&](std::optional<QUrl> file) {
                                        ++calls;
                                        result = file;
                                    },
                                    limits);
        // The download ends by its own total time limit; the margin is for decoding and writing.
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, limits.totalTimeoutMs + 30000)) << path.toStdString();
        // One more pass over pending events lets a second callback show itself before the count is
        // checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 1);
        // A download that failed and one that never answered both come back as nullopt here; only
        // the expectation on the wait tells them apart.
        return result.value_or(std::nullopt);
    }

    static QByteArray contents(const QUrl& file)
    {
        QFile f(file.toLocalFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

} // namespace

TEST_F(BrowserImageDownloadTest, WritesTheImageUnderTheSuggestedNameWithoutCookiesOrCache)
{
    const QByteArray png = encodedImage("PNG");
    server.route(QStringLiteral("/p.png"), {200, {Header("Content-Type", "image/png")}, png});
    const auto file = download(QStringLiteral("/p.png"), QStringLiteral("Cat"));
    ASSERT_TRUE(file);
    // The suggested name has no extension, so "Cat" gains ".png".
    EXPECT_EQ(QFileInfo(file->toLocalFile()).fileName(), QStringLiteral("Cat.png"));
    // The added slash matters: without it a sibling directory whose name merely starts with the
    // root's name would match too.
    EXPECT_TRUE(file->toLocalFile().startsWith(staging.root() + QLatin1Char('/')));
    // The file must hold the served bytes unchanged, which rules out decoding and encoding them
    // again.
    EXPECT_EQ(contents(*file), png);
    ASSERT_EQ(server.requests().size(), 1);
    // Header names are case-insensitive, so the request is lowered once and the expected texts are
    // written in lower case.
    const QByteArray head = server.requests().first().toLower();
    EXPECT_TRUE(head.contains("user-agent: mozilla/5.0 (x11; linux x86_64)"));
    EXPECT_FALSE(head.contains("cookie"));

    // Without a name the address names the file.
    server.route(QStringLiteral("/img/Sunset.png"), {200, {}, png});
    const auto unnamed = download(QStringLiteral("/img/Sunset.png"));
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(QFileInfo(unnamed->toLocalFile()).fileName(), QStringLiteral("Sunset.png"));
}

TEST_F(BrowserImageDownloadTest, TheDecodedTypeNamesTheFile)
{
    // JPEG bytes come from a .png address with a text/plain header. The download still succeeds,
    // and the wrong extension is replaced instead of extended: photo.jpg, not photo.png.jpg.
    server.route(QStringLiteral("/photo.png"), {200, {Header("Content-Type", "text/plain")}, encodedImage("JPEG")});
    const auto file = download(QStringLiteral("/photo.png"));
    ASSERT_TRUE(file);
    EXPECT_EQ(QFileInfo(file->toLocalFile()).fileName(), QStringLiteral("photo.jpg"));

    // Here the address and the header agree on PNG, and the TIFF bytes still outweigh both.
    server.route(QStringLiteral("/scan.png"), {200, {Header("Content-Type", "image/png")}, encodedImage("TIFF")});
    const auto scan = download(QStringLiteral("/scan.png"));
    ASSERT_TRUE(scan);
    EXPECT_EQ(QFileInfo(scan->toLocalFile()).fileName(), QStringLiteral("scan.tiff"));
}

TEST_F(BrowserImageDownloadTest, FailuresWriteNothing)
{
    QByteArray notImage(4000, 'z');
    // The body is a valid PNG, so the status is the only reason to refuse it.
    server.route(QStringLiteral("/missing.png"), {404, {Header("Content-Type", "image/png")}, encodedImage("PNG")});
    // Status and header both look right here, so only decoding can reject these bytes.
    server.route(QStringLiteral("/text.png"), {200, {Header("Content-Type", "image/png")}, notImage});
    server.route(QStringLiteral("/empty.png"), {200, {}, QByteArray()});
    // This body and the next are 60,000,000 bytes against a default limit of 50,000,000. The last
    // field sets whether the size is announced: the first can be refused from its header, the
    // second only by counting what arrives.
    server.route(QStringLiteral("/announced.png"), {200, {}, encodedImage("PNG"), 60'000'000, true});
    server.route(QStringLiteral("/unannounced.png"), {200, {}, encodedImage("PNG"), 60'000'000, false});
    // The first address is plain HTTP in both of these routes, so the foreign scheme appears only
    // in the redirect.
    server.route(QStringLiteral("/to-ftp.png"), {302, {Header("Location", "ftp://127.0.0.1/p.png")}, QByteArray()});
    server.route(QStringLiteral("/to-file.png"), {302, {Header("Location", "file:///etc/hostname")}, QByteArray()});
    // The relative target resolves to the same address, so the chain never ends by itself. The 11
    // requests allowed below are the first one plus ten redirects.
    server.route(QStringLiteral("/loop.png"), {302, {Header("Location", "/loop.png")}, QByteArray()});
    for (const char* path : {"/missing.png", "/text.png", "/empty.png", "/announced.png", "/unannounced.png",
                             "/to-ftp.png", "/to-file.png", "/loop.png"})
        EXPECT_FALSE(download(QLatin1String(path), QStringLiteral("Cat"))) << path;
    // All eight downloads share one staging area, so a leftover from any of them shows up here.
    EXPECT_TRUE(staging.files().isEmpty()) << staging.files().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(staging.entries().isEmpty());
    // The redirect loop stopped at the cap.
    EXPECT_LE(server.requestsFor(QStringLiteral("/loop.png")).size(), 11);
}

TEST_F(BrowserImageDownloadTest, TheLimitCountsBytesReadSoExactlyTheLimitPasses)
{
    const QByteArray png = encodedImage("PNG");
    // The limit is inclusive: a body of 50,000,000 bytes passes and one byte more fails. Neither
    // size is announced, so the count of received bytes has to decide.
    server.route(QStringLiteral("/exact.png"), {200, {}, png, 50'000'000, false});
    server.route(QStringLiteral("/over.png"), {200, {}, png, 50'000'001, false});
    // Only the byte limit is under test: 50 MB from a server on this same thread
    // can outlast the usual 12 s on a busy machine, so the time limits are wide.
    BrowserImageDownload::Limits bytesOnly;
    bytesOnly.idleTimeoutMs = 120'000;
    bytesOnly.totalTimeoutMs = 120'000;
    const auto file = download(QStringLiteral("/exact.png"), std::nullopt, bytesOnly);
    ASSERT_TRUE(file);
    EXPECT_EQ(QFileInfo(file->toLocalFile()).size(), 50'000'000);
    EXPECT_FALSE(download(QStringLiteral("/over.png"), std::nullopt, bytesOnly));
}

TEST_F(BrowserImageDownloadTest, RedirectsAreFollowedWithoutCarryingCookies)
{
    // The cookie is valid for every path, so a client that kept cookies would send it back with
    // the request for /hop.
    server.route(QStringLiteral("/start"), {302, {Header("Location", "/hop"), Header("Set-Cookie", "session=secret; Path=/")}, QByteArray()});
    // The first redirect is relative and this one absolute, so both forms of Location are covered.
    // The port is known only at run time.
    server.route(QStringLiteral("/hop"), {301, {Header("Location", QByteArray("http://127.0.0.1:") + QByteArray::number(server.port()) + "/final.bmp")}, QByteArray()});
    server.route(QStringLiteral("/final.bmp"), {200, {Header("Content-Type", "image/bmp")}, encodedImage("BMP")});
    const auto file = download(QStringLiteral("/start"));
    ASSERT_TRUE(file);
    // The name comes from the address first asked for and the extension from the decoded bytes, so
    // the last hop's "final" is not used.
    EXPECT_EQ(QFileInfo(file->toLocalFile()).fileName(), QStringLiteral("start.bmp"));
    for (const QByteArray& head : server.requests())
        EXPECT_FALSE(head.toLower().contains("cookie")) << head.constData();
    // The loop above would also pass with too few requests; the count proves that /start, /hop and
    // /final.bmp were each fetched.
    EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(BrowserImageDownloadTest, ASilentServerEndsWithinTheTimeLimits)
{
    // This server listens but never writes an answer, so only the time limits can end the
    // download. Port 0 lets the system pick a free one.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    std::optional<std::optional<QUrl>> result;
    BrowserImageDownload::Limits limits;
    limits.idleTimeoutMs = 300;
    limits.totalTimeoutMs = 600;
    BrowserImageDownload::start(QUrl(QStringLiteral("http://127.0.0.1:%1/p.png").arg(silent.serverPort())), std::nullopt,
                                &context, [&](std::optional<QUrl> file) { result = file; }, limits);
    // This has to be an assertion that stops the test, because the next line dereferences the
    // outer optional.
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 5000));
    EXPECT_FALSE(*result);
}

} // namespace BrowserImageDownloadTestFile
