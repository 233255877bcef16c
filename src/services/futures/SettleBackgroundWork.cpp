#include "SettleBackgroundWork.h"

#include <QCoreApplication>
#include <QThreadPool>

void settleBackgroundWork()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    // A delivered continuation may start more pool work, which posts again.
    do {
        pool->waitForDone();
        QCoreApplication::sendPostedEvents();
    } while (pool->activeThreadCount() > 0);
}
