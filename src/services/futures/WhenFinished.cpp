#include "WhenFinished.h"

#include <QPointer>

#include <vector>

namespace FutureDelivery {

namespace {

struct Waiting {
    QPointer<QObject> watcher;
    std::function<bool()> due;
};

// GUI thread only, as every watcher is made there.
std::vector<Waiting>& waiting()
{
    static std::vector<Waiting> all;
    return all;
}

} // namespace

void track(QObject* watcher, std::function<bool()> due) { waiting().push_back({watcher, std::move(due)}); }

void untrack(QObject* watcher)
{
    std::erase_if(waiting(), [watcher](const Waiting& w) { return w.watcher == watcher || !w.watcher; });
}

bool anyDue()
{
    std::erase_if(waiting(), [](const Waiting& w) { return !w.watcher; });
    for (const Waiting& w : waiting()) {
        if (w.due())
            return true;
    }
    return false;
}

void deliverDue()
{
    std::vector<QPointer<QObject>> due;
    for (const Waiting& w : waiting()) {
        if (w.watcher && w.due())
            due.push_back(w.watcher);
    }
    // A delivery may finish more futures and deliver those in turn.
    for (const QPointer<QObject>& watcher : due) {
        if (watcher)
            QCoreApplication::sendPostedEvents(watcher, QEvent::FutureCallOut);
    }
}

} // namespace FutureDelivery
