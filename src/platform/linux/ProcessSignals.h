#pragma once

#include <QString>

#include <optional>

// Signals for one process of our own user, sent through a pidfd so that a pid
// reused by a newer process is never hit: the process's start time is read
// again after the pidfd is open and must equal the one the caller knew (or,
// without one, the one read just before). Never a process group, never pid 1
// or below, never this process, never another user's process.
namespace ProcessSignals {
// True when the signal was delivered to the process.
bool send(qint32 pid, int signal, std::optional<quint64> expectedStartTicks = std::nullopt,
          const QString& procRoot = QStringLiteral("/proc"));
// The real user id that owns the process; none when it is gone.
std::optional<uint> ownerOf(qint32 pid, const QString& procRoot = QStringLiteral("/proc"));
} // namespace ProcessSignals
