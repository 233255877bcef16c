/*
 * Sends a signal to one process after confirming its owner and its start time. send does cheap
 * checks by pid first, then opens a pidfd and repeats the identity checks before signalling
 * through that descriptor.
 */
#include "platform/linux/ProcessSignals.h"

#include "platform/linux/ProcessFootprint.h"
#include "platform/linux/ProcessStat.h"

#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

namespace ProcessSignals {

std::optional<uint> ownerOf(qint32 pid, const QString& procRoot)
{
    // "Uid:\treal\teffective\tsaved\tfilesystem"
    const auto uid = ProcessStatusFields::number(ProcessStatusFields::read(procRoot, pid), "Uid");
    // The field lists four ids, and number() returns the first, the real one.
    return uid ? std::optional<uint>(uint(*uid)) : std::nullopt;
}

bool send(qint32 pid, int signal, std::optional<quint64> expectedStartTicks, const QString& procRoot)
{
    if (pid <= 1 || pid == qint32(getpid()))
        return false;
    // An unreadable status gives an empty optional, which never equals our uid, so the call is
    // refused.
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
    // The signal is sent only if the checks held; the descriptor is closed either way.
    const bool sent = same && syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0;
    close(pidfd);
    return sent;
}

} // namespace ProcessSignals
