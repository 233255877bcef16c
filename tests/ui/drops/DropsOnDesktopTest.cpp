// Real drags from another X client onto a drop zone: files, a browser's image
// tag served by a local server, a data URI and raw PNG bytes each end as the
// right file; failed downloads end silently with nothing staged; a refused file
// type is named for four seconds.
#include "ui/drops/DesktopDrag.h"
#include "ui/drops/DropZoneFixture.h"
#include "ui/drops/LoopbackHttpServer.h"
#include "ui/drops/StagingEnvironment.h"

#include "support/TempHome.h"
#include "support/X11Probe.h"
#include "ui/drops/EncodedImage.h"
#include "ui/drops/StudioFileDropReceiver.h"

#include <QElapsedTimer>
#include <QBoxLayout>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DropsOnDesktopTestFile {

namespace {

using Header = QPair<QByteArray, QByteArray>;

// Runs one real drop zone in a shown window, next to a local web server and a private staging
// folder. staging is declared first, so the environment variable it sets is in place before the
// other members are built, and is restored only after they are gone. watcher and failures count
// over a whole test, while fixture.deliveries is emptied by the tests as they check it.
class DropsOnDesktop : public ::testing::Test {
protected:
    StagingEnvironment staging;
    LoopbackHttpServer server;
    DropZoneFixture fixture;
    QTemporaryDir files;
    QWidget window;
    std::unique_ptr<DropZone> zone;
    DragWatcher watcher;
    int failures = 0;

