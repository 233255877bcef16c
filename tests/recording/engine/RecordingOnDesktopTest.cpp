// The recorder on a real X display with another client's windows and a
// private sound server: what the movie holds, the listing, windows that go
// away, and windows left out of a recording or of every capture.
#include "platform/DisplayIdentity.h"
#include "platform/HostClock.h"
#include "platform/CaptureExclusion.h"
#include "platform/ScreenGrabbing.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11ScreenImage.h"
#include "recording/engine/CaptureSources.h"
#include "recording/engine/MovieDecoding.h"
#include "recording/engine/ScreenRecorder.h"
#include "recording/engine/TestInputs.h"
#include "support/PrivatePulseServer.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RecordingOnDesktopTestFile {

using recordingtest::sleepUntilHost;

namespace {

// Blocks for up to ten seconds and hands back the trimmed standard output. Neither the exit code
// nor a failed start is reported: both a missing program and a search without a match usually come
// out as an empty string, which the callers take as "no window yet" and poll again.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Windows of another program (tests/support/TestXClient.cpp).
class XClient {
public:
    // Returns once the process runs, which says nothing about its windows being mapped. Call
    // window() to wait for one before relying on it.
    explicit XClient(const QStringList& arguments)
    {
        process_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/brimora-test-xclient"), arguments);
        process_.waitForStarted();
    }
    ~XClient() { kill(); }
    void kill()
    {
        // May run twice, since a test kills the client itself and the destructor does so again; on
        // a process that has ended both calls do nothing. The wait matters because kill() merely
        // sends the signal.
        process_.kill();
        process_.waitForFinished(5000);
    }
    qint64 pid() const { return process_.processId(); }
    // The visible window of that title, once it shows; 0 when it does not.
    quint32 window(const QString& title) const
    {
        quint32 found = 0;
        waitUntil([&] {
            // By default xdotool accepts a window that meets one of several conditions, so --all
            // is needed to require both the process and the name. The title goes into a regular
            // expression unescaped, and the anchors stop "Square" from matching a longer title. An
            // empty or unreadable answer gives 0 and keeps the poll going until waitUntil gives
            // up.
            const QStringList ids = run(QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                         QString::number(pid()), QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')})
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            found = ids.isEmpty() ? 0 : ids.first().toUInt();
            return found != 0;
        });
        return found;
    }

private:
    QProcess process_;
};

// Returns a copy, so the result stays valid when the list came from a temporary, as in the calls
// made directly on loadShareableSources().
std::optional<WindowInfo> listed(const QList<WindowInfo>& windows, quint32 id)
{
    for (const WindowInfo& window : windows) {
        if (window.id == id)
            return window;
    }
    return std::nullopt;
}

// Polls the future through waitUntil, so a grab that does not finish ends in a null image and not
// in a hang. Callers poll again on null: they either test isNull() or ask isRed(), which is false
// for the invalid colour a null image gives.
QImage grabScreen(const QRect& area)
{
    QFuture<QImage> shot = ScreenGrabbing::create()->grab(area, {});
    waitUntil([&] { return shot.isFinished(); });
    return shot.isFinished() ? shot.result() : QImage();
}

// The margins leave room for the colour shifts of lossy video. Pure red (255, 0, 0) passes, white
// fails on green and blue, and an invalid colour counts as black and fails on red.
bool isRed(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

// A window painted red all over, so that any part of it that reaches a capture stands out from the
// checkerboard and the desktop.
class Panel : public QWidget {
public:
    explicit Panel(const QRect& geometry = QRect(300, 300, 200, 200), bool managed = false)
    {
        // Qt::Widget has the value 0, so a managed panel gets no extra flag and is left to the
        // window manager. The default adds the bypass hint, which makes the window
        // override-redirect: it appears at the given geometry without a frame.
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | (managed ? Qt::Widget : Qt::X11BypassWindowManagerHint));
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

// Fills in the source and the path and leaves the rest at the defaults, so a test that wants
// sound, a hidden cursor or exclusions sets them on the returned request before start().
ScreenRecorder::StartRequest requestFor(const ScreenRecorder::Source& source, const QString& path)
{
    ScreenRecorder::StartRequest request;
    request.source = source;
    request.outputPath = path;
    return request;
}

TEST(RecordingOnDesktop, ListsOnlyOtherClientsOrdinaryWindowsAndTheDisplays)
{
    XClient client({QStringLiteral("windows")});
    const quint32 square = client.window(QStringLiteral("Square"));
    const quint32 narrow = client.window(QStringLiteral("Narrow"));
    const quint32 dock = client.window(QStringLiteral("Dock"));
    ASSERT_NE(square, 0u);
    ASSERT_NE(narrow, 0u);
    ASSERT_NE(dock, 0u);
    // A visible window of the test process itself, which the listing must leave out.
    QWidget own;
    own.setWindowTitle(QStringLiteral("Own"));
    own.resize(200, 200);
    own.show();
    // Waits until the X server shows the window. Without this, its absence from the listing could
    // just mean that it had not been mapped yet.
    ASSERT_TRUE(waitUntil([&] {
        const QStringList ids = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                QStringLiteral("--name"), QStringLiteral("^Own$")})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return !ids.isEmpty();
    }));

    // The window manager frames a new window a moment after it maps.
    std::expected<ShareableSources, RecorderError> sources;
    ASSERT_TRUE(waitUntil([&] {
        sources = loadShareableSources();
        const std::optional<WindowInfo> window = sources ? listed(sources->windows, square) : std::nullopt;
        // The undecorated window measures 200 by 200, so a different frame size tells that the
        // decorations have been added. A failed listing counts as "not yet", and therefore sources
        // holds a value once the assertion has passed.
        return window && window->frame.size() != QSizeF(200, 200);
    }));
    const std::optional<WindowInfo> listedSquare = listed(sources->windows, square);
    ASSERT_TRUE(listedSquare);
    EXPECT_EQ(listedSquare->pid, client.pid());
    EXPECT_TRUE(listedSquare->label().endsWith(QStringLiteral(" \u2014 Square"))) << listedSquare->label().toStdString();
    EXPECT_GE(listedSquare->width, 200);
    // All three were seen on the screen above, so a missing entry is the listing's own choice and
    // not a matter of timing.
    for (quint32 left : {narrow, dock, quint32(own.winId())}) {
        const std::optional<WindowInfo> window = listed(sources->windows, left);
        // Reading through the optional in the message is fine because gtest evaluates the streamed
        // part when the check fails, which is when a window was found.
        EXPECT_FALSE(window) << window->label().toStdString() << " " << window->frame.width() << "x"
                             << window->frame.height();
    }
    // Goes by process and not by id, which also catches windows of this test program other than
    // the one created above.
    for (const WindowInfo& window : sources->windows)
        EXPECT_NE(window.pid, qint32(QCoreApplication::applicationPid())) << window.label().toStdString();

    ASSERT_FALSE(sources->displays.isEmpty());
    const DisplayInfo& first = sources->displays.first();
    EXPECT_EQ(first.id, DisplayIdentity::displayID(QGuiApplication::screens().first()));
    const QSize size = QGuiApplication::screens().first()->size();
    // For a screen of 1920 by 1080 the expected title is "Display 1 (1920×1080)".
    EXPECT_EQ(first.title, QStringLiteral("Display 1 (%1\u00D7%2)").arg(size.width()).arg(size.height()));
}

TEST(RecordingOnDesktop, DisplayMovieHasEveryTrackAndItsSettings)
{
    // The order counts: the sine module names the sink, so the sink has to be loaded first. The
    // null source delivers silence and stands in for a microphone.
    PrivatePulseServer server({QStringLiteral("module-null-sink sink_name=speakers"),
                               QStringLiteral("module-sine sink=speakers frequency=440"),
                               QStringLiteral("module-null-source source_name=microphone")});
    if (!server.installed())
        GTEST_SKIP() << "pulseaudio is not installed";
    ASSERT_TRUE(server.running());
    // Has to be set before the devices are listed and the recorder starts, as the PulseAudio
    // client library takes the server from this variable when it connects. It stays in place until
    // the recorder has stopped.
    qputenv("PULSE_SERVER", server.address());
    const QList<DeviceInfo> microphones = listCaptureDevices(CaptureDeviceType::microphone);
    // PulseAudio gives each sink a monitor source as well, so a count of one also shows that the
    // speakers' monitor is not offered as a microphone.
    ASSERT_EQ(microphones.size(), 1);
    EXPECT_EQ(microphones.first().id, QStringLiteral("microphone"));

    XClient animation({QStringLiteral("animate"), QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("640"),
                       QStringLiteral("360")});
    ASSERT_NE(animation.window(QStringLiteral("animate")), 0u);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Recording.mov"));
    ScreenRecorder recorder(std::make_shared<PauseClock>());
    ScreenRecorder::StartRequest request
        = requestFor(ScreenRecorder::Source::display(DisplayIdentity::mainDisplayID()), path);
    request.captureSystemAudio = true;
    request.microphoneDeviceID = microphones.first().id;
    const auto started = recorder.start(request);
    // Taken after start() returns, so the time spent on setting up is not counted in the expected
    // length of the movie.
    const double startedAt = hostSeconds();
    ASSERT_TRUE(started.has_value()) << started.error().description.toStdString();
    sleepUntilHost(startedAt + 6.0);
    const double stoppedAt = hostSeconds();
    const ScreenRecorder::StopResult result = recorder.stop();
    qunsetenv("PULSE_SERVER");
    ASSERT_FALSE(result.error) << result.error->description.toStdString();
    ASSERT_EQ(result.path, path);

    // Qt gives the size in logical pixels, the movie in device pixels. At a ratio of 2, a 960 by
    // 540 screen must give a 1920 by 1080 picture.
    const QSize screen = QGuiApplication::primaryScreen()->size() * QGuiApplication::primaryScreen()->devicePixelRatio();
    // This output form puts each stream on one line as key=value pairs split by bars, which the
    // checks below search as plain text.
    const QString streams = MovieDecoding::ffprobe(
        {QStringLiteral("-show_entries"),
         QStringLiteral("stream=codec_type,codec_name,profile,has_b_frames,width,height,sample_rate,channels"),
         QStringLiteral("-of"), QStringLiteral("compact=p=0:nk=0")},
        path);
    const QStringList lines = streams.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << streams.toStdString();
    // The bar after "High" closes the field, so that longer profile names such as "High 10" do not
    // match.
    EXPECT_TRUE(lines[0].contains(QStringLiteral("codec_name=h264")) && lines[0].contains(QStringLiteral("profile=High|"))
                && lines[0].contains(QStringLiteral("has_b_frames=0"))
                && lines[0].contains(QStringLiteral("width=%1|height=%2").arg(screen.width()).arg(screen.height())))
        << lines[0].toStdString();
    for (auto [line, channels] : {std::pair{1, 2}, std::pair{2, 1}}) {
        EXPECT_TRUE(lines[line].contains(QStringLiteral("codec_name=aac"))
                    && lines[line].contains(QStringLiteral("sample_rate=48000"))
                    && lines[line].contains(QStringLiteral("channels=%1").arg(channels)))
            << lines[line].toStdString();
    }
    // Both sound tracks must carry the default flag, not just the first of them.
    EXPECT_EQ(MovieDecoding::ffprobe({QStringLiteral("-show_entries"),
                                      QStringLiteral("stream=codec_type:stream_disposition=default"),
                                      QStringLiteral("-of"), QStringLiteral("csv=p=0")},
                                     path),
              QStringLiteral("video,1\naudio,1\naudio,1"));

    const double duration = MovieDecoding::ffprobe({QStringLiteral("-show_entries"), QStringLiteral("format=duration"),
                                                    QStringLiteral("-of"), QStringLiteral("csv=p=0")},
                                                   path)
                                .toDouble();
    EXPECT_NEAR(duration, stoppedAt - startedAt, 0.5)
        << MovieDecoding::ffprobe({QStringLiteral("-show_entries"), QStringLiteral("stream=codec_type,start_time,duration"),
                                   QStringLiteral("-of"), QStringLiteral("csv=p=0")},
                                  path)
               .toStdString();

    const QStringList keys = MovieDecoding::ffprobe({QStringLiteral("-select_streams"), QStringLiteral("v"),
                                                     QStringLiteral("-show_entries"), QStringLiteral("frame=key_frame"),
                                                     QStringLiteral("-of"), QStringLiteral("csv=p=0")},
                                                    path)
                                 .split(QLatin1Char('\n'));
    // How many frames the encoder keeps up with depends on the machine; a few are enough here.
    ASSERT_GT(keys.size(), 5);
    // A line is "1" or "0", the first with side data after a comma.
    int lastKey = -1, longest = 0;
    // Finds the widest distance between key frames, counted in frames. With keys at 0, 120 and
    // 200, longest becomes 120 and lastKey ends at 200.
    for (int i = 0; i < keys.size(); ++i) {
        if (keys[i].section(QLatin1Char(','), 0, 0).trimmed() != QLatin1String("1"))
            continue;
        if (lastKey >= 0)
            longest = std::max(longest, i - lastKey);
        lastKey = i;
    }
    // A movie has to open on a key frame, since a decoder cannot build the first picture from
    // anything earlier.
    EXPECT_EQ(keys.first().section(QLatin1Char(','), 0, 0), QStringLiteral("1"));
    EXPECT_LE(longest, 120);
    // The loop does not measure the stretch after the last key frame. With 260 frames and the last
    // key at 200 it is 60 long.
    EXPECT_LE(int(keys.size()) - lastKey, 120);

    // The sine fed into the speakers is what the system sound track holds.
    const MovieDecoding::Sound system = MovieDecoding::audio(path, 0);
    EXPECT_TRUE(system.firstLouderThan(0.05f));
    // The microphone was silent, so a quiet second track shows that the system sound did not leak
    // into it.
    EXPECT_FALSE(MovieDecoding::audio(path, 1).firstLouderThan(0.05f));
}

TEST(RecordingOnDesktop, WindowsThatGoAway)
{
    QTemporaryDir dir;
    {
        XClient client({QStringLiteral("windows")});
        const quint32 square = client.window(QStringLiteral("Square"));
        ASSERT_NE(square, 0u);
        client.kill();
        // The server drops the windows of a dead client a little after the process ends, so the
        // start below must wait until the id is really gone.
        ASSERT_TRUE(waitUntil([&] { return !listed(loadShareableSources()->windows, square); }));
        const QString path = dir.filePath(QStringLiteral("Gone.mov"));
        ScreenRecorder recorder(std::make_shared<PauseClock>());
        const auto started = recorder.start(requestFor(ScreenRecorder::Source::window(square), path));
        ASSERT_FALSE(started.has_value());
        EXPECT_EQ(started.error(), RecorderError::recorderKit(RecorderError::windowUnavailable));
        // A start that fails must not leave an empty movie behind.
        EXPECT_FALSE(QFile::exists(path));
    }

    XClient client({QStringLiteral("windows")});
    const quint32 square = client.window(QStringLiteral("Square"));
    ASSERT_NE(square, 0u);
    ASSERT_TRUE(waitUntil([&] { return listed(loadShareableSources()->windows, square).has_value(); }));
    const QString path = dir.filePath(QStringLiteral("Closed.mov"));
    ScreenRecorder recorder(std::make_shared<PauseClock>());
    // Atomic because the callback may come from a thread other than the one that polls the flag.
    std::atomic<bool> stoppedBySystem{false};
    recorder.onUnexpectedStop = [&](const RecorderError&) { stoppedBySystem = true; };
    const auto started = recorder.start(requestFor(ScreenRecorder::Source::window(square), path));
    ASSERT_TRUE(started.has_value()) << started.error().description.toStdString();
    // Gives the recorder time to write frames before the window closes, so that there is a movie
    // to keep.
    sleepUntilHost(hostSeconds() + 3.0);
    client.kill();
    // The recorder has to notice the closed window by itself, before stop() is called. The later
    // stop() must still hand over the finished movie, without an error.
    EXPECT_TRUE(waitUntil([&] { return stoppedBySystem.load(); }));
    const ScreenRecorder::StopResult result = recorder.stop();
    ASSERT_EQ(result.path, path);
    EXPECT_FALSE(result.error);
    EXPECT_EQ(MovieDecoding::ffprobe({QStringLiteral("-show_entries"), QStringLiteral("stream=codec_type"),
                                      QStringLiteral("-of"), QStringLiteral("csv=p=0")},
                                     path),
              QStringLiteral("video"));
}

TEST(RecordingOnDesktop, ExcludedPanelShowsWhatLiesBeneath)
{
    XClient checker({QStringLiteral("checker"), QStringLiteral("200"), QStringLiteral("200"), QStringLiteral("400"),
                     QStringLiteral("400")});
    ASSERT_NE(checker.window(QStringLiteral("checker")), 0u);
    // Moves the pointer well outside the captured area, so it cannot show up in the reference or
    // the grabs.
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("800")});
    const QRect panelRect(300, 300, 200, 200);
    // The checkerboard as it shows with no panel over it.
    QImage reference;
    ASSERT_TRUE(waitUntil([&] {
        reference = grabScreen(panelRect);
        // The two points lie in squares of different colours. On a plain desktop they would be
        // equal, so a difference tells that the checkerboard has been painted.
        return !reference.isNull() && reference.pixelColor(10, 10) != reference.pixelColor(60, 10);
    }));

