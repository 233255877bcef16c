#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// The two fields of /proc/PID/stat that identify a process and its parent.
struct ProcessStat {
    qint32 ppid = 0;
    // Clock ticks after boot at which the process started.
    quint64 startTicks = 0;
};

namespace ProcessStats {
// Parses the text of a stat file. The command name may hold spaces and
// parentheses, so the fields are read after the last ")".
std::optional<ProcessStat> parse(QByteArrayView text);
// Reads procRoot/PID/stat; none when the process is gone or the file is unreadable.
std::optional<ProcessStat> read(const QString& procRoot, qint32 pid);
// The parent of pid, its parent and so on, nearest first, up to (not counting)
// pid 1 or a process that cannot be read.
QList<qint32> ancestors(const QString& procRoot, qint32 pid);
// Clock ticks per second (sysconf(_SC_CLK_TCK)).
long ticksPerSecond();
} // namespace ProcessStats
