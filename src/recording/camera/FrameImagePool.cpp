/*
 * Wraps reusable pixel buffers in QImages. Each picture carries a lease as its cleanup data, and
 * Qt calls giveBack with it when the last copy goes. The lease refers to the pool weakly, so
 * pictures may outlive it; their buffers are then simply freed.
 */
#include "recording/camera/FrameImagePool.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

struct FrameImagePool::Shared {
    std::mutex lock;
    std::vector<std::unique_ptr<uchar[]>> free;
    size_t kept = 0;
};

// What a picture's cleanup needs: the buffer, and the pool it goes back to
// if the pool is still there.
struct FrameImagePool::Lease {
    std::weak_ptr<Shared> pool;
    std::unique_ptr<uchar[]> buffer;
};

void FrameImagePool::giveBack(void* info)
{
    std::unique_ptr<Lease> lease(static_cast<Lease*>(info));
    if (std::shared_ptr<Shared> pool = lease->pool.lock()) {
        // Declared after pool, so the mutex is unlocked before what may be the last reference to
        // it goes. A buffer over the limit is freed with the lease, after unlocking.
        std::lock_guard guard(pool->lock);
        if (pool->free.size() < pool->kept)
            pool->free.push_back(std::move(lease->buffer));
    }
}

FrameImagePool::FrameImagePool(QSize size, int kept) : size_(size), shared_(std::make_shared<Shared>())
{
    shared_->kept = size_t(std::max(0, kept));
}

FrameImagePool::~FrameImagePool() = default;

QImage FrameImagePool::take()
{
    if (size_.isEmpty())
        return {};
    const qsizetype bytesPerLine = qsizetype(size_.width()) * 4;
    auto lease = std::make_unique<Lease>();
    lease->pool = shared_;
    {
        std::lock_guard guard(shared_->lock);
        if (!shared_->free.empty()) {
            lease->buffer = std::move(shared_->free.back());
            shared_->free.pop_back();
        }
    }
    if (!lease->buffer) {
        lease->buffer.reset(new (std::nothrow) uchar[size_t(bytesPerLine) * size_t(size_.height())]);
        if (!lease->buffer)
            return {};
    }
    uchar* bits = lease->buffer.get();
    QImage image(bits, size_.width(), size_.height(), bytesPerLine, QImage::Format_RGB32, &giveBack, lease.get());
    if (image.isNull())
        return {};
    // The image owns the lease only from here; on the null return above, the unique_ptr still
    // frees lease and buffer.
    lease.release();
    return image;
}
