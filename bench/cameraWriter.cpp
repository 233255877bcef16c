// 300 frames of FFmpeg's testsrc2 at 1280 × 720 through the camera recorder
// at 30 fps, side by side with ffmpeg encoding the same frames with the same
// encoder settings: CPU seconds of each and the ratio ours / peer. The frames
// reach us raw through a pipe from an ffmpeg child whose own time is not ours;
// reading that pipe (3.6 MB a frame, in pipe-sized pieces) stands in for the
// camera, which hands its frames over in mapped buffers, so the reads are timed
// on their thread and printed apart from the recorder's time.

#include "BenchRegistry.h"
#include "CpuTime.h"
#include "MovieFrames.h"

#include "platform/HostClock.h"
#include "recording/camera/CameraRecorder.h"
#include "recording/camera/FrameImagePool.h"
#include "recording/camera/SyntheticCamera.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <atomic>
#include <cmath>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 300;

const QStringList kSource{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                          QStringLiteral("-i"), QStringLiteral("testsrc2=size=1280x720:rate=30"),
                          QStringLiteral("-frames:v"), QString::number(kFrames)};

// An ffmpeg child writing raw BGRA frames to a pipe.
class RawFrames {
public:
    RawFrames()
    {
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        std::vector<QByteArray> arguments{"ffmpeg"};
        for (const QString& argument : kSource + QStringList{QStringLiteral("-f"), QStringLiteral("rawvideo"),
                                                              QStringLiteral("-pix_fmt"), QStringLiteral("bgra"),
                                                              QStringLiteral("pipe:1")})
            arguments.push_back(argument.toUtf8());
        std::vector<char*> argv;
        for (QByteArray& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        if (posix_spawnp(&pid_, "ffmpeg", &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        fd_ = ends[0];
    }
    ~RawFrames() { finish(); }

    // The next frame; null at the end. Its buffer is one the recorder let go
    // of, as a camera's decoder hands them out.
    QImage next()
    {
        QImage image = pool_.take();
        auto* bytes = reinterpret_cast<char*>(image.bits());
        qsizetype done = 0;
        while (done < image.sizeInBytes()) {
            const ssize_t n = ::read(fd_, bytes + done, size_t(image.sizeInBytes() - done));
            if (n <= 0)
                return {};
            done += n;
        }
        return image;
    }

    // Reaps the child, so its time counts among the children's before the peer runs.
    void finish()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    FrameImagePool pool_{QSize(kWidth, kHeight)};
};

void sleepUntil(double hostTime)
{
    timespec until{time_t(hostTime), long((hostTime - std::floor(hostTime)) * 1e9)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

int run(const QStringList&)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        err << "ffmpeg is missing: run scripts/install-deps\n";
        return 2;
    }
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours-camera.mov"));
    const QString peer = dir.filePath(QStringLiteral("peer.mov"));

    // Grey frames warm the camera up; testsrc2's frames follow once the recorder is armed.
    RawFrames raw;
    std::atomic<bool> armed = false;
    // Written on the camera's thread only, read once that thread has ended.
    std::atomic<double> sourceCpu = 0;
    QImage grey(kWidth, kHeight, QImage::Format_RGB32);
    grey.fill(Qt::darkGray);
    auto cameras = std::make_shared<SyntheticCameraSystem>(
        QList<DeviceInfo>{{QStringLiteral("testsrc2"), QStringLiteral("testsrc2")}}, QSize(kWidth, kHeight), 30.0,
        [&](qint64) {
            if (!armed)
                return grey;
            const double before = threadCpuSeconds();
            QImage frame = raw.next();
            sourceCpu = sourceCpu + (threadCpuSeconds() - before);
            return frame;
        });
    auto recorder = std::make_shared<CameraRecorder>(cameras);
    if (auto warm = recorder->warmUpPreviewAsync(std::nullopt).result(); !warm) {
        err << "the camera did not start: " << warm.error().description << "\n";
        return 1;
    }
    sleepUntil(hostSeconds() + 0.5);
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    if (auto begun = recorder->beginRecording(ours, nullptr).result(); !begun) {
        err << "the camera recorder did not start: " << begun.error().description << "\n";
        return 1;
    }
    armed = true;
    // 300 frames at 30 fps, and a little for the last ones.
    sleepUntil(hostSeconds() + kFrames / 30.0 + 0.3);
    const std::optional<QString> written = recorder->stop().result();
    const double processCpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    const double oursCpu = processCpu - sourceCpu;
    raw.finish();
    if (!written) {
        err << "the camera recorder wrote nothing\n";
        return 1;
    }

    const double childrenBefore = cpuSeconds(RUSAGE_CHILDREN);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 kSource + QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                       QStringLiteral("superfast"), QStringLiteral("-bf"), QStringLiteral("0"),
                                       QStringLiteral("-g"), QStringLiteral("60"), QStringLiteral("-pix_fmt"),
                                       QStringLiteral("yuv420p"), peer});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
        err << "ffmpeg failed: " << QString::fromUtf8(ffmpeg.readAllStandardError()) << "\n";
        return 1;
    }
    const double peerCpu = cpuSeconds(RUSAGE_CHILDREN) - childrenBefore;

    out << "cameraWriter: " << kFrames << " frames of testsrc2 at 1280x720, 30 fps\n";
    out << QStringLiteral("  ours  frames %1, CPU %2 s (camera recorder, libx264 superfast, key frames <= 60 apart, no B-frames)\n")
               .arg(movieFrameCount(ours))
               .arg(oursCpu, 0, 'f', 2);
    out << QStringLiteral("  the bench's frame source (reading the pipe) took %1 s more in the same process, not counted\n")
               .arg(double(sourceCpu), 0, 'f', 2);
    out << QStringLiteral("  peer  frames %1, CPU %2 s (ffmpeg -c:v libx264 -preset superfast -bf 0 -g 60)\n")
               .arg(movieFrameCount(peer))
               .arg(peerCpu, 0, 'f', 2);
    out << QStringLiteral("  ratio ours/peer: CPU seconds %1 (with the frame source counted: %2)\n")
               .arg(peerCpu > 0 ? oursCpu / peerCpu : 0.0, 0, 'f', 3)
               .arg(peerCpu > 0 ? processCpu / peerCpu : 0.0, 0, 'f', 3);
    return 0;
}

} // namespace

BRIMORA_BENCH(cameraWriter, "300 testsrc2 720p frames through the camera recorder vs ffmpeg libx264: CPU seconds", run);
