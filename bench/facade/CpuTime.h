#pragma once

#include <QString>
#include <QStringList>

#include <sys/resource.h>
#include <sys/types.h>
#include <time.h>

// User plus system CPU seconds of this process (RUSAGE_SELF) or of its waited children.
inline double cpuSeconds(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The seconds a CPU clock reads; -1 when it cannot be read.
inline double clockSeconds(clockid_t clock)
{
    timespec now{};
    if (clock_gettime(clock, &now) != 0)
        return -1;
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// CPU seconds of the calling thread so far.
inline double threadCpuSeconds() { return clockSeconds(CLOCK_THREAD_CPUTIME_ID); }

// CPU seconds of another process so far, every thread's, ended ones included,
// to the nanosecond: /proc's tick counts are 10 ms, as coarse as some whole
// measurements. -1 once the process is gone.
inline double processCpuSeconds(qint64 pid)
{
    clockid_t clock{};
    return clock_getcpuclockid(pid_t(pid), &clock) == 0 ? clockSeconds(clock) : -1;
}

// The value after `name` in a benchmark's arguments, else the fallback.
inline QString argument(const QStringList& arguments, const QString& name, const QString& fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : fallback;
}
