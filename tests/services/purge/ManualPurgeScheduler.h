#pragma once

#include "services/purge/PurgeScheduler.h"

#include <map>

// Time that moves only when a test says so.
class ManualPurgeScheduler final : public PurgeScheduler {
public:
    TaskID schedule(int delayMs, std::function<void()> task) override
    {
        const TaskID id = ++lastID_;
        tasks_.emplace(id, Task{now_ + delayMs, std::move(task)});
        return id;
    }
    void cancel(TaskID id) override { tasks_.erase(id); }

    qint64 now() const { return now_; }
    // Runs every task due by `time`, earliest first (ties in scheduling order),
    // including tasks that running tasks schedule.
    void advanceTo(qint64 time)
    {
        for (;;) {
            auto next = tasks_.end();
            for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
                if (it->second.due <= time && (next == tasks_.end() || it->second.due < next->second.due))
                    next = it;
            }
            if (next == tasks_.end())
                break;
            now_ = next->second.due;
            const std::function<void()> task = std::move(next->second.run);
            tasks_.erase(next);
            task();
        }
        now_ = time;
    }
    std::size_t pending() const { return tasks_.size(); }

private:
    struct Task {
        qint64 due;
        std::function<void()> run;
    };
    std::map<TaskID, Task> tasks_;
    TaskID lastID_ = 0;
    qint64 now_ = 0;
};
