// Continuations of futures finished on worker threads: they run on the GUI
// thread while their receiver lives and are skipped once it is gone.
#include "services/futures/ThenWhileAlive.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QPromise>
#include <QThread>
#include <gtest/gtest.h>

#include <thread>

namespace {

// Finishes a promise with value from another thread once released.
struct LateWorker {
    QPromise<int> promise;
    std::thread thread;
    explicit LateWorker(int value)
    {
        promise.start();
        future = promise.future();
        thread = std::thread([this, value] {
            while (!released.load())
                std::this_thread::yield();
            promise.addResult(value);
            promise.finish();
        });
    }
    ~LateWorker() { thread.join(); }
    void release() { released = true; }
    QFuture<int> future;
    std::atomic<bool> released{false};
};

} // namespace

TEST(ThenWhileAlive, RunsOnTheGuiThreadWhileTheReceiverLivesAndIsSkippedOnceItIsGone)
{
    auto* living = new QObject;
    LateWorker first(7);
    QList<int> seen;
    bool onGuiThread = false;
    const QFuture<void> ran = thenWhileAlive(first.future, living, [&](int value) {
        seen.append(value);
        onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    first.release();
    ASSERT_TRUE(waitUntil([&] { return ran.isFinished(); }));
    EXPECT_EQ(seen, QList<int>{7});
    EXPECT_TRUE(onGuiThread);
    delete living;

    // Deleted while the worker still runs: nothing is called, the chain still ends.
    auto* doomed = new QObject;
    LateWorker second(8);
    const QFuture<void> skipped = thenWhileAlive(second.future, doomed, [&](int value) { seen.append(value); });
    delete doomed;
    second.release();
    ASSERT_TRUE(waitUntil([&] { return skipped.isFinished(); }));
    EXPECT_EQ(seen, QList<int>{7});

    // A void future that is already finished runs at once.
    QObject receiver;
    bool called = false;
    thenWhileAlive(QtFuture::makeReadyFuture(), &receiver, [&] { called = true; });
    EXPECT_TRUE(called);
}
