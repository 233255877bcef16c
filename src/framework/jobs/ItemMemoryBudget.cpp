/*
 * Limits the bytes held at once with a counter behind a mutex and a condition variable. The
 * wrapper from withMemoryBudget() reserves an item's cost before running it, and the Hold's
 * destructor returns the bytes and wakes the waiters.
 */
#include "framework/jobs/ItemMemoryBudget.h"

#include <unistd.h>

#include <algorithm>

// Emptying the source's pointer leaves a single Hold to release the bytes; a moved-from one does
// nothing when destroyed.
ItemMemoryBudget::Hold::Hold(Hold&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(other.bytes_)
{
}

ItemMemoryBudget::Hold::~Hold()
{
    if (budget_)
        budget_->release(bytes_);
}

ItemMemoryBudget::ItemMemoryBudget(qint64 capacityBytes) : capacity_(std::max<qint64>(capacityBytes, 1)) {}

ItemMemoryBudget& ItemMemoryBudget::shared()
{
    static ItemMemoryBudget budget([] {
        constexpr qint64 gibibyte = qint64(1) << 30;
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGE_SIZE);
        // sysconf() returns -1 for a value it can't determine; physical memory then counts as 0
        // and the minimum applies. A machine with 16 GiB gets a budget of 4 GiB, one with 2 GiB
        // gets 1 GiB.
        const qint64 physical = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
        return std::max(physical / 4, gibibyte);
    }());
    return budget;
}

std::optional<ItemMemoryBudget::Hold> ItemMemoryBudget::reserve(qint64 bytes, std::stop_token stop)
{
    std::unique_lock lock(mutex_);
    ++waiting_;
    // Without the held_ == 0 case, an item larger than the capacity would wait forever. With a
    // capacity of 4 GiB and 3 GiB held, 1 GiB fits and 2 GiB waits.
    const bool fits = released_.wait(lock, stop, [&] { return held_ == 0 || held_ + bytes <= capacity_; });
    --waiting_;
    if (!fits)
        return std::nullopt;
    held_ += bytes;
    return Hold(this, bytes);
}

int ItemMemoryBudget::waitingCount() const
{
    std::lock_guard lock(mutex_);
    return waiting_;
}

void ItemMemoryBudget::release(qint64 bytes)
{
    {
        std::lock_guard lock(mutex_);
        held_ -= bytes;
    }
    // Waiters need different amounts, so waking just one could pick one that still doesn't fit
    // while another would.
    released_.notify_all();
}

JobEngine::PerItem withMemoryBudget(ItemCost cost, JobEngine::PerItem perItem, ItemMemoryBudget& budget)
{
    return [cost = std::move(cost), perItem = std::move(perItem), &budget](const QUrl& input,
                                                                          const JobContext& context) {
        const qint64 bytes = cost(input);
        if (bytes <= 0)
            return perItem(input, context);
        // Named so that it lives to the end of the call; a temporary would give the bytes back
        // before the item ran.
        const auto hold = budget.reserve(bytes, context.stopToken);
        if (!hold)
            return JobEngine::WorkResult(std::unexpected(JobError::cancelled()));
        return perItem(input, context);
    };
}