    void SetUp() override
    {
        X11Probe x11;
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        zone = fixture.makeZone({ContentType::image()});
        zone->setParent(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(zone.get());
        window.resize(520, 300);
        window.move(700, 300);
        window.show();
        // drag() aims at a position on the screen, so the window has to be up before the other
        // client can hit it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        zone->receiver()->installEventFilter(&watcher);
        // Watched only to know when a materialised drop has ended; the zone sets no failure handler.
        zone->receiver()->setOnDropFailed([this] { ++failures; });
    }
    void TearDown() override
    {
        // A parent widget deletes its children. Detaching the zone leaves the unique_ptr as its
        // only owner.
        zone->setParent(nullptr);
    }

    // Drags the data from a separate process onto the zone and releases it there.
    // Returns the drop action the source saw.
    int drag(const QStringList& data, bool expectAccepted)
    {
        // The counts are never reset between the drags of one test, so each drag waits for them to
        // rise above where they stood when it began.
        const int enteredBefore = watcher.entered;
        const int droppedBefore = watcher.dropped;
        DesktopDragWaits waits;
        waits.entered = [&] { return watcher.entered > enteredBefore; };
        // A drag that is to be refused is waited for only up to its entry. The test expects it
        // never to be targeted, so waiting for that would run into the time limit.
        if (expectAccepted) {
            waits.targeted = [&] { return zone->isReceiverTargeted(); };
            waits.dropped = [&] { return watcher.dropped > droppedBefore; };
        }
        const int action = dragFromOtherClient(zone->mapToGlobal(zone->rect().center()), data, waits);
        // Holds after a refused drag as well as after an accepted one: no highlight may outlast
        // the drag.
        EXPECT_FALSE(zone->isReceiverTargeted());
        return action;
    }

    // The file closes when the local QFile goes out of scope, so its content is written out before
    // the other process is given the path. A name used twice overwrites the earlier file.
    QString writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(files.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return file.fileName();
    }
    QString html(const QString& path) const
    {
        return QStringLiteral("<meta charset=\"utf-8\"><img src=\"%1\" alt=\"Cat\">").arg(server.url(path));
    }
    // The one file of the newest delivery, checked to be a staged image.
    QString deliveredStagedFile()
    {
        EXPECT_TRUE(waitUntil([&] { return !fixture.deliveries.isEmpty(); }, 20000));
        // The expectation above does not stop the test, and takeFirst() must not run on an empty
        // list. The caller then gets an empty path.
        if (fixture.deliveries.isEmpty())
            return {};
        // Taking the delivery out makes the next call wait for its own drop, and lets a later
        // isEmpty() check catch deliveries nobody expected.
        const QList<QUrl> delivered = fixture.deliveries.takeFirst();
        EXPECT_EQ(delivered.size(), 1);
        const QString path = delivered.value(0).toLocalFile();
        EXPECT_TRUE(path.startsWith(staging.root() + QLatin1Char('/'))) << path.toStdString();
        // Decoding the file checks its content; a right name on an error page or a cut-off
        // download would not pass.
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
        return path;
    }
};

} // namespace

TEST_F(DropsOnDesktop, FilesBrowserImagesDataURIsAndImageBytesEachBecomeOneFile)
{
    server.route(QStringLiteral("/p.png"), {200, {Header("Content-Type", "image/png")}, encodedImage("PNG")});
    const QString photo = writeFile(QStringLiteral("photo.png"), encodedImage("PNG"));

    EXPECT_EQ(drag({QStringLiteral("--text"), QStringLiteral("text/uri-list"),
                    QUrl::fromLocalFile(photo).toString() + QStringLiteral("\r\n")}, true), int(Qt::CopyAction));
    ASSERT_TRUE(waitUntil([&] { return !fixture.deliveries.isEmpty(); }));
    EXPECT_EQ(fixture.deliveries.takeFirst(), QList<QUrl>{QUrl::fromLocalFile(photo)});
    // A local file is handed on under its own URL, without a staged copy.
    EXPECT_TRUE(staging.entries().isEmpty());

    drag({QStringLiteral("--utf16"), QStringLiteral("text/html"), html(QStringLiteral("/p.png"))}, true);
    const QString cat = deliveredStagedFile();
    // The name comes from the tag's alt text, not from the address, which would have given p.png.
    EXPECT_EQ(QFileInfo(cat).fileName(), QStringLiteral("Cat.png"));
    EXPECT_EQ(server.requestsFor(QStringLiteral("/p.png")).size(), 1);

    drag({QStringLiteral("--text"), QStringLiteral("text/uri-list"),
          QStringLiteral("data:image/png;base64,") + QString::fromLatin1(encodedImage("PNG").toBase64())}, true);
    // A data URI carries no name, so the file gets a fixed default one, with the suffix of its
    // image type.
    EXPECT_EQ(QFileInfo(deliveredStagedFile()).fileName(), QStringLiteral("Brimora-Image.png"));

    // raw.bin only carries the bytes to the other process. The png suffix expected below shows
    // that its name plays no part.
    drag({QStringLiteral("--file"), QStringLiteral("image/png"), writeFile(QStringLiteral("raw.bin"), encodedImage("PNG"))}, true);
    const QString raw = deliveredStagedFile();
    EXPECT_EQ(QFileInfo(raw).suffix(), QStringLiteral("png"));
    QFile written(raw);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Byte for byte the same, so the image was stored as it came and not encoded again.
    EXPECT_EQ(written.readAll(), encodedImage("PNG"));

    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(zone->rejectedMessage());
}

// Each drop is accepted first and fails only later, when the download does, so the failure count
// is what tells the test that a case has ended.
TEST_F(DropsOnDesktop, FailedDownloadsEndSilentlyWithNothingStaged)
{
    // The body is a valid image, so only the status can make this download fail.
    server.route(QStringLiteral("/missing.png"), {404, {Header("Content-Type", "image/png")}, encodedImage("PNG")});
    // Sixty million bytes with no length announced: the size shows only as the data arrives, after
    // a start that looks like a proper PNG.
    server.route(QStringLiteral("/huge.png"), {200, {Header("Content-Type", "image/png")}, encodedImage("PNG"), 60'000'000, false});
    server.route(QStringLiteral("/moved.png"), {302, {Header("Location", "ftp://127.0.0.1/p.png")}, QByteArray()});
    int expectedFailures = 0;
    for (const char* path : {"/missing.png", "/huge.png", "/moved.png"}) {
        drag({QStringLiteral("--utf16"), QStringLiteral("text/html"), html(QLatin1String(path))}, true);
        ++expectedFailures;
        EXPECT_TRUE(waitUntil([&] { return failures == expectedFailures; }, 20000)) << path;
        // Exactly one request: the download was tried, and not repeated after it failed.
        EXPECT_EQ(server.requestsFor(QLatin1String(path)).size(), 1) << path;
    }
    EXPECT_TRUE(fixture.deliveries.isEmpty());
    EXPECT_FALSE(zone->rejectedMessage());
    EXPECT_TRUE(staging.files().isEmpty()) << staging.files().join(QLatin1Char(' ')).toStdString();
    // files() looks only for files, at any depth; this also catches an empty folder left behind.
    EXPECT_TRUE(staging.entries().isEmpty());
}

TEST_F(DropsOnDesktop, ADirectSaveSourceWritesItsFileWhereAskedAndItsErrorFailsTheDrop)
{
    const QString content = writeFile(QStringLiteral("archived.png"), encodedImage("PNG"));
    // The arguments are the promised name, the answer the source gives and the file holding the
    // content. The content file has another name, so the name checked below can only be the
    // promised one.
    EXPECT_EQ(drag({QStringLiteral("--direct-save"), QStringLiteral("From Archive.png"), QStringLiteral("S"), content}, true),
              int(Qt::CopyAction));
    const QString saved = deliveredStagedFile();
    EXPECT_EQ(QFileInfo(saved).fileName(), QStringLiteral("From Archive.png"));
    QFile written(saved);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), encodedImage("PNG"));

    // Asked to, the target reads the raw data and writes the file itself.
    drag({QStringLiteral("--direct-save"), QStringLiteral("raw.png"), QStringLiteral("F"), content, QStringLiteral("--file"),
          QStringLiteral("application/octet-stream"), content},
         true);
    EXPECT_EQ(QFileInfo(deliveredStagedFile()).fileName(), QStringLiteral("raw.png"));
    EXPECT_EQ(failures, 0);

    // An error: the drop fails, and its folder goes with it.
    drag({QStringLiteral("--direct-save"), QStringLiteral("broken.png"), QStringLiteral("E"), content}, true);
    ASSERT_TRUE(waitUntil([&] { return failures == 1; }));
    EXPECT_TRUE(fixture.deliveries.isEmpty());
    // The two entries belong to the two successful drops above, whose files stay after delivery. A
    // third would be left over from the failed one.
    EXPECT_EQ(staging.entries().size(), 2) << staging.entries().join(QLatin1Char(' ')).toStdString();

    // A promised file of a type no tool takes is not offered at all.
    drag({QStringLiteral("--direct-save"), QStringLiteral("notes.txt"), QStringLiteral("S"), content}, false);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(fixture.deliveries.isEmpty());
}

