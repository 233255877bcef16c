#pragma once

#include "framework/jobs/JobEngine.h"

#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>

// The memory that batch items of all running jobs may hold at once, in bytes.
// Batches run side by side, one item each; an item reserves what its input
// needs for its whole run and waits while the others hold too much. Any thread.
class ItemMemoryBudget {
public:
    // Gives its bytes back when it goes.
    class Hold {
    public:
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&&) = delete;
        ~Hold();

    private:
        friend class ItemMemoryBudget;
        Hold(ItemMemoryBudget* budget, qint64 bytes) : budget_(budget), bytes_(bytes) {}
        ItemMemoryBudget* budget_;
        qint64 bytes_;
    };

    explicit ItemMemoryBudget(qint64 capacityBytes);
    // A quarter of physical memory, at least 1 GiB.
    static ItemMemoryBudget& shared();

    // Waits until the bytes fit beside what is held; more than the whole budget
    // waits until nothing else is held. None when stop is asked for first.
    std::optional<Hold> reserve(qint64 bytes, std::stop_token stop);
    qint64 capacity() const { return capacity_; }
    // Reservations waiting now.
    int waitingCount() const;

private:
    void release(qint64 bytes);

    const qint64 capacity_;
    mutable std::mutex mutex_;
    std::condition_variable_any released_;
    qint64 held_ = 0;
    int waiting_ = 0;
};

// What one input of a batch will hold in memory; 0 reserves nothing.
using ItemCost = std::function<qint64(const QUrl& input)>;

// The item runs once its cost is reserved and holds it to its end. A holder
// never waits for another, so waiting always ends; a stop ends it cancelled.
JobEngine::PerItem withMemoryBudget(ItemCost cost, JobEngine::PerItem perItem,
                                    ItemMemoryBudget& budget = ItemMemoryBudget::shared());
