#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>

#include <functional>
#include <type_traits>
#include <utility>

// Runs function with the future's result on the GUI thread, unless receiver
// has been deleted by then; the returned future finishes either way.
//
// QFuture::then(context, …) posts to the context from whichever thread
// finishes the future, and that post races the context's deletion on the GUI
// thread (Qt 6.4 only asserts the context is alive). The application object
// outlives every future, so the continuation goes there and looks at the
// receiver on the GUI thread, where it cannot be deleted meanwhile.
template <typename T, typename Function>
QFuture<void> thenWhileAlive(QFuture<T> future, QObject* receiver, Function&& function)
{
    QPointer<QObject> guard(receiver);
    if constexpr (std::is_void_v<T>) {
        return future.then(QCoreApplication::instance(),
                           [guard, function = std::forward<Function>(function)]() mutable {
                               if (guard)
                                   std::invoke(function);
                           });
    } else {
        return future.then(QCoreApplication::instance(),
                           [guard, function = std::forward<Function>(function)](const T& result) mutable {
                               if (guard)
                                   std::invoke(function, result);
                           });
    }
}
