#include "platform/linux/AllocatorTuning.h"

#include <cstdlib>
#include <latch>
#include <malloc.h>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Large enough that its free consolidates the arena and trims its top, small
// enough to come from the arena rather than a mapping of its own.
constexpr std::size_t arenaVisitBlock = std::size_t(128) << 10;
static_assert(arenaVisitBlock >= (std::size_t(64) << 10) && arenaVisitBlock < allocatorMappingThreshold);

} // namespace

bool tuneAllocator()
{
    // Setting either threshold ends glibc's own adjustment of both.
    return mallopt(M_MMAP_THRESHOLD, int(allocatorMappingThreshold)) == 1
        && mallopt(M_TRIM_THRESHOLD, int(allocatorTrimThreshold)) == 1 && mallopt(M_ARENA_MAX, allocatorArenas) == 1;
}

void releaseFreeHeap()
{
    ::malloc_trim(0);
    // A new thread takes an arena no thread holds, else the next one in turn.
    // Twice as many threads as arenas, all held until each has freed its
    // block, so none hands its arena back for the next to take again.
    constexpr int visitors = 2 * allocatorArenas;
    std::latch visited(visitors);
    std::vector<std::thread> threads;
    threads.reserve(visitors);
    for (int i = 0; i < visitors; ++i) {
        try {
            threads.emplace_back([&visited] {
                void* volatile block = std::malloc(arenaVisitBlock);
                std::free(block);
                visited.arrive_and_wait();
            });
        } catch (const std::system_error&) {
            // Out of threads: the arenas visited so far are trimmed all the same.
            visited.count_down(visitors - i);
            break;
        }
    }
    for (std::thread& thread : threads)
        thread.join();
}
