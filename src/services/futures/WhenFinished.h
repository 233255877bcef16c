#pragma once

#include "services/futures/WaitingWork.h"

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QThread>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// Qt 6.4's QFuture::then, onCanceled, onFailed and unwrap can run a continuation
// twice: attached to a future that is finished, the continuation runs at once
// and is then stored; a thread that has just finished the future, and has not
// yet run its continuation, finds it stored and runs it again, with the promise
// the first run took. That second run crashes. The forms here wait with a
// QFutureWatcher, whose hand-over happens under the future's own lock, and run
// on the GUI thread.

namespace FutureDelivery {
// A watcher waiting for its future; settling asks which are due. GUI thread.
void track(QObject* watcher, const QFutureInterfaceBase& future);
void untrack(QObject* watcher);
// True while a tracked future has finished and its delivery has not run. GUI thread.
bool anyDue();
// Runs at once the deliveries waiting for future, which a continuation has just
// finished on the GUI thread: the next links of its chain, so that the chain
// goes on within the same turn of the event loop, as QFuture::then's does.
void deliverWaitingFor(const QFutureInterfaceBase& future);

// A future that was cancelled, failed, or finished without the result a
// continuation needs: passes that on to promise, finishes it, and says so.
template <typename T, typename R>
bool passOnFailure(const QFuture<T>& finished, QPromise<R>& promise)
{
    bool missing = finished.isCanceled();
    if constexpr (!std::is_void_v<T>)
        missing = missing || finished.resultCount() == 0;
    if (!missing)
        return false;
    try {
        QFuture<T>(finished).waitForFinished(); // throws what the future holds, if anything
        promise.future().cancel();
    } catch (...) {
        promise.setException(std::current_exception());
    }
    promise.finish();
    return true;
}

template <typename T, typename Function>
struct ContinuationResult {
    using type = std::invoke_result_t<Function&, const T&>;
};
template <typename Function>
struct ContinuationResult<void, Function> {
    using type = std::invoke_result_t<Function&>;
};

// Runs function with the finished future's result (none for void) into promise.
template <typename T, typename R, typename Function>
void fulfil(QPromise<R>& promise, const QFuture<T>& finished, Function& function)
{
    try {
        if constexpr (std::is_void_v<T> && std::is_void_v<R>)
            std::invoke(function);
        else if constexpr (std::is_void_v<T>)
            promise.addResult(std::invoke(function));
        else if constexpr (std::is_void_v<R>)
            std::invoke(function, finished.result());
        else
            promise.addResult(std::invoke(function, finished.result()));
    } catch (...) {
        promise.setException(std::current_exception());
    }
    promise.finish();
}
} // namespace FutureDelivery

// Calls done(future) on the GUI thread once future has finished, cancelled or
// not; at once when it already has and this is the GUI thread.
template <typename T, typename Done>
void whenFinished(QFuture<T> future, Done&& done)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app,
            [future = std::move(future), done = std::forward<Done>(done)]() mutable {
                whenFinished(std::move(future), std::move(done));
            },
            Qt::QueuedConnection);
        return;
    }
    if (future.isFinished()) {
        std::invoke(done, future);
        return;
    }
    // Parented to the application, so a future that never finishes leaves nothing behind.
    auto* watcher = new QFutureWatcher<T>(app);
    FutureDelivery::track(watcher, QFutureInterfaceBase::get(future));
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, done = std::forward<Done>(done)]() mutable {
                         FutureDelivery::untrack(watcher);
                         watcher->deleteLater();
                         std::invoke(done, watcher->future());
                     });
    watcher->setFuture(future);
}

namespace FutureDelivery {
// A future of R that deliver(promise, finished) settles once future has
// finished with a result; a cancelled or failed one is passed on instead.
template <typename R, typename T, typename Deliver>
QFuture<R> continued(QFuture<T> future, Deliver&& deliver)
{
    auto promise = std::make_shared<QPromise<R>>();
    promise->start();
    QFuture<R> result = promise->future();
    whenFinished(std::move(future),
                 [promise, deliver = std::forward<Deliver>(deliver)](const QFuture<T>& finished) mutable {
                     if (!passOnFailure(finished, *promise))
                         deliver(promise, finished);
                     if (promise->future().isFinished())
                         deliverWaitingFor(QFutureInterfaceBase::get(promise->future()));
                 });
    return result;
}
} // namespace FutureDelivery

// function(result) on the GUI thread once future has its result; the returned
// future has function's. A cancelled or failed future skips function and
// passes that on.
template <typename T, typename Function>
auto thenOnGui(QFuture<T> future, Function&& function)
{
    using R = typename FutureDelivery::ContinuationResult<T, std::decay_t<Function>>::type;
    return FutureDelivery::continued<R>(
        std::move(future), [function = std::forward<Function>(function)](
                               const std::shared_ptr<QPromise<R>>& promise, const QFuture<T>& finished) mutable {
            FutureDelivery::fulfil(*promise, finished, function);
        });
}

// As thenOnGui, with function run on the computing pool: for work too heavy
// for the GUI thread.
template <typename T, typename Function>
auto thenInPool(QFuture<T> future, Function&& function)
{
    using R = typename FutureDelivery::ContinuationResult<T, std::decay_t<Function>>::type;
    return FutureDelivery::continued<R>(
        std::move(future), [function = std::forward<Function>(function)](
                               const std::shared_ptr<QPromise<R>>& promise, const QFuture<T>& finished) mutable {
            runComputing([promise, finished, function = std::move(function)]() mutable {
                FutureDelivery::fulfil(*promise, finished, function);
            });
        });
}
