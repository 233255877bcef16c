#include "platform/linux/AllocatorThresholds.h"

#include <QByteArray>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace AllocatorThresholdsTestFile {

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

} // namespace

// A pool thread that once held a large picture and then a few megabytes in
// smaller blocks: once it has freed them, they are no longer resident.
TEST(AllocatorThresholds, AThreadsArenaGivesBackWhatItFreesAfterALargeBlock)
{
    ASSERT_TRUE(fixAllocatorThresholds());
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

} // namespace AllocatorThresholdsTestFile
