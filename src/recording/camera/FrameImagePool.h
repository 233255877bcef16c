#pragma once

#include <QImage>
#include <QSize>

#include <memory>

// Pictures of one size for a camera's frames, whose pixel buffers come back
// to the pool when the last copy of a picture is gone (on whatever thread the
// writer or the preview drops it) and are handed out again. A new buffer a
// frame costs its page faults and zeroing twice over, where a camera at
// 30 fps needs only the few frames the recorder still holds. One filling
// thread; buffers may come back from any.
class FrameImagePool {
public:
    // At most `kept` free buffers wait for reuse; more are released.
    explicit FrameImagePool(QSize size, int kept = 8);
    ~FrameImagePool();
    FrameImagePool(const FrameImagePool&) = delete;
    FrameImagePool& operator=(const FrameImagePool&) = delete;

    QSize size() const { return size_; }
    // An RGB32 picture to fill, its contents undefined; null when no memory was left.
    QImage take();

private:
    struct Shared;
    struct Lease;
    static void giveBack(void* info);

    QSize size_;
    std::shared_ptr<Shared> shared_;
};
