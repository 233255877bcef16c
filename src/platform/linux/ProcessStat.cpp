/*
 * Extracts the parent pid and start time from a process's stat file, and builds on that to walk up
 * the process tree. Start times are in clock ticks, which ticksPerSecond converts to seconds.
 */
#include "platform/linux/ProcessStat.h"

#include <QFile>

#include <charconv>
#include <unistd.h>

namespace ProcessStats {

std::optional<ProcessStat> parse(QByteArrayView text)
{
    // The name in parentheses may itself hold spaces and parentheses, as in "12 (a) b) S 1", so
    // only the last one ends it.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // Fields after the name: state (3), ppid (4) ... starttime (22).
    const char* at = text.data() + close + 1;
    const char* end = text.data() + text.size();
    ProcessStat stat;
    for (int field = 3; field <= 22; ++field) {
        while (at < end && *at == ' ')
            ++at;
        const char* wordEnd = at;
        while (wordEnd < end && *wordEnd != ' ' && *wordEnd != '\n')
            ++wordEnd;
        // Text that ends before field 22 gives no result rather than a half-filled one.
        if (at == wordEnd)
            return std::nullopt;
        if (field == 4 && std::from_chars(at, wordEnd, stat.ppid).ec != std::errc())
            return std::nullopt;
        if (field == 22 && std::from_chars(at, wordEnd, stat.startTicks).ec != std::errc())
            return std::nullopt;
        at = wordEnd;
    }
    return stat;
}

std::optional<ProcessStat> read(const QString& procRoot, qint32 pid)
{
    QFile file(procRoot + QLatin1Char('/') + QString::number(pid) + QStringLiteral("/stat"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    return parse(file.read(4096));
}

QList<qint32> ancestors(const QString& procRoot, qint32 pid)
{
    QList<qint32> chain;
    // Parents start before their children, so a chain that loops is a table read mid-change.
    for (auto stat = read(procRoot, pid); stat && stat->ppid > 1 && !chain.contains(stat->ppid) && stat->ppid != pid;
         stat = read(procRoot, stat->ppid))
        chain.append(stat->ppid);
    return chain;
}

long ticksPerSecond()
{
    // Asked once and kept; 100 stands in when sysconf fails.
    static const long ticks = [] {
        const long value = sysconf(_SC_CLK_TCK);
        return value > 0 ? value : 100L;
    }();
    return ticks;
}

} // namespace ProcessStats
