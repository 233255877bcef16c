#include "imaging/ParallelRows.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ParallelRowsTestFile {

TEST(RunAhead, AThreadOfThePoolDoesTheWorkOrTheCallerDoesItWhenNoneIsFree)
{
    QThreadPool& pool = *QThreadPool::globalInstance();
    // A thread that has just finished earlier work may not count as free yet.
    pool.waitForDone();
    {
        QSemaphore begun;
        QSemaphore go;
        RunAhead<Qt::HANDLE> ahead([&] {
            begun.release();
            go.acquire();
            return QThread::currentThreadId();
        });
        const bool begunElsewhere = begun.tryAcquire(1, 10000);
        go.release();
        EXPECT_TRUE(begunElsewhere) << "no free thread began the work";
        EXPECT_NE(ahead.take(), QThread::currentThreadId());
    }
    // Every thread of the pool held up: the work waits for none of them.
    QSemaphore held;
    QSemaphore release;
    const int threads = pool.maxThreadCount();
    for (int i = 0; i < threads; ++i)
        pool.start([&] {
            held.release();
            release.acquire();
        });
    ASSERT_TRUE(held.tryAcquire(threads, 10000));
    {
        RunAhead<Qt::HANDLE> ahead([] { return QThread::currentThreadId(); });
        EXPECT_EQ(ahead.take(), QThread::currentThreadId());
    }
    release.release(threads);
    pool.waitForDone();
}

} // namespace ParallelRowsTestFile
