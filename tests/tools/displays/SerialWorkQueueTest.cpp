// The display controls' work thread: order, delay and cancelling.
#include "tools/displays/SerialWorkQueue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace SerialWorkQueueTestFile {

using namespace std::chrono_literals;

TEST(SerialWorkQueue, RunsByDueTimeAndACancelledItemNeitherRunsNorHoldsTheOthers)
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> ran;
    const auto note = [&](int n) {
        return [&, n] {
            std::lock_guard lock(mutex);
            ran.push_back(n);
            changed.notify_all();
        };
    };
    const auto ranCount = [&](std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return ran.size() >= count; });
    };

    SerialWorkQueue queue("test-queue");
    queue.post(note(0));
    const SerialWorkQueue::ItemID late = queue.postAfter(60s, note(99));
    // Once the first item ran, the thread goes on to wait for the late one's time.
    ASSERT_TRUE(ranCount(1));
    EXPECT_TRUE(queue.cancel(late));
    EXPECT_FALSE(queue.cancel(late));
    queue.postAfter(50ms, note(2));
    queue.post(note(1));
    ASSERT_TRUE(ranCount(3));
    std::lock_guard lock(mutex);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

} // namespace SerialWorkQueueTestFile
