/*
 * Plays the part of a camera by calling a generator for pictures at a steady rate. The system's
 * open hands out a PacedFrameSource, whose thread waits for each frame's due time, draws the
 * picture and passes it to the handler until stop or a null image. System and sources share a
 * count of live sources, which is how a second open can be refused while an earlier source exists.
 */
#include "recording/camera/SyntheticCamera.h"

#include "platform/HostClock.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

class PacedFrameSource : public CameraFrameSource {
public:
    PacedFrameSource(QSize size, double framesPerSecond, SyntheticCameraSystem::Generator generator,
                     std::shared_ptr<std::atomic<int>> live)
        : size_(size)
        , interval_(1.0 / std::max(1.0, framesPerSecond))
        , generator_(std::move(generator))
        , live_(std::move(live))
    {
        ++*live_;
    }
    ~PacedFrameSource() override
    {
        // The thread uses the members and must be joined before they go; destroying a joinable
        // std::thread ends the program.
        stop();
        --*live_;
    }

    QSize frameSize() const override { return size_; }

    std::expected<void, RecorderError> start(std::function<void(const CameraFrame&)> onFrame) override
    {
        if (thread_.joinable())
            return {};
        stopping_ = false;
        thread_ = std::thread([this, onFrame = std::move(onFrame)] {
            const double origin = hostSeconds();
            for (qint64 index = 0;; ++index) {
                {
                    // Frames are due on a fixed grid, however long the last one took.
                    std::unique_lock lock(mutex_);
                    // At 10 fps frame 3 is due at 0.3 s. If frame 2 finishes at 0.35 s, frame 3
                    // follows without a wait and frame 4 is still due at 0.4 s, so delays do not
                    // add up.
                    const double due = origin + double(index) * interval_;
                    const auto wait = std::chrono::duration<double>(std::max(0.0, due - hostSeconds()));
                    if (wake_.wait_for(lock, wait, [this] { return stopping_; }))
                        return;
                }
                QImage image = generator_(index);
                if (image.isNull())
                    return;
                onFrame(CameraFrame{std::move(image), hostSeconds()});
            }
        });
        return {};
    }

    // Joins the frame thread, so it must not be called from the frame handler.
    void stop() override
    {
        {
            // Set under the mutex, so the change cannot slip between the thread's check and its
            // sleep and leave the wake-up unnoticed.
            std::lock_guard guard(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

private:
    QSize size_;
    double interval_;
    SyntheticCameraSystem::Generator generator_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
    // Shared with the system, so a source can outlive the system that opened it.
    std::shared_ptr<std::atomic<int>> live_;
};

} // namespace

SyntheticCameraSystem::SyntheticCameraSystem(QList<DeviceInfo> cameras, QSize size, double framesPerSecond,
                                             Generator generator)
    : cameras_(std::move(cameras)), size_(size), framesPerSecond_(framesPerSecond), generator_(std::move(generator))
{
}

QList<DeviceInfo> SyntheticCameraSystem::cameras() { return cameras_; }

std::expected<std::unique_ptr<CameraFrameSource>, RecorderError> SyntheticCameraSystem::open(const DeviceInfo& camera)
{
    // Held until the new source has counted itself, so two simultaneous opens cannot both find the
    // count at zero. A refused open is not listed in opened_.
    QMutexLocker guard(&lock_);
    if (exclusive_ && *liveSources_ > 0)
        return std::unexpected(RecorderError::posix(EBUSY));
    opened_.append(camera.id);
    return std::make_unique<PacedFrameSource>(size_, framesPerSecond_, generator_, liveSources_);
}

QStringList SyntheticCameraSystem::openedIDs() const
{
    QMutexLocker guard(&lock_);
    return opened_;
}
