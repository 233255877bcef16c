#include "imaging/ParallelRows.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <atomic>
#include <vector>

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

namespace {

// Waits for a flag without hanging the test: false when it never came.
bool waitFor(const std::atomic_bool& flag)
{
    QDeadlineTimer deadline(10000);
    while (!flag.load(std::memory_order_acquire)) {
        if (deadline.hasExpired())
            return false;
        QThread::yieldCurrentThread();
    }
    return true;
}

} // namespace

TEST(ParallelRowsInOrder, RowsGoOutOneAtATimeInOrderSoARowMayWaitForTheOneAbove)
{
    QThreadPool::globalInstance()->waitForDone();
    constexpr int rows = 300;
    std::vector<std::atomic_bool> done(rows);
    std::vector<std::atomic_int> times(rows);
    std::vector<Qt::HANDLE> threads(rows);
    // With one core there is no other thread to wait for.
    const bool several = QThread::idealThreadCount() > 1;
    std::atomic_bool secondBegun{false};
    std::atomic_bool stuck{false};
    parallelRowsInOrder(rows, 4, [&](int row) {
        threads[size_t(row)] = QThread::currentThreadId();
        ++times[size_t(row)];
        if (row == 1)
            secondBegun = true;
        // The first row is held until another thread has the second, so more
        // than one takes part.
        if ((row == 0 && several && !waitFor(secondBegun)) || (row > 0 && !waitFor(done[size_t(row) - 1])))
            stuck = true;
        done[size_t(row)] = true;
        return true;
    });
    ASSERT_FALSE(stuck) << "a row waited for one that no running thread had";
    for (int row = 0; row < rows; ++row)
        EXPECT_EQ(times[size_t(row)], 1) << "row " << row;
    if (several)
        EXPECT_NE(threads[1], threads[0]);
}

TEST(ParallelRowsInOrder, AfterARowReportsALongWaitTheOtherThreadsTakeNoMoreRows)
{
    QThreadPool::globalInstance()->waitForDone();
    constexpr int rows = 200;
    constexpr int maxThreads = 4;
    std::vector<std::atomic_bool> done(rows);
    std::vector<std::atomic_int> times(rows);
    std::vector<Qt::HANDLE> threads(rows);
    // With one core there is no other thread to wait for.
    const bool several = QThread::idealThreadCount() > 1;
    std::atomic_bool secondBegun{false};
    std::atomic_bool stuck{false};
    const Qt::HANDLE caller = QThread::currentThreadId();
    parallelRowsInOrder(rows, maxThreads, [&](int row) {
        threads[size_t(row)] = QThread::currentThreadId();
        ++times[size_t(row)];
        if (row == 1)
            secondBegun = true;
        if ((row == 0 && several && !waitFor(secondBegun)) || (row > 0 && !waitFor(done[size_t(row) - 1])))
            stuck = true;
        done[size_t(row)] = true;
        // Every row from the tenth on reports a long wait: a thread of the
        // pool takes none after its first of them.
        return row < 10;
    });
    ASSERT_FALSE(stuck);
    int byOthers = 0;
    for (int row = 0; row < rows; ++row) {
        EXPECT_EQ(times[size_t(row)], 1) << "row " << row;
        byOthers += row >= 10 && threads[size_t(row)] != caller;
    }
    if (several)
        EXPECT_NE(threads[1], threads[0]);
    EXPECT_LE(byOthers, maxThreads - 1);
}

} // namespace ParallelRowsTestFile
