#pragma once

#include <QtGlobal>
#include <functional>

// Runs delayed work on the thread that scheduled it. The purge center takes its
// timing from here so a test can move time by hand.
class PurgeScheduler {
public:
    using TaskID = quint64; // 0 is never an id

    virtual ~PurgeScheduler() = default;
    virtual TaskID schedule(int delayMs, std::function<void()> task) = 0;
    // Unknown, finished and zero ids are ignored.
    virtual void cancel(TaskID id) = 0;
};
