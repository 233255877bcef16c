// Recording the display while a 1920 × 1080 window animates at 60 frames a
// second, side by side with `ffmpeg -f x11grab` at 60 fps with the same
// encoder settings: frames that reached the movie and CPU seconds spent.
// Needs an X display: scripts/with-display build/bin/brimora-bench screenRecording

#include "BenchRegistry.h"
#include "CpuTime.h"
#include "MovieFrames.h"
#include "OnDisplay.h"

#include "platform/DisplayIdentity.h"
#include "platform/HostClock.h"
#include "recording/engine/ScreenRecorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

namespace {

// The frame number alone decides the picture: the timer advances it and asks for a repaint, and
// paintEvent derives colours and positions from it. An extra repaint therefore draws the same
// frame again.
class Animation : public QRasterWindow {
public:
    Animation()
    {
        // Qt's default coarse timer may be off by about 5 %. A 16 ms interval asks for 62.5 ticks
        // a second, just above the 60 frames wanted.
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            ++frame_;
            update();
        });
        timer_.start(16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), QColor::fromHsv(frame_ % 360, 120, 210));
        for (int i = 0; i < 12; ++i) {
            // Bar i moves 4 + i pixels a frame and wraps before its 160 pixels would leave the
            // window. At width 1920 the modulus is 1760, so bar 0 at frame 500 is at 2000 % 1760 =
            // 240. The lower bound of 1 avoids a modulo by zero in a window 160 pixels wide.
            const int x = (frame_ * (4 + i) + i * 150) % std::max(1, width() - 160);
            painter.fillRect(x, 60 + i * 80, 160, 60, QColor::fromHsv((frame_ + i * 30) % 360, 200, 120));
        }
    }

private:
    QTimer timer_;
    int frame_ = 0;
};

// The animation in a process of its own, so neither side's CPU time holds its drawing.
int animate(const QStringList&)
{
    Animation window;
    window.setFlags(Qt::FramelessWindowHint);
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.show();
    // Keeps drawing until the benchmark that started this process kills it.
    return QCoreApplication::exec();
}

int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Must come before anything is started: the outer process only passes on the exit code, and
    // the rerun does the work with Qt on xcb. The animation process inherits that environment and
    // so draws on the same display.
    if (const std::optional<int> code = rerunOnDisplay(QStringLiteral("screenRecording"), arguments))
        return *code;
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        err << "ffmpeg is missing: run scripts/install-deps\n";
        return 2;
    }
    // "--seconds 10" gives 10, and no arguments at all give 30. Text that is not a number reads as
    // 0 and is raised to 1.
    const int seconds = std::max(1, int(arguments.value(arguments.indexOf(QStringLiteral("--seconds")) + 1,
                                                        QStringLiteral("30"))
                                            .toInt()));
    // On the early returns below, the QProcess destructor kills the animation.
    QProcess animation;
    animation.start(QCoreApplication::applicationFilePath(), {QStringLiteral("screenRecordingAnimation")});
    if (!animation.waitForStarted()) {
        err << "the animation did not start\n";
        return 1;
    }
    // Let the window map and begin drawing.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.mov"));
    const QString peer = dir.filePath(QStringLiteral("peer.mov"));

    ScreenRecorder recorder(std::make_shared<PauseClock>());
    ScreenRecorder::StartRequest request;
    request.source = ScreenRecorder::Source::display(DisplayIdentity::mainDisplayID());
    request.outputPath = ours;
    // Read before start() and again after stop(), so setting up the recorder and finishing the
    // movie count as our cost.
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    const auto started = recorder.start(request);
    if (!started) {
        err << "our recorder did not start: " << started.error().description << "\n";
        return 1;
    }
    // The deadline is absolute, so time spent between here and the sleep does not lengthen the
    // recording. It is split into whole seconds and nanoseconds: 1234.25 becomes 1234 s and
    // 250000000 ns. hostSeconds() has to count on CLOCK_MONOTONIC for this to hold.
    const double until = hostSeconds() + seconds;
    timespec wake{time_t(until), long((until - double(time_t(until))) * 1e9)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr);
    const ScreenRecorder::StopResult result = recorder.stop();
    const double oursCpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    if (!result.path) {
        err << "our recording failed: " << (result.error ? result.error->description : QString()) << "\n";
        return 1;
    }

    const QSize size = started->size();
    // RUSAGE_CHILDREN covers only children that have ended and been waited for. The animation is
    // still running, so the difference taken after ffmpeg ends holds ffmpeg's time alone.
    const double childrenBefore = cpuSeconds(RUSAGE_CHILDREN);
    QProcess ffmpeg;
    // Grabs the size our recorder reported, for the same number of seconds, so that the frame
    // counts can be compared.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("x11grab"),
                  QStringLiteral("-framerate"), QStringLiteral("60"), QStringLiteral("-video_size"),
                  QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), QStringLiteral("-i"),
                  qEnvironmentVariable("DISPLAY"), QStringLiteral("-t"), QString::number(seconds),
                  QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                  QStringLiteral("superfast"), QStringLiteral("-bf"), QStringLiteral("0"), QStringLiteral("-g"),
                  QStringLiteral("120"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), peer});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
        err << "ffmpeg x11grab failed\n";
        return 1;
    }
    const double peerCpu = cpuSeconds(RUSAGE_CHILDREN) - childrenBefore;
    // Only after peerCpu is taken: ending the animation earlier would add its drawing time to the
    // children's total.
    animation.kill();
    animation.waitForFinished();

    // Counting decodes both movies in ffprobe children, so it waits until both CPU figures are
    // fixed. A movie that cannot be read counts as 0 frames.
    const int oursFrames = movieFrameCount(ours);
    const int peerFrames = movieFrameCount(peer);
    out << "screenRecording: " << size.width() << "x" << size.height() << " display, " << seconds
        << " s of a window animating at 60 fps\n";
    out << QStringLiteral("  ours  frames %1, CPU %2 s\n").arg(oursFrames).arg(oursCpu, 0, 'f', 2);
    out << QStringLiteral("  peer  frames %1, CPU %2 s (ffmpeg -f x11grab -framerate 60, libx264 superfast -bf 0 -g 120)\n")
               .arg(peerFrames)
               .arg(peerCpu, 0, 'f', 2);
    // A peer figure of 0 prints a ratio of 0 instead of dividing by it. For example, 1790 frames
    // against 1800 give 0.994.
    out << QStringLiteral("  ratio ours/peer: frames %1, CPU seconds %2\n")
               .arg(peerFrames > 0 ? double(oursFrames) / peerFrames : 0.0, 0, 'f', 3)
               .arg(peerCpu > 0 ? oursCpu / peerCpu : 0.0, 0, 'f', 3);
    return 0;
}

} // namespace

BRIMORA_BENCH(screenRecording, "30 s recording of a 60 fps animation vs ffmpeg -f x11grab: frames and CPU seconds", run);
// Registered as a benchmark so that the program can start itself under this name; it must match
// the string passed to animation.start().
BRIMORA_BENCH(screenRecordingAnimation, "the animated window screenRecording records (started by it)", animate);
