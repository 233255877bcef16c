#include "tools/displays/SerialWorkQueue.h"

#include <pthread.h>

SerialWorkQueue::SerialWorkQueue(const std::string& name) : thread_([this] { run(); })
{
    // Linux keeps at most 15 characters of a thread's name.
    pthread_setname_np(thread_.native_handle(), name.substr(0, 15).c_str());
}

SerialWorkQueue::~SerialWorkQueue()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        items_.clear();
        dueOf_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

SerialWorkQueue::ItemID SerialWorkQueue::postAfter(std::chrono::milliseconds delay, std::function<void()> work)
{
    std::lock_guard lock(mutex_);
    const ItemID id = nextID_++;
    const auto due = Clock::now() + delay;
    items_.emplace(std::pair{due, id}, std::move(work));
    dueOf_.emplace(id, due);
    wake_.notify_all();
    return id;
}

bool SerialWorkQueue::cancel(ItemID id)
{
    std::lock_guard lock(mutex_);
    auto it = dueOf_.find(id);
    if (it == dueOf_.end())
        return false;
    items_.erase({it->second, id});
    dueOf_.erase(it);
    return true;
}

void SerialWorkQueue::run()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (items_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto first = items_.begin();
        // A copy: the item can be cancelled while this waits, and the wait
        // still reads its deadline when it wakes.
        const Clock::time_point due = first->first.first;
        if (due > Clock::now()) {
            wake_.wait_until(lock, due);
            continue;
        }
        std::function<void()> work = std::move(first->second);
        dueOf_.erase(first->first.second);
        items_.erase(first);
        lock.unlock();
        work();
        lock.lock();
    }
}