    Panel panel;
    panel.show();
    // The panel must be visible before recording starts, or the excluded case would pass with
    // nothing to exclude.
    ASSERT_TRUE(waitUntil([&] { return isRed(grabScreen(panelRect).pixelColor(100, 100)); }));

    const QRect area(250, 250, 300, 300);
    const quint32 display = DisplayIdentity::mainDisplayID();
    // Movie coordinates start at the corner of the area, so the panel at (300, 300) lies at (50,
    // 50) in the picture.
    const QRect inMovie = panelRect.translated(-area.topLeft());
    QTemporaryDir dir;
    // The second round is the control: the same scene without the exclusion must show the red
    // panel, which proves that the first result comes from the exclusion.
    for (bool excluded : {true, false}) {
        const QString path = dir.filePath(excluded ? QStringLiteral("Excluded.mov") : QStringLiteral("Shown.mov"));
        ScreenRecorder recorder(std::make_shared<PauseClock>());
        ScreenRecorder::StartRequest request
            = requestFor(ScreenRecorder::Source::areaOf(AreaSelectionResult{display, QRectF(area)}), path);
        request.hideCursor = true;
        if (excluded)
            request.excludedWindowIDs = {quint32(panel.winId())};
        ASSERT_TRUE(recorder.start(request).has_value());
        ASSERT_TRUE(waitUntil([&] { return recorder.firstVideoFrameHostTime().has_value(); }));
        sleepUntilHost(hostSeconds() + 0.5);
        const ScreenRecorder::StopResult result = recorder.stop();
        ASSERT_EQ(result.path, path);
        const QList<MovieDecoding::Frame> frames = MovieDecoding::videoFrames(path);
        ASSERT_FALSE(frames.isEmpty());
        const QImage last = frames.last().image;
        // The crop below relies on one movie pixel for each screen pixel.
        ASSERT_EQ(last.size(), area.size());
        const QImage region = last.copy(inMovie);
        if (excluded) {
            // The limit of 10 allows for encoding loss, while the control must exceed 60, so the
            // two outcomes cannot be confused.
            EXPECT_LT(MovieDecoding::meanDifference(region, reference), 10.0);
        } else {
            EXPECT_TRUE(isRed(region.pixelColor(100, 100)));
            EXPECT_GT(MovieDecoding::meanDifference(region, reference), 60.0);
        }
    }
}

