#include "platform/linux/ProcessSignals.h"

#include "platform/linux/ProcessStat.h"

#include <QFile>

#include <charconv>
#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

namespace ProcessSignals {

std::optional<uint> ownerOf(qint32 pid, const QString& procRoot)
{
    QFile file(procRoot + QLatin1Char('/') + QString::number(pid) + QStringLiteral("/status"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    const QByteArray status = file.read(8192);
    // "Uid:\treal\teffective\tsaved\tfilesystem"
    const qsizetype at = status.indexOf("\nUid:");
    if (at < 0)
        return std::nullopt;
    const char* p = status.constData() + at + 5;
    const char* end = status.constData() + status.size();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    uint uid = 0;
    if (std::from_chars(p, end, uid).ec != std::errc())
        return std::nullopt;
    return uid;
}

bool send(qint32 pid, int signal, std::optional<quint64> expectedStartTicks, const QString& procRoot)
{
    if (pid <= 1 || pid == qint32(getpid()))
        return false;
    if (ownerOf(pid, procRoot) != std::optional<uint>(getuid()))
        return false;
    if (!expectedStartTicks) {
        const auto before = ProcessStats::read(procRoot, pid);
        if (!before)
            return false;
        expectedStartTicks = before->startTicks;
    }
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0)
        return false;
    // The pidfd holds one process from here on; make sure it is the one meant.
    const auto after = ProcessStats::read(procRoot, pid);
    const bool same = after && after->startTicks == *expectedStartTicks
        && ownerOf(pid, procRoot) == std::optional<uint>(getuid());
    const bool sent = same && syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0;
    close(pidfd);
    return sent;
}

} // namespace ProcessSignals
