// Continuations of futures finished on worker threads: they run on the GUI
// thread while their receiver lives and are skipped once it is gone.
#include "services/futures/SettleBackgroundWork.h"
#include "services/futures/ThenWhileAlive.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFutureInterface>
#include <QPromise>
#include <QSemaphore>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

#include <thread>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ThenWhileAliveTestFile {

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

// Runs what was attached to a future, the second half of finishing it.
struct FinishingHalf : QFutureInterfaceBase {
    explicit FinishingHalf(const QFutureInterfaceBase& other) : QFutureInterfaceBase(other) {}
    using QFutureInterfaceBase::runContinuation;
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

// A link that finishes the next future of a chain lets that one's function run
// within the same delivery, as QFuture::then's chains did: nothing half-done shows.
TEST(ThenWhileAlive, AChainGoesOnWithinTheDeliveryThatFinishesItsNextFuture)
{
    QObject receiver;
    LateWorker worker(4);
    QList<QString> order;
    const QFuture<void> first = thenWhileAlive(worker.future, &receiver, [&](int value) { order.append(QString::number(value)); });
    thenWhileAlive(first, &receiver, [&] { order.append(QStringLiteral("next")); });
    worker.release();
    // One pass over the events posted so far at a time, as one turn of the event loop.
    QElapsedTimer clock;
    clock.start();
    while (order.isEmpty() && clock.elapsed() < 10000 * testTimeScale()) {
        QCoreApplication::sendPostedEvents();
        QThread::msleep(1);
    }
    EXPECT_EQ(order, (QList<QString>{QStringLiteral("4"), QStringLiteral("next")}));
}

// A worker finishes a future in two steps: it marks it finished, then runs what
// is attached. Attached between the two, QFuture::then ran the continuation at
// once and again from the worker, which crashed.
TEST(ThenWhileAlive, AttachedWhileAnotherThreadFinishesTheFutureRunsOnce)
{
    QFutureInterface<int> finishing;
    finishing.reportStarted();
    QSemaphore marked;
    QSemaphore attached;
    std::thread worker([&] {
        finishing.reportResult(3);
        static_cast<QFutureInterfaceBase&>(finishing).reportFinished();
        marked.release();
        attached.acquire();
        FinishingHalf(finishing).runContinuation();
    });
    marked.acquire();
    QObject receiver;
    QList<int> seen;
    const QFuture<void> ran = thenWhileAlive(finishing.future(), &receiver, [&](int value) { seen.append(value); });
    attached.release();
    worker.join();
    ASSERT_TRUE(waitUntil([&] { return ran.isFinished(); }));
    settleBackgroundWork();
    EXPECT_EQ(seen, QList<int>{3});
}

// A cancelled or abandoned future skips the function and cancels what follows;
// thenInPool runs its function off the GUI thread.
TEST(ThenWhileAlive, CancelledFuturesPassTheCancelOnAndPoolWorkLeavesTheGuiThread)
{
    bool called = false;
    auto dropped = std::make_unique<QPromise<int>>();
    dropped->start();
    const QFuture<int> afterDrop = thenOnGui(dropped->future(), [&](int value) {
        called = true;
        return value;
    });
    QPromise<int> cancelled;
    cancelled.start();
    const QFuture<void> afterCancel = thenInPool(cancelled.future(), [&](int) { called = true; });
    dropped.reset();
    cancelled.future().cancel();
    cancelled.finish();
    ASSERT_TRUE(waitUntil([&] { return afterDrop.isFinished() && afterCancel.isFinished(); }));
    EXPECT_TRUE(afterDrop.isCanceled());
    EXPECT_TRUE(afterCancel.isCanceled());
    EXPECT_FALSE(called);

    std::atomic<bool> onGuiThread{true};
    const QFuture<int> doubled = thenInPool(QtConcurrent::run([] { return 21; }), [&](int value) {
        onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        return value * 2;
    });
    ASSERT_TRUE(waitUntil([&] { return doubled.isFinished(); }));
    EXPECT_EQ(doubled.result(), 42);
    EXPECT_FALSE(onGuiThread.load());

    // Attached from a worker, the function still runs on the GUI thread.
    QObject receiver;
    QFuture<void> fromWorker;
    std::thread([&] { fromWorker = thenWhileAlive(QtFuture::makeReadyFuture(), &receiver, [&] {
                          onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
                      }); }).join();
    ASSERT_TRUE(waitUntil([&] { return fromWorker.isFinished(); }));
    EXPECT_TRUE(onGuiThread.load());
}

// What the program does before its application object goes: pool work still
// running finishes and every continuation it posts, chained ones too, is
// delivered then and there rather than destroyed undelivered in the teardown.
TEST(ThenWhileAlive, SettlingDeliversTheWholeChainOfWorkStillRunning)
{
    std::atomic<bool> released{false};
    auto* receiver = new QObject;
    QList<QString> order;
    QFuture<int> slow = QtConcurrent::run([&released] {
        while (!released.load())
            std::this_thread::yield();
        return 5;
    });
    const QFuture<void> last =
        thenWhileAlive(thenWhileAlive(slow, receiver, [&](int value) { order.append(QString::number(value)); }),
                       receiver, [&] { order.append(QStringLiteral("then")); });
    released = true;
    settleBackgroundWork();
    EXPECT_TRUE(last.isFinished());
    EXPECT_EQ(order, (QList<QString>{QStringLiteral("5"), QStringLiteral("then")}));

    // With the receiver gone the chain still ends, calling nothing.
    released = false;
    QFuture<int> orphaned = QtConcurrent::run([&released] {
        while (!released.load())
            std::this_thread::yield();
        return 6;
    });
    const QFuture<void> skipped = thenWhileAlive(orphaned, receiver, [&](int) { order.append(QStringLiteral("late")); });
    delete receiver;
    released = true;
    settleBackgroundWork();
    EXPECT_TRUE(skipped.isFinished());
    EXPECT_EQ(order.size(), 2);
}

} // namespace ThenWhileAliveTestFile
