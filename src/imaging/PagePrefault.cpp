#include "imaging/PagePrefault.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

// A megabyte per call: the kernel holds the process's map lock during one,
// and another thread's mapping of memory waits for it.
constexpr std::uintptr_t step = std::uintptr_t(1) << 20;

} // namespace

PagePrefault::PagePrefault(std::vector<std::span<std::byte>> buffers)
{
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    try {
        thread_ = std::thread([buffers = std::move(buffers), page] {
            for (const std::span<std::byte> buffer : buffers) {
                const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
                const std::uintptr_t end = (start + buffer.size()) & ~(page - 1);
                for (std::uintptr_t at = (start + page - 1) & ~(page - 1); at < end; at += step) {
                    // Kernels before 5.14 lack it; the writer then faults its pages in itself.
                    if (madvise(reinterpret_cast<void*>(at), std::min(step, end - at), MADV_POPULATE_WRITE) != 0)
                        return;
                }
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: the writer faults its pages in itself.
    }
}

PagePrefault::~PagePrefault()
{
    if (thread_.joinable())
        thread_.join();
}
