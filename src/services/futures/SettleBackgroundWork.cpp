#include "SettleBackgroundWork.h"

#include "WaitingWork.h"
#include "WhenFinished.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <mutex>
#include <vector>

namespace {

std::mutex settlersMutex;

std::vector<std::function<bool()>>& settlers()
{
    static std::vector<std::function<bool()>> all;
    return all;
}

// Each registered thread's due work finished; true when any had some.
bool settleOwnThreads()
{
    std::vector<std::function<bool()>> all;
    {
        std::lock_guard lock(settlersMutex);
        all = settlers();
    }
    bool hadWork = false;
    for (const auto& finish : all)
        hadWork = finish() || hadWork;
    return hadWork;
}

} // namespace

void settleAlsoWith(std::function<bool()> finishDueWork)
{
    std::lock_guard lock(settlersMutex);
    settlers().push_back(std::move(finishDueWork));
}

void settleAlsoPool(QThreadPool& pool)
{
    settleAlsoWith([&pool] {
        const bool busy = pool.activeThreadCount() > 0;
        pool.waitForDone();
        return busy;
    });
}

void settleBackgroundWork()
{
    QThreadPool* pools[] = {QThreadPool::globalInstance(), waitingWorkPool(), computingWorkPool(), longWorkPool()};
    const auto busy = [&] {
        for (QThreadPool* pool : pools) {
            if (pool->activeThreadCount() > 0)
                return true;
        }
        return false;
    };
    // A delivered continuation may start more work, or finish a future that
    // another waits on, each of which posts again.
    bool ownThreadsHadWork = false;
    do {
        for (QThreadPool* pool : pools)
            pool->waitForDone();
        ownThreadsHadWork = settleOwnThreads();
        QCoreApplication::sendPostedEvents();
    } while (ownThreadsHadWork || busy() || FutureDelivery::anyDue());
}
