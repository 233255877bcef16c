#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <algorithm>
#include <optional>

// A KiB field of a process's /proc status, such as "VmRSS:" or "VmHWM:".
inline std::optional<qint64> statusKiB(qint64 pid, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            bool ok = false;
            const qint64 kib = line.mid(field.size()).trimmed().split(' ').first().toLongLong(&ok);
            if (ok)
                return kib;
        }
    }
    return std::nullopt;
}

// VmRSS of a process in KiB, from /proc.
inline std::optional<qint64> residentKiB(qint64 pid) { return statusKiB(pid, "VmRSS:"); }

// What running `work` adds to this process's resident memory at its peak, in
// KiB: the kernel's high-water mark is set back to the present size first.
// None when the mark cannot be reset or the work fails.
template<typename Work>
std::optional<qint64> addedPeakKiB(Work&& work)
{
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
        return std::nullopt;
    reset.close();
    const auto before = statusKiB(QCoreApplication::applicationPid(), "VmRSS:");
    if (!before || !work())
        return std::nullopt;
    const auto peak = statusKiB(QCoreApplication::applicationPid(), "VmHWM:");
    if (!peak)
        return std::nullopt;
    return std::max<qint64>(0, *peak - *before);
}
