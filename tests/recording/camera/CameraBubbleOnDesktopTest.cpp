// The camera bubble on a real desktop (Xvfb + openbox, no compositor), with a
// drawn camera standing in for a real one: where it maps, what the window
// manager makes of it, that it leaves the focus alone and moves when dragged,
// that a second show leaves one bubble, and which way the picture faces.
#include "recording/overlay/OtherApplication.h"

#include "recording/camera/CameraBubbleWindow.h"
#include "recording/camera/RecordingCameraBubbleController.h"
#include "recording/camera/SyntheticCamera.h"
#include "recording/engine/MovieDecoding.h"
#include "support/X11Probe.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace CameraBubbleOnDesktopTestFile {

using namespace desktop;

namespace {

std::shared_ptr<SyntheticCameraSystem> drawnCamera(std::function<QImage(qint64)> draw)
{
    return std::make_shared<SyntheticCameraSystem>(
        QList<DeviceInfo>{{QStringLiteral("synthetic"), QStringLiteral("Synthetic")}}, QSize(640, 360), 30.0,
        std::move(draw));
}

std::shared_ptr<SyntheticCameraSystem> greyCamera()
{
    QImage grey(640, 360, QImage::Format_RGB32);
    grey.fill(Qt::darkGray);
    return drawnCamera([grey](qint64) { return grey; });
}

// Opens a camera only once let go: a show whose camera is held cannot be done
// before the next call, however fast the pool would have opened it.
class HeldCameras : public CameraSystem {
public:
    explicit HeldCameras(std::shared_ptr<CameraSystem> cameras) : cameras_(std::move(cameras)) {}
    QList<DeviceInfo> cameras() override { return cameras_->cameras(); }
    std::expected<std::unique_ptr<CameraFrameSource>, RecorderError> open(const DeviceInfo& camera) override
    {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [&] { return !held_; });
        lock.unlock();
        return cameras_->open(camera);
    }
    void hold()
    {
        const std::lock_guard lock(mutex_);
        held_ = true;
    }
    void letGo()
    {
        {
            const std::lock_guard lock(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }

private:
    std::shared_ptr<CameraSystem> cameras_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
};

// Red on the left half, blue on the right.
std::shared_ptr<SyntheticCameraSystem> halvesCamera()
{
    QImage halves(640, 360, QImage::Format_RGB32);
    halves.fill(Qt::blue);
    QPainter(&halves).fillRect(0, 0, 320, 360, Qt::red);
    return drawnCamera([halves](qint64) { return halves; });
}

template <typename T>
std::optional<T> await(const QFuture<T>& future)
{
    if (!waitUntil([&] { return future.isFinished(); }, 10000))
        return std::nullopt;
    return future.result();
}

QString property(quint32 window, const char* name)
{
    return run(QStringLiteral("xprop"), {QStringLiteral("-id"), hex(window), QString::fromLatin1(name)});
}

int shownBubbles()
{
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        shown += widget->objectName() == QLatin1String("CameraBubbleWindow") && widget->isVisible();
    return shown;
}

// The colour the X server shows at a point of the screen, through ImageMagick's import.
QColor screenColour(const QPoint& at)
{
    QProcess grab;
    grab.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                          QStringLiteral("1x1+%1+%2").arg(at.x()).arg(at.y()), QStringLiteral("png:-")});
    grab.waitForFinished(10000);
    const QImage pixel = QImage::fromData(grab.readAllStandardOutput(), "PNG");
    return pixel.isNull() ? QColor() : pixel.pixelColor(0, 0);
}

bool isRed(const QColor& c) { return c.red() > 180 && c.green() < 80 && c.blue() < 80; }
bool isBlue(const QColor& c) { return c.blue() > 180 && c.red() < 80 && c.green() < 80; }

class CameraBubbleOnDesktop : public ::testing::Test {
protected:
    X11Probe x11;

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0) << "this suite runs at scale 1";
    }

    quint32 shownWindow(RecordingCameraBubbleController& bubble)
    {
        quint32 window = 0;
        EXPECT_TRUE(waitUntil([&] {
            window = bubble.panel() ? quint32(bubble.panel()->winId()) : 0;
            return window && x11.isViewable(window);
        }));
        return window;
    }
};

