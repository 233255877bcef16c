/*
 * Checks how /proc/meminfo text and the memory held by zram devices become one snapshot of byte
 * counts. Fixed text goes through fromMeminfo, a temporary directory laid out like /sys goes
 * through zramUsedBytes, and the last test reads the running machine through current() and
 * compares it with awk and free. That last test therefore needs Linux with sh, awk and free on the
 * path, and it allows some drift because memory keeps moving between the readings.
 */
#include "services/system/SystemMemorySnapshot.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace SystemMemorySnapshotTestFile {

namespace {

constexpr quint64 KiB = 1024;

// The four lines from Unevictable to PageTables add up to 10 + 20 + 30 + 40 = 100 kB, which is the
// wired figure the cases below expect. Lines passed in extra must end with a newline, like the
// kernel's own.
QByteArray meminfo(quint64 total, quint64 anon, const QByteArray& extra = {})
{
    return "MemTotal:       " + QByteArray::number(total) + " kB\nMemFree:  100 kB\nAnonPages:  " + QByteArray::number(anon)
        + " kB\nUnevictable:  10 kB\nSUnreclaim:  20 kB\nKernelStack:  30 kB\nPageTables:  40 kB\n" + extra;
}

TEST(SystemMemorySnapshot, ReadsTheFiveFieldsFromMeminfo)
{
    struct Case {
        const char* what;
        QByteArray text;
        quint64 zram;
        SystemMemorySnapshot expected;
    };
    // Used is app + wired + compressed, capped at the total: 950 + 100 = 1050 kB becomes 1000. In
    // the second case Zswap's 200 kB count and Zswapped's 900 do not, while the zram figure is
    // already in bytes and is added unscaled: 1300 KiB + 5000. Cache is 700 + 50 + 25 = 775 kB and
    // swap in use is 4000 - 3000 = 1000 kB; neither adds to used.
    const Case cases[] = {
        {"plain", meminfo(8000, 1000), 0, {8000 * KiB, 1100 * KiB, 1000 * KiB, 100 * KiB, 0}},
        {"zswap and zram", meminfo(8000, 1000, "Zswap:   200 kB\nZswapped:  900 kB\n"), 5000,
         {8000 * KiB, 1300 * KiB + 5000, 1000 * KiB, 100 * KiB, 200 * KiB + 5000}},
        {"capped at the total", meminfo(1000, 950), 0, {1000 * KiB, 1000 * KiB, 950 * KiB, 100 * KiB, 0}},
        {"exactly the total", meminfo(1000, 900), 0, {1000 * KiB, 1000 * KiB, 900 * KiB, 100 * KiB, 0}},
        {"cache and swap", meminfo(8000, 1000, "Cached:  700 kB\nBuffers:  50 kB\nSReclaimable:  25 kB\nSwapTotal:  4000 kB\nSwapFree:  3000 kB\n"),
         0, {8000 * KiB, 1100 * KiB, 1000 * KiB, 100 * KiB, 0, 775 * KiB, 1000 * KiB, 4000 * KiB}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto snapshot = SystemMemorySnapshot::fromMeminfo(c.text, c.zram);
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(*snapshot, c.expected);
        // Equal snapshots must hash alike, or a QHash or QSet would treat them as different keys.
        EXPECT_EQ(qHash(*snapshot), qHash(c.expected));
    }
    // Without a MemTotal line there is no snapshot at all, rather than one full of zeros.
    EXPECT_FALSE(SystemMemorySnapshot::fromMeminfo("MemFree: 100 kB\n", 0));
    EXPECT_FALSE(SystemMemorySnapshot::current(QStringLiteral("/nonexistent"), QStringLiteral("/nonexistent")));
}

TEST(SystemMemorySnapshot, AddsTheMemoryOfZramDevicesInUse)
{
    QTemporaryDir sys;
    // Empty text leaves the device directory in place but without an mm_stat file, as for a device
    // that was never set up.
    const auto device = [&](const char* name, const QByteArray& mmStat) {
        QDir(sys.path()).mkpath(QStringLiteral("block/") + QLatin1String(name));
        if (mmStat.isEmpty())
            return;
        QFile file(sys.filePath(QStringLiteral("block/") + QLatin1String(name) + QStringLiteral("/mm_stat")));
        file.open(QIODevice::WriteOnly);
        file.write(mmStat);
    };
    // The third column is the one that counts. The sum is 1200000 + 0 + nothing for zram2; sda's
    // file would make it 1200003 if devices were not picked by name.
    device("zram0", "  4096000  1024000  1200000        0  1200000        0        0        0        0\n");
    device("zram1", "0 0 0 0 0 0 0 0 0\n");
    device("zram2", {}); // never set up
    device("sda", "1 2 3\n");
    EXPECT_EQ(SystemMemorySnapshot::zramUsedBytes(sys.path()), 1200000u);
}

// The kernel's own figures, summed by awk just before our read, must agree
// with ours within 2 % of the total (memory moves between the two reads).
TEST(SystemMemorySnapshot, AgreesWithMeminfoSummedByAwk)
{
    // The script prints two lines: total, app, wired and zswap in bytes, then the zram sum. Awk
    // variables that were never set count as 0, so a kernel without Zswap, or a machine without
    // zram devices, still yields a number in each place. The %.0f keeps large byte counts out of
    // exponent form.
    QProcess awk;
    awk.start(QStringLiteral("sh"),
              {QStringLiteral("-c"),
               QStringLiteral("awk '/^MemTotal:/{t=$2} /^AnonPages:/{a=$2} "
                              "/^(Unevictable|SUnreclaim|KernelStack|PageTables):/{w+=$2} /^Zswap:/{z=$2} "
                              "END{printf \"%.0f %.0f %.0f %.0f\\n\", t*1024, a*1024, w*1024, z*1024}' /proc/meminfo; "
                              "cat /sys/block/zram*/mm_stat 2>/dev/null | awk '{s+=$3} END{printf \"%.0f\\n\", s}'")});
    ASSERT_TRUE(awk.waitForFinished(10000));
    const auto ours = SystemMemorySnapshot::current();
    ASSERT_TRUE(ours);
    const QList<QByteArray> lines = awk.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QList<QByteArray> fields = lines[0].split(' ');
    ASSERT_EQ(fields.size(), 4);
    const double total = fields[0].toDouble();
    const double zram = lines[1].toDouble();
    ASSERT_GT(total, 0);
    // MemTotal does not move between two reads, so it is compared exactly; the moving figures get
    // the tolerance.
    EXPECT_EQ(double(ours->totalBytes), total);
    const double tolerance = 0.02 * total;
    EXPECT_NEAR(double(ours->appBytes), fields[1].toDouble(), tolerance);
    EXPECT_NEAR(double(ours->wiredBytes), fields[2].toDouble(), tolerance);
    EXPECT_NEAR(double(ours->compressedBytes), fields[3].toDouble() + zram, tolerance);
    EXPECT_NEAR(double(ours->usedBytes), std::min(total, fields[1].toDouble() + fields[2].toDouble() + fields[3].toDouble() + zram),
                tolerance);
    // A figure of zero could pass the checks above when the true value is under 2 % of the total,
    // so zero is ruled out here.
    EXPECT_GT(ours->appBytes, 0u);
    EXPECT_GT(ours->wiredBytes, 0u);

    // The cache and swap as free(1) counts them.
    QProcess free;
    free.start(QStringLiteral("free"), {QStringLiteral("-b")});
    ASSERT_TRUE(free.waitForFinished(10000));
    const QList<QByteArray> rows = free.readAllStandardOutput().split('\n');
    QList<QByteArray> mem, swap;
    // simplified() squeezes the column padding to single spaces, so that split gives one entry per
    // column with the row's label at index 0.
    for (const QByteArray& row : rows) {
        if (row.startsWith("Mem:"))
            mem = row.simplified().split(' ');
        else if (row.startsWith("Swap:"))
            swap = row.simplified().split(' ');
    }
    // Column 5 of the Mem row is buff/cache and column 2 of the Swap row is used; the sizes are
    // asserted first because indexing past the end of a QList is an error.
    ASSERT_GE(mem.size(), 7);
    ASSERT_GE(swap.size(), 3);
    EXPECT_NEAR(double(ours->cachedBytes), mem[5].toDouble(), tolerance);
    EXPECT_EQ(double(ours->swapTotalBytes), swap[1].toDouble());
    EXPECT_NEAR(double(ours->swapUsedBytes), swap[2].toDouble(), tolerance);
}

} // namespace

} // namespace SystemMemorySnapshotTestFile
