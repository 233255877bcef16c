/*
 * Samples the memory files on a timer and reports rises in the pressure level. Each poll reads
 * both files afresh, passes them through the parsers and compares the result with the level kept
 * from the poll before.
 */
#include "platform/linux/MemoryPressureMonitor.h"

#include <QFile>

namespace {

// /proc files report a size of 0, so read until the end rather than by size.
std::optional<QByteArray> readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(64 * 1024);
}

} // namespace

MemoryPressureMonitor::MemoryPressureMonitor(QString procRoot, int intervalMs, QObject* parent)
    : QObject(parent), procRoot_(std::move(procRoot))
{
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &MemoryPressureMonitor::poll);
}

void MemoryPressureMonitor::start(Handler handler)
{
    handler_ = std::move(handler);
    // The first timed poll comes one full interval after this, not at once.
    timer_.start();
}

void MemoryPressureMonitor::poll()
{
    std::optional<MemoryStallShares> stalls;
    if (const auto text = readSmallFile(procRoot_ + QStringLiteral("/pressure/memory")))
        stalls = parseMemoryPressure(*text);
    std::optional<MemoryTotals> totals;
    if (const auto text = readSmallFile(procRoot_ + QStringLiteral("/meminfo")))
        totals = parseMemInfo(*text);

    const MemoryPressureLevel now = memoryPressureLevel(stalls, totals);
    const bool rose = now > level_;
    // Stored on a fall too, so that a later rise is reported again: normal, warning, normal,
    // warning calls the handler twice.
    level_ = now;
    if (rose && handler_)
        handler_(now);
}
