// The camera recorder fed by cameras the test controls: the warm-up gate,
// what reaches the movie and what a stop leaves behind; then a drawn 720p
// camera through a whole recording, with and without a pause.
#include "recording/camera/CameraRecorder.h"
#include "recording/engine/MovieDecoding.h"

#include "support/TempHome.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace CameraRecorderTestFile {

namespace {

// Cameras whose frames the test hands over itself, on its own thread.
class HandFedCameras : public CameraSystem {
public:
    HandFedCameras(QList<DeviceInfo> cameras, QSize size) : cameras_(std::move(cameras)), size_(size) {}

    QList<DeviceInfo> cameras() override { return cameras_; }
    std::expected<std::unique_ptr<CameraFrameSource>, RecorderError> open(const DeviceInfo& camera) override
    {
        opened.append(camera.id);
        return std::make_unique<Source>(this);
    }

    void deliver(double hostSeconds, QColor colour = Qt::darkGray)
    {
        QImage image(size_, QImage::Format_RGB32);
        image.fill(colour);
        deliver(hostSeconds, image);
    }
    void deliver(double hostSeconds, const QImage& image)
    {
        ASSERT_TRUE(onFrame) << "no camera is running";
        onFrame(CameraFrame{image, hostSeconds});
    }

    QStringList opened;
    std::function<void(const CameraFrame&)> onFrame;
    // Read while the recorder ends the camera on a thread of its own.
    std::atomic<bool> running = false;

private:
    struct Source : CameraFrameSource {
        explicit Source(HandFedCameras* owner) : owner(owner) {}
        QSize frameSize() const override { return owner->size_; }
        std::expected<void, RecorderError> start(std::function<void(const CameraFrame&)> handler) override
        {
            owner->onFrame = std::move(handler);
            owner->running = true;
            return {};
        }
        void stop() override
        {
            owner->running = false;
            owner->onFrame = {};
        }
        HandFedCameras* owner;
    };

