#include "WaitingWork.h"

#include <QThreadPool>

QThreadPool* waitingWorkPool()
{
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool();
        // Waits cost a thread each but no processor time: enough threads that
        // one hung mount or slow peer never queues the others behind it.
        made->setMaxThreadCount(32);
        made->setObjectName(QStringLiteral("waitingWork"));
        return made;
    }();
    return pool;
}
