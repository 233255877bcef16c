#include "platform/linux/AllocatorTuning.h"

#include <QByteArray>
#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace AllocatorTuningTestFile {

namespace {

// This process's anonymous memory, in KiB.
qint64 anonymousKiB()
{
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        if (line.startsWith("Anonymous:"))
            return line.mid(10).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The arenas glibc has made so far, from its own report.
int arenaCount()
{
    char* text = nullptr;
    std::size_t size = 0;
    FILE* report = open_memstream(&text, &size);
    if (!report)
        return -1;
    malloc_info(0, report);
    std::fclose(report);
    const QByteArray xml(text, qsizetype(size));
    std::free(text);
    return int(xml.count("<heap nr="));
}

} // namespace

// A pool thread that once held a large picture and then a few megabytes in
// smaller blocks: once it has freed them, they are no longer resident.
TEST(AllocatorTuning, AThreadsArenaGivesBackWhatItFreesAfterALargeBlock)
{
    ASSERT_TRUE(tuneAllocator());
    qint64 kept = -1;
    std::thread worker([&] {
        constexpr std::size_t picture = std::size_t(16) << 20;
        {
            const std::unique_ptr<char[]> frame(new char[picture]);
            std::memset(frame.get(), 1, picture);
        }
        const qint64 before = anonymousKiB();
        std::vector<std::unique_ptr<char[]>> blocks;
        for (int i = 0; i < 128; ++i) {
            blocks.emplace_back(new char[64 << 10]);
            std::memset(blocks.back().get(), 1, 64 << 10);
        }
        blocks.clear();
        kept = anonymousKiB() - before;
    });
    worker.join();
    // 8 MiB were touched; the arena may keep its trim threshold's worth.
    EXPECT_LT(kept, qint64(allocatorTrimThreshold / 1024) + 1024) << "KiB still resident after the thread freed them";
}

// Twenty threads allocating at once, as the pools and a decoder's threads do,
// share a few arenas instead of taking one each.
TEST(AllocatorTuning, ThreadsShareAFewArenas)
{
    ASSERT_TRUE(tuneAllocator());
    constexpr int threads = 20;
    std::atomic<int> holding{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([&] {
            const std::unique_ptr<char[]> block(new char[4096]);
            block[0] = 1;
            ++holding;
            while (!release)
                std::this_thread::yield();
        });
    }
    while (holding < threads)
        std::this_thread::yield();
    const int arenas = arenaCount();
    release = true;
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_GT(arenas, 0);
    EXPECT_LE(arenas, allocatorArenas);
}

// A job's thread that read a model in small pieces and freed them lives on:
// its arena holds them merged at its top, which malloc_trim alone leaves.
TEST(AllocatorTuning, TheReliefGivesBackALivingThreadsFreedSmallBlocks)
{
    ASSERT_TRUE(tuneAllocator());
    constexpr int pieces = 200000; // 48 bytes each, some 12 MiB with their headers
    std::mutex lock;
    std::condition_variable changed;
    bool freed = false;
    bool measured = false;
    std::thread job([&] {
        std::vector<void*> blocks(pieces);
        for (void*& block : blocks) {
            block = std::malloc(48);
            std::memset(block, 1, 48);
        }
        for (void* block : blocks)
            std::free(block);
        std::unique_lock held(lock);
        freed = true;
        changed.notify_all();
        changed.wait(held, [&] { return measured; });
    });
    qint64 before = 0;
    qint64 after = 0;
    {
        std::unique_lock held(lock);
        changed.wait(held, [&] { return freed; });
        before = anonymousKiB();
        releaseFreeHeap();
        after = anonymousKiB();
        measured = true;
        changed.notify_all();
    }
    job.join();
    EXPECT_LT(after, before - 8 * 1024) << "KiB resident before the relief: " << before << ", after: " << after;
}

} // namespace AllocatorTuningTestFile
