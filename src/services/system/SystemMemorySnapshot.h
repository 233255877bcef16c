#pragma once

#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>

#include <optional>

// The machine's memory totals, from /proc/meminfo and the zram devices.
struct SystemMemorySnapshot {
    quint64 totalBytes = 0;
    // appBytes + wiredBytes + compressedBytes, at most totalBytes.
    quint64 usedBytes = 0;
    // Anonymous memory of processes.
    quint64 appBytes = 0;
    // Memory the kernel keeps resident: unevictable pages, its own slabs, stacks and page tables.
    quint64 wiredBytes = 0;
    // Memory holding compressed pages: zswap's pool and the zram devices in use.
    quint64 compressedBytes = 0;
    // The page cache and buffers the kernel gives back on demand (as free(1)'s buff/cache).
    quint64 cachedBytes = 0;
    // Swap in use, and all there is (0: no swap).
    quint64 swapUsedBytes = 0;
    quint64 swapTotalBytes = 0;

    friend bool operator==(const SystemMemorySnapshot&, const SystemMemorySnapshot&) = default;

    // None when the statistics cannot be read.
    static std::optional<SystemMemorySnapshot> current();
    static std::optional<SystemMemorySnapshot> current(const QString& procRoot, const QString& sysRoot);
    // From the text of a meminfo file and the zram devices' memory in use;
    // none without MemTotal.
    static std::optional<SystemMemorySnapshot> fromMeminfo(QByteArrayView meminfo, quint64 zramBytes);
    // Memory used by the zram devices of sysRoot/block (the third figure of each mm_stat).
    static quint64 zramUsedBytes(const QString& sysRoot);
};

size_t qHash(const SystemMemorySnapshot& snapshot, size_t seed = 0);