TEST_F(CameraBubbleOnDesktop, BottomRightAboveEverythingOnEveryDesktopWithoutTheFocusAndDraggable)
{
    OtherApplication other;
    ASSERT_TRUE(other.bringToFront());

    RecordingCameraBubbleController bubble(greyCamera());
    const auto shown = await(bubble.show(std::nullopt, CameraCorner::bottomRight, true, std::nullopt));
    ASSERT_TRUE(shown && *shown) << (shown ? shown->error().description.toStdString() : "show did not finish");
    const quint32 window = shownWindow(bubble);
    ASSERT_NE(window, 0u);

    const QRect area = workArea();
    ASSERT_FALSE(area.isEmpty());
    QRect placed = geometryOnRoot(window);
    EXPECT_EQ(placed.size(), QSize(176, 176));
    EXPECT_NEAR(placed.x(), area.x() + area.width() - 200, 2);
    EXPECT_NEAR(placed.y(), area.y() + area.height() - 200, 2);

    EXPECT_TRUE(property(window, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")))
        << property(window, "_NET_WM_STATE").toStdString();
    EXPECT_EQ(property(window, "_NET_WM_DESKTOP"), QStringLiteral("_NET_WM_DESKTOP(CARDINAL) = 4294967295"));
    EXPECT_TRUE(property(window, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));
    EXPECT_TRUE(other.inFront());

    // Dragged from its middle 300 left and 200 up: the bubble follows, the focus stays.
    // The window manager takes over at the first move past the drag distance,
    // from the press's own position, so the bubble stays under the pointer.
    const QPoint from = placed.center();
    desktop::xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                      QStringLiteral("mousedown"), QStringLiteral("1")});
    movePointer(from - QPoint(6, 4));
    // Each step waits a moment for the bubble to follow, so the window manager
    // has taken the drag over before the pointer runs on.
    QPoint at = placed.topLeft();
    for (int step = 1; step <= 10; ++step) {
        QCoreApplication::processEvents();
        movePointer(from - QPoint(30 * step, 20 * step));
        waitUntil([&] { return geometryOnRoot(window).topLeft() != at; }, 300);
        at = geometryOnRoot(window).topLeft();
    }
    desktop::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] {
        const QRect moved = geometryOnRoot(window);
        return std::abs(moved.x() - (placed.x() - 300)) <= 1 && std::abs(moved.y() - (placed.y() - 200)) <= 1;
    }, 5000)) << "from " << placed.x() << "," << placed.y() << " to " << geometryOnRoot(window).x() << ","
              << geometryOnRoot(window).y();
    EXPECT_TRUE(other.inFront());

    // The top-left corner of the same work area.
    const auto again = await(bubble.show(std::nullopt, CameraCorner::topLeft, false, std::nullopt));
    ASSERT_TRUE(again && *again);
    placed = geometryOnRoot(shownWindow(bubble));
    EXPECT_NEAR(placed.x(), area.x() + 24, 2);
    EXPECT_NEAR(placed.y(), area.y() + 24, 2);
    bubble.cancel();
    EXPECT_EQ(bubble.panel(), nullptr);
}

TEST_F(CameraBubbleOnDesktop, ShowingAgainLeavesOneBubbleAndDropsTheFirstRecordersMovie)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("Recording-camera.mov"));
    RecordingCameraBubbleController bubble(greyCamera());
    const auto warmed = await(bubble.show(std::nullopt, CameraCorner::bottomRight, true, std::nullopt));
    ASSERT_TRUE(warmed && *warmed);
    const auto begun = await(bubble.beginRecording(first, std::make_shared<PauseClock>()));
    ASSERT_TRUE(begun && *begun);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(first).size() > 0; }));

    const auto shown = await(bubble.show(std::nullopt, CameraCorner::bottomRight, true, std::nullopt));
    ASSERT_TRUE(shown && *shown);
    EXPECT_NE(shownWindow(bubble), 0u);
    EXPECT_EQ(shownBubbles(), 1);
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(first); }, 5000)) << "the first recorder's movie is still there";

    // The new recorder was never armed: its stop gives nothing and takes the bubble away.
    const auto stopped = await(bubble.stop());
    ASSERT_TRUE(stopped) << "stop did not finish";
    EXPECT_EQ(*stopped, std::nullopt);
    EXPECT_EQ(shownBubbles(), 0);
    EXPECT_EQ(bubble.lastFirstFrameHostTime(), std::nullopt);

    // Without a bubble there is nothing to arm.
    const auto inactive = await(bubble.beginRecording(first, std::make_shared<PauseClock>()));
    ASSERT_TRUE(inactive && !*inactive);
    EXPECT_EQ(inactive->error().description, QStringLiteral("Camera preview is not active."));
    EXPECT_EQ(inactive->error().domain, QStringLiteral("CameraRecorder"));
}

