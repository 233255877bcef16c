#include "WaitingWork.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

QThreadPool* makePool(const char* name, int threads)
{
    auto* made = new QThreadPool();
    made->setMaxThreadCount(threads);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

} // namespace

QThreadPool* waitingWorkPool()
{
    // Waits cost a thread each but no processor time: enough threads that
    // one hung mount or slow peer never queues the others behind it.
    static QThreadPool* pool = makePool("waitingWork", 32);
    return pool;
}

QThreadPool* computingWorkPool()
{
    static QThreadPool* pool = makePool("computingWork", std::max(2, QThread::idealThreadCount()));
    return pool;
}

QThreadPool* longWorkPool()
{
    // Each long job a user starts runs at once, sharing the processors, rather
    // than showing as running while it waits behind the others.
    static QThreadPool* pool = makePool("longWork", std::max(4, QThread::idealThreadCount()));
    return pool;
}

namespace {

std::mutex ownPoolsLock;

std::vector<QThreadPool*>& ownPools()
{
    static std::vector<QThreadPool*> pools;
    return pools;
}

} // namespace

void endIdleThreadsAlsoOf(QThreadPool& pool)
{
    const std::lock_guard lock(ownPoolsLock);
    ownPools().push_back(&pool);
}

void stopEndingIdleThreadsOf(QThreadPool& pool)
{
    const std::lock_guard lock(ownPoolsLock);
    std::erase(ownPools(), &pool);
}

void endIdlePoolThreads()
{
    std::vector<QThreadPool*> pools{QThreadPool::globalInstance(), waitingWorkPool(), computingWorkPool(),
                                    longWorkPool()};
    // Held throughout, so a pool that goes away meanwhile waits until it is left alone.
    const std::lock_guard lock(ownPoolsLock);
    pools.insert(pools.end(), ownPools().begin(), ownPools().end());
    // An idle pool that has waited for nothing removes all its threads.
    for (QThreadPool* pool : pools)
        pool->waitForDone(0);
}
