#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

// Holds every thread of a pool until released, so work started meanwhile is
// surely still waiting when the test looks. Work that is over before its
// continuation is attached has that continuation run at once, inside the call
// that started it: a test of what happens while work runs must hold the pool.
class HeldPool {
public:
    explicit HeldPool(QThreadPool* pool)
        : threads_(pool->maxThreadCount()), held_(std::make_shared<QSemaphore>()),
          release_(std::make_shared<QSemaphore>())
    {
        for (int i = 0; i < threads_; ++i) {
            pool->start([held = held_, release = release_] {
                held->release();
                release->acquire();
            });
        }
        held_->acquire(threads_);
    }
    ~HeldPool() { release(); }
    HeldPool(const HeldPool&) = delete;
    HeldPool& operator=(const HeldPool&) = delete;

    void release()
    {
        if (released_)
            return;
        released_ = true;
        release_->release(threads_);
    }

private:
    int threads_;
    bool released_ = false;
    std::shared_ptr<QSemaphore> held_;
    std::shared_ptr<QSemaphore> release_;
};
