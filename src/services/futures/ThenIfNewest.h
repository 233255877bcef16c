#pragma once

#include "services/futures/ThenWhileAlive.h"

#include <QtGlobal>

// Overlapping requests of one kind (probes, loads) can answer out of order;
// each request takes a ticket, and only the newest ticket's answer counts.
class NewestRequest {
public:
    quint64 take() { return ++newest_; }
    bool isNewest(quint64 ticket) const { return ticket == newest_; }

private:
    quint64 newest_ = 0;
};

// thenWhileAlive for a request of `requests`, which must belong to receiver:
// function gets the result only while no newer request has been made; stale
// (when given) runs instead for an older one, so a chain waiting on it goes on.
template <typename T, typename Function>
QFuture<void> thenIfNewest(QFuture<T> future, QObject* receiver, NewestRequest& requests, Function&& function,
                           std::function<void()> stale = {})
{
    const quint64 ticket = requests.take();
    return thenWhileAlive(std::move(future), receiver,
                          [&requests, ticket, function = std::forward<Function>(function),
                           stale = std::move(stale)](const T& result) mutable {
                              if (requests.isNewest(ticket))
                                  std::invoke(function, result);
                              else if (stale)
                                  stale();
                          });
}
