#pragma once

#include "services/futures/WhenFinished.h"

#include <QFuture>
#include <QPointer>

#include <functional>
#include <type_traits>
#include <utility>

// Runs function with the future's result on the GUI thread, unless receiver
// has been deleted by then; the returned future finishes either way, and is
// cancelled when the future was.
//
// The receiver is looked at on the GUI thread, where it cannot be deleted
// meanwhile; QFuture::then(context, …) would post to the context from the
// finishing thread, racing its deletion (and see WhenFinished.h).
template <typename T, typename Function>
QFuture<void> thenWhileAlive(QFuture<T> future, QObject* receiver, Function&& function)
{
    QPointer<QObject> guard(receiver);
    if constexpr (std::is_void_v<T>) {
        return thenOnGui(std::move(future), [guard, function = std::forward<Function>(function)]() mutable {
            if (guard)
                std::invoke(function);
        });
    } else {
        return thenOnGui(std::move(future), [guard, function = std::forward<Function>(function)](const T& result) mutable {
            if (guard)
                std::invoke(function, result);
        });
    }
}
