/*
 * Reads a process's status file and computes its private memory from it. ProcessStatusFields does
 * the file access and a line-by-line field search; ProcessFootprints combines two of those fields
 * into bytes.
 */
#include "platform/linux/ProcessFootprint.h"

#include <QFile>

#include <charconv>

namespace ProcessStatusFields {

QByteArray read(const QString& procRoot, qint32 pid)
{
    QFile file(procRoot + QLatin1Char('/') + QString::number(pid) + QStringLiteral("/status"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return file.read(8192);
}

std::optional<quint64> number(QByteArrayView status, QByteArrayView name)
{
    qsizetype at = 0;
    while (at < status.size()) {
        qsizetype lineEnd = status.indexOf('\n', at);
        if (lineEnd < 0)
            lineEnd = status.size();
        const QByteArrayView line = status.sliced(at, lineEnd - at);
        // The colon must follow the name directly, so a field whose name merely begins with the
        // same letters does not match.
        if (line.startsWith(name) && line.size() > name.size() && line[name.size()] == ':') {
            const char* p = line.data() + name.size() + 1;
            const char* end = line.data() + line.size();
            while (p < end && (*p == ' ' || *p == '\t'))
                ++p;
            quint64 value = 0;
            // Parsing stops at the first non-digit, so "  2000 kB" gives 2000; a field without a
            // leading number gives none.
            if (std::from_chars(p, end, value).ec != std::errc())
                return std::nullopt;
            return value;
        }
        at = lineEnd + 1;
    }
    return std::nullopt;
}

} // namespace ProcessStatusFields

namespace ProcessFootprints {

// The two fields are in kibibytes.
std::optional<quint64> parse(QByteArrayView status)
{
    const auto anonymous = ProcessStatusFields::number(status, "RssAnon");
    if (!anonymous)
        return std::nullopt;
    // A missing VmSwap counts as 0. RssAnon 2000 and VmSwap 500 give 2500 * 1024 = 2560000 bytes.
    return (*anonymous + ProcessStatusFields::number(status, "VmSwap").value_or(0)) * 1024;
}

std::optional<quint64> read(const QString& procRoot, qint32 pid)
{
    return parse(ProcessStatusFields::read(procRoot, pid));
}

} // namespace ProcessFootprints
