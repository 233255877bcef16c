#include "platform/ProcessWatch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>

namespace {
// An ended process whose parent has not reaped it yet still answers kill().
bool isZombie(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line.at(close + 2) == 'Z';
}
} // namespace

namespace ProcessWatch {

bool waitForExit(pid_t pid, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Not our child, so poll: kill(pid, 0) fails with ESRCH once it is gone.
    while ((::kill(pid, 0) == 0 || errno == EPERM) && !isZombie(pid)) {
        if (clock.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace ProcessWatch
