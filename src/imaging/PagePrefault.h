#pragma once

#include <cstddef>
#include <span>
#include <thread>
#include <vector>

// Makes the pages of fresh large buffers present from a thread of its own while
// the caller starts writing them: otherwise the writer stops at each page it
// touches first while the kernel finds and clears one, which for tens of
// megabytes costs as much as the work itself. Contents are left as they are,
// so the writer may go ahead at once. The destructor waits for the thread;
// the buffers must outlive the object.
class PagePrefault {
public:
    explicit PagePrefault(std::vector<std::span<std::byte>> buffers);
    ~PagePrefault();
    PagePrefault(const PagePrefault&) = delete;
    PagePrefault& operator=(const PagePrefault&) = delete;

private:
    std::thread thread_;
};
