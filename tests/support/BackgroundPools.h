#pragma once

#include "services/futures/WaitingWork.h"

#include <QDeadlineTimer>
#include <QThreadPool>

#include <array>

// Every pool the program's background work can be on, Qt's own included.
inline std::array<QThreadPool*, 4> backgroundPools()
{
    return {QThreadPool::globalInstance(), waitingWorkPool(), computingWorkPool(), longWorkPool()};
}

inline bool backgroundPoolsIdle()
{
    for (QThreadPool* pool : backgroundPools()) {
        if (pool->activeThreadCount() > 0)
            return false;
    }
    return true;
}

// Waits for what runs or is queued on every pool; false when time ran out.
inline bool waitForBackgroundPools(int ms = -1)
{
    const QDeadlineTimer deadline = ms < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(ms);
    for (QThreadPool* pool : backgroundPools()) {
        if (!pool->waitForDone(deadline.isForever() ? -1 : int(deadline.remainingTime())))
            return false;
    }
    return true;
}
