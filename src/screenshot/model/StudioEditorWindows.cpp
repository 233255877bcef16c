/*
 * Holds one replaceable count function under a lock; with none set, the count is 0.
 */
#include "screenshot/model/StudioEditorWindows.h"

#include <QMutex>

namespace {

QMutex countLock;

std::function<int()>& installedCount()
{
    static std::function<int()> count;
    return count;
}

} // namespace

namespace StudioEditorWindows {

void setOpenWindowCount(std::function<int()> count)
{
    QMutexLocker locker(&countLock);
    installedCount() = std::move(count);
}

int openWindowCount()
{
    // Copied under the lock and called outside it, so the function may itself call
    // setOpenWindowCount without deadlock.
    std::function<int()> count;
    {
        QMutexLocker locker(&countLock);
        count = installedCount();
    }
    return count ? count() : 0;
}

} // namespace StudioEditorWindows