    QList<DeviceInfo> cameras_;
    QSize size_;
};

const QList<DeviceInfo> kTwoCameras{{QStringLiteral("usb-front"), QStringLiteral("Front")},
                                    {QStringLiteral("usb-side"), QStringLiteral("Side")}};

// A recorder on hand-fed cameras and a clock the test moves.
struct Rig {
    explicit Rig(QSize size = QSize(320, 240), QList<DeviceInfo> list = kTwoCameras)
        : cameras(std::make_shared<HandFedCameras>(list, size))
        , recorder(std::make_shared<CameraRecorder>(cameras, [this] { return now; }))
    {
    }
    std::expected<void, RecorderError> warmUp(std::optional<QString> id = std::nullopt)
    {
        return recorder->warmUpPreviewAsync(std::move(id)).result();
    }
    std::expected<void, RecorderError> begin() { return recorder->beginRecording(path, {}).result(); }
    std::optional<QString> stop() { return recorder->stop().result(); }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Recording-camera.mov"));
    double now = 500.0;
    std::shared_ptr<HandFedCameras> cameras;
    std::shared_ptr<CameraRecorder> recorder;
};

QString probe(const QString& entries, const QString& path)
{
    return MovieDecoding::ffprobe({QStringLiteral("-show_entries"), entries, QStringLiteral("-of"),
                                   QStringLiteral("default=noprint_wrappers=1")},
                                  path);
}

TEST(CameraRecorder, WarmUpGateDecidesTheFirstWrittenFrame)
{
    const struct {
        const char* name;
        int previewFrames;
        double previewSpan;
        int armedFrames;
        double armedSpacing;
        int firstWritten;
    } cases[] = {
        // Armed at once: the tenth frame inside the first 0.55 s opens the gate.
        {"armed without warm-up", 0, 0, 12, 0.03, 10},
        // Eight preview frames warm the camera up: nothing is held back.
        {"after eight preview frames", 8, 0.1, 3, 0.03, 1},
        // Seven quick ones do not; one frame 0.45 s after the start does.
        {"after seven quick preview frames", 7, 0.1, 12, 0.03, 10},
        {"a preview frame 0.44 s in", 1, 0.44, 12, 0.03, 10},
        {"a preview frame 0.46 s in", 1, 0.46, 3, 0.03, 1},
        // Slow frames: from 0.55 s after arming every frame passes.
        {"armed without warm-up, slow frames", 0, 0, 4, 0.2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        ASSERT_TRUE(rig.warmUp());
        for (int i = 0; i < c.previewFrames; ++i) {
            rig.now += c.previewSpan / c.previewFrames;
            rig.cameras->deliver(rig.now);
        }
        ASSERT_TRUE(rig.begin());
        std::vector<double> times;
        for (int i = 1; i <= c.armedFrames; ++i) {
            rig.now += c.armedSpacing;
            times.push_back(rig.now);
            rig.cameras->deliver(rig.now);
        }
        ASSERT_EQ(rig.stop(), rig.path);
        ASSERT_TRUE(rig.recorder->firstRecordedHostTime());
        EXPECT_NEAR(*rig.recorder->firstRecordedHostTime(), times[size_t(c.firstWritten - 1)], 1e-6);
        EXPECT_EQ(MovieDecoding::videoFrames(rig.path).size(), c.armedFrames - c.firstWritten + 1);
    }
}

TEST(CameraRecorder, FramesNotLaterThanTheLastWrittenOneAreDropped)
{
    Rig rig;
    ASSERT_TRUE(rig.warmUp());
    for (int i = 0; i < 8; ++i)
        rig.cameras->deliver(rig.now + i * 0.03);
    ASSERT_TRUE(rig.begin());
    const struct {
        double at;
        QColor colour;
    } frames[] = {{10.0, Qt::darkGray}, {10.1, Qt::darkGray}, {10.05, Qt::red}, {10.1, Qt::red}, {10.2, Qt::darkGray}};
    for (const auto& frame : frames)
        rig.cameras->deliver(frame.at, frame.colour);
    ASSERT_EQ(rig.stop(), rig.path);

    const QList<MovieDecoding::Frame> written = MovieDecoding::videoFrames(rig.path);
    ASSERT_EQ(written.size(), 3);
    const double expected[] = {0.0, 0.1, 0.2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(written[i].seconds, expected[i], 0.002);
        const QColor colour = written[i].image.pixelColor(160, 120);
        EXPECT_FALSE(colour.red() > 150 && colour.green() < 100) << "a dropped red frame was written";
    }
}

TEST(CameraRecorder, WriterSizeIsEvenAndTheMovieHasOnlyVideo)
{
    const struct {
        QSize camera;
        QString expected;
    } cases[] = {
        {QSize(1279, 720), QStringLiteral("width=1278\nheight=720")},
        {QSize(641, 361), QStringLiteral("width=640\nheight=360")},
    };
    for (const auto& c : cases) {
        Rig rig(c.camera);
        ASSERT_TRUE(rig.warmUp());
        ASSERT_TRUE(rig.begin());
        for (int i = 0; i < 12; ++i) {
            rig.now += 0.1;
            rig.cameras->deliver(rig.now);
        }
        ASSERT_EQ(rig.stop(), rig.path);
        EXPECT_EQ(probe(QStringLiteral("stream=width,height"), rig.path), c.expected);
        EXPECT_EQ(probe(QStringLiteral("stream=codec_type"), rig.path), QStringLiteral("codec_type=video"));
    }
}

TEST(CameraRecorder, StopsThatFindNothingToKeep)
{
    // Armed but nothing written: no movie, no file, and the next stop answers at once.
    Rig rig;
    ASSERT_TRUE(rig.warmUp());
    ASSERT_TRUE(rig.begin());
    ASSERT_TRUE(QFile::exists(rig.path));
    rig.cameras->deliver(rig.now + 0.01);
    EXPECT_EQ(rig.stop(), std::nullopt);
    EXPECT_FALSE(QFile::exists(rig.path));
    EXPECT_FALSE(rig.recorder->firstRecordedHostTime());
    QFuture<std::optional<QString>> again = rig.recorder->stop();
    EXPECT_TRUE(again.isFinished());
    EXPECT_EQ(again.result(), std::nullopt);

    // Never armed: nothing, and the camera is off.
    Rig previewOnly;
    ASSERT_TRUE(previewOnly.warmUp());
    EXPECT_EQ(previewOnly.stop(), std::nullopt);
    EXPECT_FALSE(previewOnly.cameras->running);
}

TEST(CameraRecorder, CameraChoiceAndItsFailures)
{
    // An id that no camera has records from the first one; a known id from its own.
    Rig unknown;
    ASSERT_TRUE(unknown.warmUp(QStringLiteral("usb-gone")));
    Rig named;
    ASSERT_TRUE(named.warmUp(QStringLiteral("usb-side")));
    EXPECT_EQ(unknown.cameras->opened, QStringList{QStringLiteral("usb-front")});
    EXPECT_EQ(named.cameras->opened, QStringList{QStringLiteral("usb-side")});

    // The same camera again is left running; beginning without a warm-up opens the first.
    ASSERT_TRUE(named.warmUp(QStringLiteral("usb-side")));
    EXPECT_EQ(named.cameras->opened.size(), 1);
    Rig cold;
    ASSERT_TRUE(cold.begin());
    EXPECT_EQ(cold.cameras->opened, QStringList{QStringLiteral("usb-front")});
    EXPECT_EQ(cold.stop(), std::nullopt);

    // No camera at all.
    Rig none(QSize(320, 240), {});
    const auto failed = none.warmUp();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), cameraRecorderError(CameraRecorderError::noCamera));
    EXPECT_EQ(failed.error().description, QStringLiteral("No camera found."));
    EXPECT_FALSE(none.begin());
}

