#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// The memory a process holds for itself: its anonymous resident pages plus
// what of it was swapped out (RssAnon + VmSwap of /proc/PID/status).
namespace ProcessFootprints {
// From the text of a status file; none without RssAnon (a kernel thread, or no status).
std::optional<quint64> parse(QByteArrayView status);
// None when the process is gone or its status cannot be read.
std::optional<quint64> read(const QString& procRoot, qint32 pid);
} // namespace ProcessFootprints
