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
    void call(T* made, QObject* context, std::function<void(T&)> then)
    {
        if (made) {
            then(*made);
            return;
        }
        waiters_.append({context, std::move(then)});
    }
    // The service now exists: every waiter whose context lives is called, once.
    void made(T& service)
    {
        const QList<Waiter> waiters = std::exchange(waiters_, {});
        for (const Waiter& waiter : waiters) {
            if (waiter.context)
                waiter.then(service);
        }
    }

private:
    struct Waiter {
        QPointer<QObject> context;
        std::function<void(T&)> then;
    };
    QList<Waiter> waiters_;
};
