#include "WhenFinished.h"

#include <QPointer>

#include <algorithm>
#include <vector>

namespace FutureDelivery {

namespace {

struct Waiting {
    QPointer<QObject> watcher;
    QFutureInterfaceBase future;
};

// GUI thread only, as every watcher is made there.
std::vector<Waiting>& waiting()
{
    static std::vector<Waiting> all;
    return all;
}

} // namespace

void track(QObject* watcher, const QFutureInterfaceBase& future) { waiting().push_back({watcher, future}); }

void untrack(QObject* watcher)
{
    std::erase_if(waiting(), [watcher](const Waiting& w) { return w.watcher == watcher || !w.watcher; });
}

bool anyDue()
{
    std::erase_if(waiting(), [](const Waiting& w) { return !w.watcher; });
    return std::any_of(waiting().begin(), waiting().end(), [](const Waiting& w) { return w.future.isFinished(); });
}

void deliverWaitingFor(const QFutureInterfaceBase& future)
{
    std::vector<QPointer<QObject>> watchers;
    for (const Waiting& w : waiting()) {
        if (w.watcher && w.future == future)
            watchers.push_back(w.watcher);
    }
    // Each delivery may finish the next future and deliver its watchers in turn.
    for (const QPointer<QObject>& watcher : watchers) {
        if (watcher)
            QCoreApplication::sendPostedEvents(watcher, QEvent::FutureCallOut);
    }
}

} // namespace FutureDelivery
