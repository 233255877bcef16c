/*
 * Records from V4L2 cameras through memory-mapped buffers. Opening a camera lists its modes, lets
 * chooseCameraMode pick one, sets the format and maps the buffers; the descriptor and mappings
 * then belong to a V4L2FrameSource. Its start queues the buffers and launches a thread that waits
 * for a filled one, decodes it, gives it back to the driver and calls the handler. stop wakes that
 * thread through an eventfd, joins it and turns streaming off, after which start may be called
 * again.
 */
#include "recording/camera/CameraFrameDecoder.h"
#include "recording/camera/CameraSystem.h"

#include "platform/HostClock.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int kBufferCount = 4;

// Repeats a call that a signal interrupted; any other failure is returned with errno as ioctl left
// it.
int xioctl(int fd, unsigned long request, void* argument)
{
    int result = 0;
    do {
        result = ::ioctl(fd, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

// Gives nullopt for a format that cannot be decoded: listModes skips it, and open refuses it if
// the driver answers with one.
std::optional<CameraMode::Format> formatOf(quint32 pixelFormat)
{
    if (pixelFormat == V4L2_PIX_FMT_YUYV)
        return CameraMode::Format::yuyv;
    if (pixelFormat == V4L2_PIX_FMT_MJPEG || pixelFormat == V4L2_PIX_FMT_JPEG)
        return CameraMode::Format::mjpeg;
    return std::nullopt;
}

// Drivers list seconds per frame as fractions, so the rate is the inverse: 1/30 gives 30,
// 1001/30000 about 29.97. Stays 0 when the driver lists no intervals; chooseCameraMode then takes
// such a mode only in its fallback.
double fastestRate(int fd, quint32 pixelFormat, QSize size)
{
    double best = 0;
    v4l2_frmivalenum interval{};
    interval.pixel_format = pixelFormat;
    interval.width = quint32(size.width());
    interval.height = quint32(size.height());
    for (interval.index = 0; xioctl(fd, VIDIOC_ENUM_FRAMEINTERVALS, &interval) == 0; ++interval.index) {
        // Stepwise and continuous ranges report their shortest interval first.
        const v4l2_fract shortest
            = interval.type == V4L2_FRMIVAL_TYPE_DISCRETE ? interval.discrete : interval.stepwise.min;
        // Skips a zero numerator, which would divide by zero.
        if (shortest.numerator > 0)
            best = std::max(best, double(shortest.denominator) / shortest.numerator);
        if (interval.type != V4L2_FRMIVAL_TYPE_DISCRETE)
            break;
    }
    return best;
}

// Every size of the formats we decode; a stepwise range offers its largest
// size up to 1280 × 720 and its largest one.
QList<std::pair<CameraMode, quint32>> listModes(int fd)
{
    // The driver's pixel format travels with each mode, because MJPEG and JPEG both become mjpeg
    // and could not be told apart afterwards.
    QList<std::pair<CameraMode, quint32>> modes;
    v4l2_fmtdesc description{};
    description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (description.index = 0; xioctl(fd, VIDIOC_ENUM_FMT, &description) == 0; ++description.index) {
        const std::optional<CameraMode::Format> format = formatOf(description.pixelformat);
        if (!format)
            continue;
        QList<QSize> sizes;
        v4l2_frmsizeenum frameSize{};
        frameSize.pixel_format = description.pixelformat;
        for (frameSize.index = 0; xioctl(fd, VIDIOC_ENUM_FRAMESIZES, &frameSize) == 0; ++frameSize.index) {
            if (frameSize.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                sizes.append(QSize(int(frameSize.discrete.width), int(frameSize.discrete.height)));
                continue;
            }
            const auto& range = frameSize.stepwise;
            const quint32 stepX = std::max<quint32>(1, range.step_width);
            const quint32 stepY = std::max<quint32>(1, range.step_height);
            // Largest size on the range's step grid within the limit. With limit 1280, minimum
            // 100, maximum 1920 and step 16, 1180 / 16 gives 73 whole steps, so 100 + 1168 = 1268.
            // When even the minimum is over the limit it gives 0, and the empty size is dropped
            // below.
            auto clamp = [](quint32 limit, quint32 min, quint32 max, quint32 step) {
                const quint32 top = std::min(limit, max);
                return top < min ? 0 : min + (top - min) / step * step;
            };
            sizes.append(QSize(int(clamp(1280, range.min_width, range.max_width, stepX)),
                               int(clamp(720, range.min_height, range.max_height, stepY))));
            // For a range that ends below the limit this may repeat the size just added; the
            // duplicate does no harm, as the choice keeps the first of equals.
            sizes.append(QSize(int(range.max_width), int(range.max_height)));
            // A range is described by a single entry, so there is nothing more to enumerate.
            break;
        }
        for (const QSize& size : sizes) {
            if (!size.isEmpty())
                modes.append({CameraMode{*format, size, fastestRate(fd, description.pixelformat, size)},
                              description.pixelformat});
        }
    }
    return modes;
}

// Owns the descriptor and the mappings from construction on. All streaming state changes in start
// and stop; the thread itself only exchanges buffers and reports frames.
class V4L2FrameSource : public CameraFrameSource {
public:
    struct Mapping {
        // MAP_FAILED marks a buffer not mapped yet, which lets the cleanup loops skip it.
        void* start = MAP_FAILED;
        size_t length = 0;
    };

    V4L2FrameSource(int fd, CameraMode mode, int bytesPerLine, std::vector<Mapping> buffers)
        : fd_(fd), mode_(mode), bytesPerLine_(bytesPerLine), buffers_(std::move(buffers))
    {
    }

    ~V4L2FrameSource() override
    {
        // The thread reads from the mappings and the descriptor, so it has to end before they are
        // released.
        stop();
        for (const Mapping& buffer : buffers_) {
            if (buffer.start != MAP_FAILED)
                ::munmap(buffer.start, buffer.length);
        }
        ::close(fd_);
    }

    QSize frameSize() const override { return mode_.size; }

    std::expected<void, RecorderError> start(std::function<void(const CameraFrame&)> onFrame) override
    {
        if (thread_.joinable())
            return {};
        // The driver fills only buffers it has been given, so all of them are queued before
        // streaming starts.
        for (quint32 index = 0; index < buffers_.size(); ++index) {
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            buffer.index = index;
            if (xioctl(fd_, VIDIOC_QBUF, &buffer) < 0)
                return std::unexpected(RecorderError::posix(errno));
        }
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (xioctl(fd_, VIDIOC_STREAMON, &type) < 0)
            return std::unexpected(RecorderError::posix(errno));
        // Created anew for each start, so a wake-up from an earlier stop cannot end the new
        // thread.
        wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake_ < 0) {
            // Saved first, since the STREAMOFF call may overwrite errno.
            const int error = errno;
            xioctl(fd_, VIDIOC_STREAMOFF, &type);
            return std::unexpected(RecorderError::posix(error));
        }
        thread_ = std::thread(&V4L2FrameSource::run, this, std::move(onFrame));
        return {};
    }

    void stop() override
    {
        // Also true when the thread has ended by itself after an error: it stays joinable, so the
        // cleanup below still runs.
        if (!thread_.joinable())
            return;
        // Makes wake_ readable, which ends a poll that otherwise waits without a time limit.
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
        // Joined before wake_ is closed, because the thread may still be polling it. Calling stop
        // from the frame handler would make the thread join itself.
        thread_.join();
        ::close(wake_);
        wake_ = -1;
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // Takes all buffers back from the driver, which is why start can queue them again from
        // index 0.
        xioctl(fd_, VIDIOC_STREAMOFF, &type);
    }

private:
    void run(std::function<void(const CameraFrame&)> onFrame)
    {
        CameraFrameDecoder decoder(mode_.format, mode_.size, bytesPerLine_);
        for (;;) {
            pollfd waits[] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
            if (::poll(waits, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            // Checked before the camera, so a stop request wins over a frame that is ready at the
            // same moment.
            if (waits[1].revents)
                return;
            // An unplugged camera reports an error and never a frame again.
            if (waits[0].revents & (POLLERR | POLLHUP | POLLNVAL))
                return;
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            if (xioctl(fd_, VIDIOC_DQBUF, &buffer) < 0) {
                // The descriptor is non-blocking: with no filled buffer after all, the loop goes
                // back to poll instead of hanging where stop could not reach it.
                if (errno == EAGAIN)
                    continue;
                return;
            }
            // Taken before decoding, so the decoding time does not shift the stamp.
            const double arrival = hostSeconds();
            CameraFrame frame;
            // A buffer the driver flagged as damaged leaves the image null: it is queued again but
            // not reported. The byte count is capped at the mapping's length, so decoding does not
            // read past it.
            if (buffer.index < buffers_.size() && !(buffer.flags & V4L2_BUF_FLAG_ERROR)) {
                const Mapping& mapping = buffers_[buffer.index];
                frame.image = decoder.decode(static_cast<const uint8_t*>(mapping.start),
                                             std::min<size_t>(buffer.bytesused, mapping.length));
            }
            // Monotonic stamps are on the host clock already; any other clock is replaced by the arrival.
            const bool monotonic
                = (buffer.flags & V4L2_BUF_FLAG_TIMESTAMP_MASK) == V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
            // 12 s and 500000 µs become 12.5.
            frame.hostSeconds = monotonic ? double(buffer.timestamp.tv_sec) + double(buffer.timestamp.tv_usec) / 1e6
                                          : arrival;
            // Given back before the handler runs, so a slow handler does not keep this buffer from
            // the driver.
            if (xioctl(fd_, VIDIOC_QBUF, &buffer) < 0)
                return;
            if (!frame.image.isNull())
                onFrame(frame);
        }
    }

    int fd_;
    CameraMode mode_;
    int bytesPerLine_;
    std::vector<Mapping> buffers_;
    // Valid only between start and stop; -1 otherwise.
    int wake_ = -1;
    std::thread thread_;
};

// The node a camera id names: a /dev/v4l/by-id name or a node's path.
QString nodePath(const QString& id)
{
    return id.startsWith(QLatin1Char('/')) ? id : QStringLiteral("/dev/v4l/by-id/") + id;
}

RecorderError noRecordableFormat()
{
    return {QStringLiteral("V4L2"), 0, QStringLiteral("The camera offers no picture format that can be recorded.")};
}

class V4L2CameraSystem : public CameraSystem {
public:
    QList<DeviceInfo> cameras() override { return listCaptureDevices(CaptureDeviceType::camera); }

    std::expected<std::unique_ptr<CameraFrameSource>, RecorderError> open(const DeviceInfo& camera) override
    {
        // O_NONBLOCK is what makes the frame loop's dequeue return EAGAIN instead of blocking.
        const int fd = ::open(QFile::encodeName(nodePath(camera.id)).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return std::unexpected(RecorderError::posix(errno));
        // Closes the descriptor on every failure from here until the source takes it over. Callers
        // read errno in the argument, before close can change it.
        auto fail = [fd](const RecorderError& error) {
            ::close(fd);
            return std::unexpected(error);
        };

        v4l2_capability capability{};
        if (xioctl(fd, VIDIOC_QUERYCAP, &capability) < 0)
            return fail(RecorderError::posix(errno));
        // capabilities covers the whole device, device_caps just this node. One camera may have
        // several nodes, some of which capture no video, so the node's own set is used when
        // present.
        const quint32 caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps
                                                                              : capability.capabilities;
        if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING))
            return fail(noRecordableFormat());

        const QList<std::pair<CameraMode, quint32>> modes = listModes(fd);
        QList<CameraMode> choices;
        for (const auto& mode : modes)
            choices.append(mode.first);
        const std::optional<CameraMode> chosen = chooseCameraMode(choices);
        if (!chosen)
            return fail(noRecordableFormat());
        // choices has the same order as modes, so the index fits both. The chosen mode was copied
        // from choices and is therefore found; of equal modes the first one's pixel format is
        // used.
        const quint32 pixelFormat = modes[choices.indexOf(*chosen)].second;

        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = quint32(chosen->size.width());
        format.fmt.pix.height = quint32(chosen->size.height());
        format.fmt.pix.pixelformat = pixelFormat;
        format.fmt.pix.field = V4L2_FIELD_NONE;
        if (xioctl(fd, VIDIOC_S_FMT, &format) < 0)
            return fail(RecorderError::posix(errno));
        // The driver may answer with a mode of its own.
        const std::optional<CameraMode::Format> granted = formatOf(format.fmt.pix.pixelformat);
        if (!granted || format.fmt.pix.width < 2 || format.fmt.pix.height < 2)
            return fail(noRecordableFormat());
        CameraMode mode{*granted, QSize(int(format.fmt.pix.width), int(format.fmt.pix.height)),
                        chosen->maxFramesPerSecond};
        // Compressed formats may report 0 bytes per line. YUYV takes 2 bytes a pixel, so 1280
        // pixels need at least 2560; a larger value from the driver includes padding and is kept.
        const int bytesPerLine = int(std::max(format.fmt.pix.bytesperline, format.fmt.pix.width * 2));

        v4l2_requestbuffers request{};
        request.count = kBufferCount;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        if (xioctl(fd, VIDIOC_REQBUFS, &request) < 0)
            return fail(RecorderError::posix(errno));
        // The driver may grant another number of buffers than requested, so the code from here on
        // goes by request.count. With a single buffer the driver would have none to fill while a
        // frame is decoded.
        if (request.count < 2)
            return fail(RecorderError::posix(ENOMEM));
        std::vector<V4L2FrameSource::Mapping> buffers(request.count);
        for (quint32 index = 0; index < request.count; ++index) {
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            buffer.index = index;
            int error = 0;
            if (xioctl(fd, VIDIOC_QUERYBUF, &buffer) < 0) {
                error = errno;
            } else {
                buffers[index].length = buffer.length;
                buffers[index].start
                    = ::mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, buffer.m.offset);
                if (buffers[index].start == MAP_FAILED)
                    error = errno;
            }
            // Earlier buffers may already be mapped, and no source exists yet to release them, so
            // they are unmapped here before the descriptor is closed.
            if (error) {
                for (const auto& mapped : buffers) {
                    if (mapped.start != MAP_FAILED)
                        ::munmap(mapped.start, mapped.length);
                }
                return fail(RecorderError::posix(error));
            }
        }
        // From here the source's destructor unmaps the buffers and closes the descriptor.
        return std::make_unique<V4L2FrameSource>(fd, mode, bytesPerLine, std::move(buffers));
    }
};

} // namespace

std::shared_ptr<CameraSystem> CameraSystem::v4l2() { return std::make_shared<V4L2CameraSystem>(); }