TEST_F(DropsOnDesktop, PlainTextIsRefusedWithoutAnyCallback)
{
    EXPECT_EQ(drag({QStringLiteral("--text"), QStringLiteral("text/plain"), QStringLiteral("just words")}, false),
              int(Qt::IgnoreAction));
    EXPECT_FALSE(zone->isReceiverTargeted());
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(fixture.deliveries.isEmpty());
    EXPECT_FALSE(zone->rejectedMessage());
}

// Unlike plain text, a file of the wrong type is targeted and dropped like any other, and refused
// only afterwards with a message.
TEST_F(DropsOnDesktop, ARefusedTypeIsNamedForFourSeconds)
{
    const QString pdf = writeFile(QStringLiteral("x.pdf"), QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"));
    drag({QStringLiteral("--text"), QStringLiteral("text/uri-list"), QUrl::fromLocalFile(pdf).toString()}, true);
    ASSERT_TRUE(waitUntil([&] { return zone->rejectedMessage().has_value(); }));
    QElapsedTimer shown;
    shown.start();
    EXPECT_EQ(*zone->rejectedMessage(), QStringLiteral("This tool doesn't accept x.pdf."));
    // The labels are collected while the message is up and looked at again after it has gone, so
    // they have to outlive it.
    const auto labels = zone->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
        return label->isVisible() && label->text() == QStringLiteral("This tool doesn't accept x.pdf.");
    }));
    EXPECT_TRUE(fixture.deliveries.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !zone->rejectedMessage(); }, 8000));
    // The timer starts only once the wait has noticed the message, so the measured time can fall a
    // little short. With a value of 4000 the accepted range is 3700 to 5500.
    EXPECT_GE(shown.elapsed(), DropZone::rejectionMilliseconds - 300);
    EXPECT_LE(shown.elapsed(), DropZone::rejectionMilliseconds + 1500);
    // It fades out before it goes.
    EXPECT_TRUE(waitUntil([&] {
        // The message value is cleared before the label has vanished, so the label gets a wait of
        // its own.
        return std::none_of(labels.begin(), labels.end(), [](QLabel* label) {
            return label->isVisible() && label->text().startsWith(QStringLiteral("This tool"));
        });
    }, 2000));
}

} // namespace DropsOnDesktopTestFile