TEST(CameraRecorder, AFileAlreadyThereIsNeitherReplacedNorRemoved)
{
    Rig rig;
    {
        QFile existing(rig.path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("the user's own movie");
    }
    ASSERT_TRUE(rig.warmUp());
    const auto begun = rig.begin();
    ASSERT_FALSE(begun);
    EXPECT_EQ(begun.error(), RecorderError::posix(EEXIST));
    EXPECT_EQ(rig.stop(), std::nullopt);
    EXPECT_EQ(rig.recorder->firstRecordedHostTime(), std::nullopt);
    QFile existing(rig.path);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("the user's own movie"));
}

TEST(CameraRecorder, CancelRemovesTheMovieItBegan)
{
    Rig rig;
    ASSERT_TRUE(rig.warmUp());
    ASSERT_TRUE(rig.begin());
    for (int i = 0; i < 12; ++i) {
        rig.now += 0.1;
        rig.cameras->deliver(rig.now);
    }
    rig.recorder->cancel();
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(rig.path); }, 5000));
    EXPECT_TRUE(waitUntil([&] { return !rig.cameras->running; }, 5000));
    EXPECT_FALSE(rig.recorder->firstRecordedHostTime());
}

// A 1280 × 720 camera at 30 fps on the rig's clock, recorded for 5 s and
// paused for 2 s in the middle when asked. Each frame waits for the one
// before it to be written, so however busy the machine is none is dropped
// and the pause falls between the same two frames. Returns the movie's length.
double recordDrawnCamera(Rig& rig, bool pauseInMiddle, std::optional<double>& firstHostTime)
{
    QImage pattern(1280, 720, QImage::Format_RGB32);
    const auto deliver = [&](qint64 index) {
        pattern.fill(QColor::fromHsv(int(index * 7 % 360), 160, 200));
        QPainter(&pattern).fillRect(int(index * 8 % 1200), 300, 80, 80, Qt::white);
        rig.cameras->deliver(rig.now, pattern.copy());
        rig.recorder->waitUntilWritten();
    };
    EXPECT_TRUE(rig.warmUp());
    // Enough preview frames to warm the camera up: the first frame after arming is written.
    for (qint64 index = 0; index < 10; ++index) {
        rig.now += 1.0 / 30;
        deliver(index);
    }
    auto pauses = std::make_shared<PauseClock>([&rig] { return rig.now; });
    EXPECT_TRUE(rig.recorder->beginRecording(rig.path, pauses).result());
    const double start = rig.now + 1.0 / 30;
    for (qint64 index = 0; index < 150; ++index) {
        rig.now = start + double(index) / 30;
        if (pauseInMiddle && index == 45)
            pauses->pause();
        if (pauseInMiddle && index == 105)
            pauses->resume();
        deliver(10 + index);
    }
    EXPECT_EQ(rig.stop(), rig.path);
    firstHostTime = rig.recorder->firstRecordedHostTime();
    if (firstHostTime) {
        EXPECT_NEAR(*firstHostTime, start, 1e-6);
    }
    return probe(QStringLiteral("format=duration"), rig.path).section(QLatin1Char('='), 1).toDouble();
}

TEST(CameraRecorder, RecordsA720pCameraAndLeavesPausesOut)
{
    Rig plain(QSize(1280, 720));
    Rig paused(QSize(1280, 720));
    std::optional<double> plainFirst;
    std::optional<double> pausedFirst;
    const double plainLength = recordDrawnCamera(plain, false, plainFirst);
    const double pausedLength = recordDrawnCamera(paused, true, pausedFirst);
    EXPECT_TRUE(plainFirst);
    EXPECT_TRUE(pausedFirst);
    EXPECT_NEAR(plainLength, 5.0, 0.05);
    EXPECT_NEAR(plainLength - pausedLength, 2.0, 0.05);
    EXPECT_EQ(MovieDecoding::videoFrames(paused.path).size(), 90);

    EXPECT_EQ(probe(QStringLiteral("stream=codec_type,codec_name,width,height,has_b_frames"), plain.path),
              QStringLiteral("codec_name=h264\ncodec_type=video\nwidth=1280\nheight=720\nhas_b_frames=0"));
    // Key frames at most 60 frames apart.
    const QStringList keys = MovieDecoding::ffprobe({QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                                                     QStringLiteral("-show_entries"), QStringLiteral("frame=key_frame"),
                                                     QStringLiteral("-of"), QStringLiteral("csv=p=0")},
                                                    plain.path)
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(keys.size(), 150);
    int sinceKey = 0;
    int longest = 0;
    for (const QString& key : keys) {
        sinceKey = key.trimmed() == QLatin1String("1") ? 0 : sinceKey + 1;
        longest = std::max(longest, sinceKey);
    }
    EXPECT_LT(longest, 60);
}

} // namespace

} // namespace CameraRecorderTestFile
