#include "services/purge/TimerPurgeScheduler.h"

#include <QTimer>

TimerPurgeScheduler::~TimerPurgeScheduler() = default; // the timers are children of context_

PurgeScheduler::TaskID TimerPurgeScheduler::schedule(int delayMs, std::function<void()> task)
{
    const TaskID id = ++lastID_;
    auto* timer = new QTimer(&context_);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, &context_, [this, id, task = std::move(task)] {
        const auto entry = timers_.find(id);
        if (entry == timers_.end())
            return;
        entry->second->deleteLater();
        timers_.erase(entry);
        // The lambda lives until the timer is deleted later, so the task may run from here.
        task();
    });
    timers_.emplace(id, timer);
    timer->start(delayMs);
    return id;
}

void TimerPurgeScheduler::cancel(TaskID id)
{
    const auto entry = timers_.find(id);
    if (entry == timers_.end())
        return;
    entry->second->stop();
    entry->second->deleteLater();
    timers_.erase(entry);
}
