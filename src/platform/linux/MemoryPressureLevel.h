#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

enum class MemoryPressureLevel { normal, warning, critical };

QString toString(MemoryPressureLevel level);

// The "avg10" shares (percent of the last 10 s) of /proc/pressure/memory.
struct MemoryStallShares {
    double some = 0; // at least one task waited for memory
    double full = 0; // every runnable task waited for memory
};

// kB figures of /proc/meminfo.
struct MemoryTotals {
    qint64 totalKB = 0;
    qint64 availableKB = 0;
};

std::optional<MemoryStallShares> parseMemoryPressure(const QByteArray& text);
std::optional<MemoryTotals> parseMemInfo(const QByteArray& text);

// Thresholds:
//   stall shares: some >= 10 % -> warning; full >= 10 % or some >= 40 % -> critical
//   available memory: below 10 % of the total -> warning; below 5 % -> critical
// The higher of the two readings wins; a missing reading counts as normal.
MemoryPressureLevel memoryPressureLevel(const std::optional<MemoryStallShares>& stalls,
                                        const std::optional<MemoryTotals>& totals);