// The drawn camera here refuses a second open while the first is held, as a
// V4L2 camera does while another file still owns its buffers.
TEST_F(CameraBubbleOnDesktop, ShowsRightAfterAStopOrAnotherShowWaitForTheCameraToBeLetGo)
{
    auto grey = greyCamera();
    grey->refuseSecondOpen();
    auto camera = std::make_shared<HeldCameras>(grey);
    RecordingCameraBubbleController bubble(camera);
    const auto first = await(bubble.show(std::nullopt, CameraCorner::bottomRight, true, std::nullopt));
    ASSERT_TRUE(first && *first);

    bubble.stop();
    const auto afterStop = await(bubble.show(std::nullopt, CameraCorner::bottomRight, true, std::nullopt));
    ASSERT_TRUE(afterStop) << "show did not finish";
    EXPECT_TRUE(*afterStop) << afterStop->error().description.toStdString();

    // Held until the next show is asked for: on a busy machine the pool could
    // otherwise open it and the show be done before that call.
    camera->hold();
    const QFuture<RecordingCameraBubbleController::Result> overtaken =
        bubble.show(std::nullopt, CameraCorner::bottomRight, true, std::nullopt);
    const QFuture<RecordingCameraBubbleController::Result> newer =
        bubble.show(std::nullopt, CameraCorner::topLeft, true, std::nullopt);
    camera->letGo();
    const auto newest = await(newer);
    ASSERT_TRUE(newest) << "show did not finish";
    EXPECT_TRUE(*newest) << newest->error().description.toStdString();
    const auto older = await(overtaken);
    ASSERT_TRUE(older && !*older);
    EXPECT_EQ(older->error().description, QStringLiteral("Camera preview is not active."));
    EXPECT_EQ(shownBubbles(), 1);
    bubble.cancel();
}

TEST_F(CameraBubbleOnDesktop, PreviewIsMirroredWhenAskedAndTheMovieNever)
{
    QTemporaryDir dir;
    for (const bool mirror : {true, false}) {
        SCOPED_TRACE(mirror ? "mirrored" : "as the camera sees");
        const QString path = dir.filePath(mirror ? QStringLiteral("mirrored-camera.mov") : QStringLiteral("plain-camera.mov"));
        RecordingCameraBubbleController bubble(halvesCamera());
        const auto shown = await(bubble.show(std::nullopt, CameraCorner::bottomRight, mirror, std::nullopt));
        ASSERT_TRUE(shown && *shown);
        const QRect placed = geometryOnRoot(shownWindow(bubble));
        const QPoint left = placed.center() - QPoint(40, 0);
        const QPoint right = placed.center() + QPoint(40, 0);
        auto leftIs = mirror ? isBlue : isRed;
        auto rightIs = mirror ? isRed : isBlue;
        EXPECT_TRUE(waitUntil([&] { return leftIs(screenColour(left)) && rightIs(screenColour(right)); }, 5000))
            << "left " << screenColour(left).name().toStdString() << ", right "
            << screenColour(right).name().toStdString();

        const auto begun = await(bubble.beginRecording(path, std::make_shared<PauseClock>()));
        ASSERT_TRUE(begun && *begun);
        ASSERT_TRUE(waitUntil([&] { return QFileInfo(path).size() > 4096; }));
        const auto stopped = await(bubble.stop());
        ASSERT_TRUE(stopped);
        ASSERT_EQ(*stopped, path);
        EXPECT_TRUE(bubble.lastFirstFrameHostTime());
        const QList<MovieDecoding::Frame> frames = MovieDecoding::videoFrames(path);
        ASSERT_FALSE(frames.isEmpty());
        EXPECT_TRUE(isRed(frames.first().image.pixelColor(100, 180)));
        EXPECT_TRUE(isBlue(frames.first().image.pixelColor(540, 180)));
    }
}

} // namespace

} // namespace CameraBubbleOnDesktopTestFile
