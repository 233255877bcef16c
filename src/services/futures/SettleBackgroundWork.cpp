#include "SettleBackgroundWork.h"

#include "WaitingWork.h"

#include <QCoreApplication>
#include <QThreadPool>

void settleBackgroundWork()
{
    QThreadPool* pools[] = {QThreadPool::globalInstance(), waitingWorkPool()};
    const auto busy = [&] {
        for (QThreadPool* pool : pools) {
            if (pool->activeThreadCount() > 0)
                return true;
        }
        return false;
    };
    // A delivered continuation may start more pool work, which posts again.
    do {
        for (QThreadPool* pool : pools)
            pool->waitForDone();
        QCoreApplication::sendPostedEvents();
    } while (busy());
}
