// The drop receiver as a widget: targeting reported once per change, files
// handed on after the drop has returned, refused drops without callbacks,
// clicks only on a release inside, and a receiver going away ending its download.
#include "support/TempHome.h"
#include "ui/drops/DragContents.h"
#include "ui/drops/DropMaterializer.h"
#include "ui/drops/StagingEnvironment.h"
#include "ui/drops/StudioFileDropReceiver.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioFileDropReceiverTestFile {

namespace {

// Counts the presses that reach it from its children.
class Enclosing : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
};

struct Recorder {
    QList<bool> targeted;
    QList<QList<QUrl>> drops;
    int began = 0;
    int failed = 0;

    void attach(StudioFileDropReceiver& receiver)
    {
        receiver.setOnTargetedChanged([this](bool value) { targeted.append(value); });
        receiver.setOnDropURLs([this](const QList<QUrl>& urls) { drops.append(urls); });
        receiver.setOnDropBegan([this] { ++began; });
        receiver.setOnDropFailed([this] { ++failed; });
    }
};

bool send(QWidget& widget, QEvent::Type type, const QMimeData& mime,
          Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
{
    const QPoint at(10, 10);
    if (type == QEvent::DragEnter) {
        QDragEnterEvent event(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
        return event.isAccepted() && event.dropAction() == Qt::CopyAction;
    }
    if (type == QEvent::DragMove) {
        QDragMoveEvent event(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
        return event.isAccepted() && event.dropAction() == Qt::CopyAction;
    }
    QDropEvent event(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

} // namespace

TEST(StudioFileDropReceiver, ReportsTargetingOnceAndHandsFilesOnAfterTheDrop)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    StudioFileDropReceiver receiver;
    receiver.resize(100, 100);
    Recorder record;
    record.attach(receiver);

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(path)});
    EXPECT_TRUE(send(receiver, QEvent::DragEnter, files));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(send(receiver, QEvent::DragMove, files));
    EXPECT_EQ(record.targeted, QList<bool>{true});
    EXPECT_TRUE(send(receiver, QEvent::Drop, files));
    EXPECT_EQ(record.targeted, (QList<bool>{true, false}));
    // Delivered once the drop event has returned, never inside it.
    EXPECT_TRUE(record.drops.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !record.drops.isEmpty(); }));
    EXPECT_EQ(record.drops, QList<QList<QUrl>>{{QUrl::fromLocalFile(path)}});
    EXPECT_EQ(record.began, 0);

    // Text alone is never targeted, and its drop is refused without a word.
    QMimeData text;
    text.setText(QStringLiteral("just words"));
    EXPECT_FALSE(send(receiver, QEvent::DragEnter, text));
    EXPECT_FALSE(send(receiver, QEvent::DragMove, text));
    EXPECT_FALSE(send(receiver, QEvent::Drop, text));
    QCoreApplication::processEvents();
    EXPECT_EQ(record.targeted, (QList<bool>{true, false}));
    EXPECT_EQ(record.drops.size(), 1);
    EXPECT_EQ(record.began + record.failed, 0);

    // A source that only lets its files be moved would delete them after the drop: refused.
    EXPECT_FALSE(send(receiver, QEvent::DragEnter, files, Qt::MoveAction));
    EXPECT_FALSE(send(receiver, QEvent::DragMove, files, Qt::MoveAction));
    EXPECT_FALSE(send(receiver, QEvent::Drop, files, Qt::MoveAction));
    QCoreApplication::processEvents();
    EXPECT_EQ(record.targeted, (QList<bool>{true, false}));
    EXPECT_EQ(record.drops.size(), 1);
}

TEST(StudioFileDropReceiver, AClickCountsOnlyWhenReleasedInsideAndOtherwisePassesThrough)
{
    Enclosing parent;
    parent.resize(200, 200);
    auto* receiver = new StudioFileDropReceiver(&parent);
    receiver->setGeometry(0, 0, 100, 100);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    // Without a click handler the press belongs to the view behind.
    QTest::mouseClick(receiver, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(parent.presses, 1);
    EXPECT_FALSE(receiver->testAttribute(Qt::WA_SetCursor));

    int clicks = 0;
    receiver->setOnClick([&] { ++clicks; });
    EXPECT_EQ(receiver->cursor().shape(), Qt::PointingHandCursor);
    QTest::mousePress(receiver, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseRelease(receiver, Qt::LeftButton, {}, QPoint(150, 150));
    QTest::mousePress(receiver, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(clicks, 0);
    QTest::mouseRelease(receiver, Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(clicks, 0) << "the click is delivered after the release, not inside it";
    ASSERT_TRUE(waitUntil([&] { return clicks > 0; }));
    // Events are handled in order, so the release outside would have counted by now.
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(parent.presses, 1);

    receiver->setOnClick(nullptr);
    EXPECT_FALSE(receiver->testAttribute(Qt::WA_SetCursor));
}

TEST(StudioFileDropReceiver, AReceiverGoingAwayEndsItsDownload)
{
    StagingEnvironment staging;
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    auto receiver = std::make_unique<QObject>();
    int callbacks = 0;
    DropPayload payload;
    payload.webImage = BrowserImageSource::remoteURL(
        QUrl(QStringLiteral("http://127.0.0.1:%1/cat.png").arg(silent.serverPort())), std::nullopt);
    DropMaterializer::start(std::move(payload), receiver.get(), [&](const QList<QUrl>&) { ++callbacks; },
                            [&] { ++callbacks; });
    ASSERT_TRUE(waitUntil([&] { return silent.hasPendingConnections(); }));
    QTcpSocket* connection = silent.nextPendingConnection();
    ASSERT_TRUE(waitUntil([&] { return connection->bytesAvailable() > 0; }));

    receiver.reset();
    // Well inside the download's own time limits: only an abandoned download closes this early.
    EXPECT_TRUE(waitUntil([&] { return connection->state() == QAbstractSocket::UnconnectedState; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(callbacks, 0);
    EXPECT_TRUE(staging.entries().isEmpty());
}

} // namespace StudioFileDropReceiverTestFile