// Windows marked never captured that show up while recording, one framed by
// the window manager (the mark sits on its client) and one it does not manage:
// neither is in any frame, nor in a screenshot, though both are on the screen.
TEST(RecordingOnDesktop, WindowsMarkedNeverCapturedStayOutOfEveryCapture)
{
    // The checkerboard covers the left of the area, the bare desktop the right.
    XClient checker({QStringLiteral("checker"), QStringLiteral("200"), QStringLiteral("200"), QStringLiteral("200"),
                     QStringLiteral("400")});
    ASSERT_NE(checker.window(QStringLiteral("checker")), 0u);
    // Keeps frames coming after the marked windows show, away from them.
    XClient animation({QStringLiteral("animate"), QStringLiteral("430"), QStringLiteral("430"), QStringLiteral("100"),
                       QStringLiteral("100")});
    ASSERT_NE(animation.window(QStringLiteral("animate")), 0u);
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("800")});
    const QRect area(250, 250, 300, 300);
    // Reads the root window directly over a separate connection. A normal grab leaves marked
    // windows out and so could not tell whether they have appeared.
    const X11::OwnConnection own = X11::openOwnConnection();
    ASSERT_TRUE(own.screen);
    const auto onScreen = [&](const QRect& rect) { return readRootImage(own.connection.get(), own.screen, rect); };
    QImage reference;
    ASSERT_TRUE(waitUntil([&] {
        reference = onScreen(area);
        return !reference.isNull() && reference.pixelColor(10, 10) != reference.pixelColor(60, 10);
    }));

    QTemporaryDir dir;
    ScreenRecorder recorder(std::make_shared<PauseClock>());
    ScreenRecorder::StartRequest request = requestFor(
        ScreenRecorder::Source::areaOf(AreaSelectionResult{DisplayIdentity::mainDisplayID(), QRectF(area)}),
        dir.filePath(QStringLiteral("Marked.mov")));
    request.hideCursor = true;
    ASSERT_TRUE(recorder.start(request).has_value());
    ASSERT_TRUE(waitUntil([&] { return recorder.firstVideoFrameHostTime().has_value(); }));
    // Kept to turn host times into movie times further down.
    const double firstFrame = *recorder.firstVideoFrameHostTime();

    // Override-redirect windows stay above managed ones, so the framed one is over the desktop.
    Panel framed(QRect(430, 270, 100, 100), true);
    Panel unmanaged(QRect(270, 420, 100, 100), false);
    for (Panel* panel : {&framed, &unmanaged}) {
        // winId() forces the native window into being, without which windowHandle() would be null.
        // The mark is set before show(), so there is no moment at which the window is visible but
        // unmarked.
        panel->winId();
        CaptureExclusion::markNeverCaptured(panel->windowHandle());
        panel->show();
    }
    // Proves that both windows really are on the screen, without which their absence from the
    // captures would mean nothing. The geometry is read afresh on each poll because the window
    // manager may move the framed one.
    ASSERT_TRUE(waitUntil([&] {
        return isRed(onScreen(framed.geometry()).pixelColor(50, 50))
            && isRed(onScreen(unmanaged.geometry()).pixelColor(50, 50));
    }));
    const double shownAt = hostSeconds();
    const QImage shot = grabScreen(area);
    sleepUntilHost(shownAt + 0.5);
    const ScreenRecorder::StopResult result = recorder.stop();
    ASSERT_EQ(result.path, request.outputPath);

    // With the positions asked for, the panels lie at (180, 20) and (20, 170) within the area.
    const QList<QRect> panelsInArea{framed.geometry().translated(-area.topLeft()),
                                    unmanaged.geometry().translated(-area.topLeft())};
    for (const QRect& rect : panelsInArea) {
        EXPECT_FALSE(isRed(shot.pixelColor(rect.center())));
        EXPECT_LT(MovieDecoding::meanDifference(shot.copy(rect), reference.copy(rect)), 10.0);
    }
    const QList<MovieDecoding::Frame> frames = MovieDecoding::videoFrames(request.outputPath);
    // Nothing was paused, so movie time is host time minus the first frame. If that came at 100.0
    // and the windows were seen at 102.0, the last frame must lie beyond 2.3 s; the sleep of 0.5 s
    // leaves 0.2 s to spare.
    ASSERT_FALSE(frames.isEmpty());
    // The movie goes on well after both windows were seen on the screen.
    EXPECT_GT(frames.last().seconds, shownAt - firstFrame + 0.3);
    // Checks every frame and not just the last, as a window could slip into a single frame at the
    // moment it appears.
    for (const MovieDecoding::Frame& frame : frames) {
        ASSERT_EQ(frame.image.size(), area.size());
        for (const QRect& rect : panelsInArea) {
            EXPECT_LT(MovieDecoding::meanDifference(frame.image.copy(rect), reference.copy(rect)), 10.0)
                << frame.seconds << " s, at " << rect.x() << "," << rect.y();
        }
    }
}

} // namespace

} // namespace RecordingOnDesktopTestFile
