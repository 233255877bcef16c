#pragma once

#include <memory>
#include <mutex>
#include <vector>

// Loaded engines that cost a lot to make and may not be shared between threads
// (a recognizer, a classifier and the buffers it keeps). A piece of work takes
// one for its own length and gives it back, so the next work on any thread
// finds it loaded, and a purge can free every one that no work holds: kept in
// each thread, they would live as long as the pool's threads. Any thread.
template <typename T>
class IdleInstances {
public:
    // An idle one that passes the test, off the shelf; null when there is none.
    template <typename Test>
    std::unique_ptr<T> take(Test&& fits)
    {
        const std::lock_guard lock(mutex_);
        for (auto it = idle_.begin(); it != idle_.end(); ++it) {
            if (fits(**it)) {
                std::unique_ptr<T> taken = std::move(*it);
                idle_.erase(it);
                return taken;
            }
        }
        return nullptr;
    }

    void giveBack(std::unique_ptr<T> instance)
    {
        if (!instance)
            return;
        const std::lock_guard lock(mutex_);
        idle_.push_back(std::move(instance));
    }

    // Frees the idle ones, outside the lock; those in use come back after their work.
    void clear()
    {
        std::vector<std::unique_ptr<T>> freed;
        {
            const std::lock_guard lock(mutex_);
            freed.swap(idle_);
        }
    }

    std::size_t idleCount() const
    {
        const std::lock_guard lock(mutex_);
        return idle_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<T>> idle_;
};
