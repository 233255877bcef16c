#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Fields of /proc/PID/status.
namespace ProcessStatusFields {
// The text of the status file; empty when the process is gone or may not be read.
QByteArray read(const QString& procRoot, qint32 pid);
// The first number after "name:" on that field's line.
std::optional<quint64> number(QByteArrayView status, QByteArrayView name);
} // namespace ProcessStatusFields

// The memory a process holds for itself: its anonymous resident pages plus
// what of it was swapped out (RssAnon + VmSwap of /proc/PID/status).
namespace ProcessFootprints {
// From the text of a status file; none without RssAnon (a kernel thread, or no status).
std::optional<quint64> parse(QByteArrayView status);
// None when the process is gone or its status cannot be read.
std::optional<quint64> read(const QString& procRoot, qint32 pid);
} // namespace ProcessFootprints
