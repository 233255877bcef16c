#pragma once

#include <QList>
#include <QPointer>

#include <functional>
#include <utility>

// The calls waiting for a shared service that is made on first use, often
// after the first window has been built: each runs once the service exists
// (at once when it does), unless its context has gone by then. GUI thread.
template <typename T>
class WhenShared {
public:
    void call(T* made, QObject* context, std::function<void(T&)> callback)
    {
        if (made) {
            callback(*made);
            return;
        }
        waiters_.append({context, std::move(callback)});
    }
    // The service now exists: every waiter whose context lives is called, once.
    void made(T& service)
    {
        const QList<Waiter> waiters = std::exchange(waiters_, {});
        for (const Waiter& waiter : waiters) {
            if (waiter.context)
                waiter.callback(service);
        }
    }

private:
    struct Waiter {
        QPointer<QObject> context;
        std::function<void(T&)> callback;
    };
    QList<Waiter> waiters_;
};
