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

// Rows that each wait for the row above, as the rows of a PNG do, noting
// which thread made each and how often.
struct WaitingRows {
    explicit WaitingRows(int count) : done(size_t(count)), times(size_t(count)), threads(size_t(count))
    {
        QThreadPool::globalInstance()->waitForDone();
    }

    void make(int row)
    {
        threads[size_t(row)] = QThread::currentThreadId();
        ++times[size_t(row)];
        if (row == 1)
            secondBegun = true;
        // The first row is held until another thread has the second, so more
        // than one takes part.
        if ((row == 0 && several && !waitFor(secondBegun)) || (row > 0 && !waitFor(done[size_t(row) - 1])))
            stuck = true;
        done[size_t(row)] = true;
    }

    void expectEachMadeOnceByMoreThanOneThread() const
    {
        ASSERT_FALSE(stuck) << "a row waited for one that no running thread had";
        for (size_t row = 0; row < times.size(); ++row)
            EXPECT_EQ(times[row], 1) << "row " << row;
        if (several) {
            EXPECT_NE(threads[1], threads[0]);
        }
    }

    std::vector<std::atomic_bool> done;
    std::vector<std::atomic_int> times;
    std::vector<Qt::HANDLE> threads;
    // With one core there is no other thread to wait for.
    const bool several = QThread::idealThreadCount() > 1;
    std::atomic_bool secondBegun{false};
    std::atomic_bool stuck{false};
};

} // namespace

TEST(ParallelRowsInOrder, RowsGoOutOneAtATimeInOrderSoARowMayWaitForTheOneAbove)
{
    WaitingRows rows(300);
    parallelRowsInOrder(300, 4, [&](int row) {
        rows.make(row);
        return true;
    });
    rows.expectEachMadeOnceByMoreThanOneThread();
}

TEST(ParallelRowsInOrder, AfterARowReportsALongWaitTheOtherThreadsTakeNoMoreRows)
{
    constexpr int count = 200;
    constexpr int maxThreads = 4;
    WaitingRows rows(count);
    parallelRowsInOrder(count, maxThreads, [&](int row) {
        rows.make(row);
        // Every row from the tenth on reports a long wait: a thread of the
        // pool takes none after its first of them.
        return row < 10;
    });
    rows.expectEachMadeOnceByMoreThanOneThread();
    int byOthers = 0;
    for (int row = 10; row < count; ++row)
        byOthers += rows.threads[size_t(row)] != QThread::currentThreadId();
    EXPECT_LE(byOthers, maxThreads - 1);
}

} // namespace ParallelRowsTestFile
