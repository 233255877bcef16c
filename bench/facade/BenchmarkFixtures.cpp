/*
 * Supplies fixed app, memory and battery readings for the benchmarks, along with a snapshot of
 * what the current process has used. The fixtures are function-local statics, built on first use
 * and then handed out by const reference, so repeated calls don't measure their construction. A
 * battery that varies by cycle is a changed copy of the shared one. The usage snapshot joins
 * figures from /proc with the times from getrusage.
 */
#include "BrimoraBenchmarkFacade.h"

#include "ResidentMemory.h"
#include "services/system/BatteryAlerts.h"

#include <QFile>
#include <QUrl>

#include <sys/resource.h>
#include <unistd.h>

namespace {

RunningAppInfo fixtureApp(qint32 pid, const char* name, const char* bundle, const char* path, bool frontmost,
                          quint64 bytes)
{
    RunningAppInfo app;
    app.pid = pid;
    app.name = QString::fromLatin1(name);
    app.bundleIdentifier = QString::fromLatin1(bundle);
    app.bundleURL = QUrl::fromLocalFile(QString::fromLatin1(path));
    app.isFrontmost = frontmost;
    app.memoryBytes = bytes;
    return app;
}

// Finds a line such as "Private_Dirty:   1234 kB" and returns 1234. The colon is part of the
// match, so a field whose name merely starts the same isn't taken. A missing field or an
// unreadable number gives 0.
quint64 smapsRollupKiB(const QByteArray& text, const QByteArray& field)
{
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toULongLong();
    return 0;
}

// 1 s and 250000 µs become 1250000000 ns.
quint64 timevalNs(const timeval& value) { return quint64(value.tv_sec) * 1000000000ull + quint64(value.tv_usec) * 1000ull; }

} // namespace

const QList<RunningAppInfo>& BrimoraBenchmarkFacade::fixtureApps()
{
    // Identifiers name no desktop file here, so the cards draw the fallback icon.
    static const QList<RunningAppInfo> apps{
        fixtureApp(101, "Safari", "com.apple.Safari", "/System/Applications/Safari.app", true, 1280000000ull),
        fixtureApp(102, "Preview", "com.apple.Preview", "/System/Applications/Preview.app", false, 420000000ull),
        fixtureApp(103, "Notes", "com.apple.Notes", "/System/Applications/Notes.app", false, 310000000ull),
        fixtureApp(104, "Terminal", "com.apple.Terminal", "/System/Applications/Utilities/Terminal.app", false,
                   190000000ull),
    };
    return apps;
}

const SystemMemorySnapshot& BrimoraBenchmarkFacade::fixtureMemory()
{
    // The values are given by position, so their order has to follow SystemMemorySnapshot.
    static const SystemMemorySnapshot memory{8589934592ull, 5900000000ull, 3600000000ull, 1400000000ull, 900000000ull};
    return memory;
}

const BatterySnapshot& BrimoraBenchmarkFacade::fixtureBattery()
{
    static const BatterySnapshot battery = [] {
        BatterySnapshot b;
        b.currentPercent = 84;
        b.rawMaxCapacityMah = 4380;
        b.designCapacityMah = 4900;
        b.cycleCount = 162;
        b.designCycleCount = 1000;
        b.temperatureCelsius = 31.4;
        // Voltage, current and power agree: 12.15 V times -0.92 A is about -11.18 W. Change them
        // together.
        b.voltageVolts = 12.15;
        b.amperageAmps = -0.92;
        b.powerWatts = -11.18;
        b.timeRemainingMinutes = 275;
        return b;
    }();
    return battery;
}

BatterySnapshot BrimoraBenchmarkFacade::popoverCycleBattery(int cycle)
{
    BatterySnapshot battery = fixtureBattery();
    // Runs from 80 to 94 and starts over after 15 cycles: cycle 17 gives 82. The other readings
    // stay as in the fixture.
    battery.currentPercent = 80 + cycle % 15;
    return battery;
}

QString BrimoraBenchmarkFacade::batteryPowerText(double watts, const QLocale& locale)
{
    const QString separator = locale.decimalPoint();
    return batteryWattsText(watts, separator.isEmpty() ? QStringLiteral(".") : separator);
}

// Whole MiB, cut to the low 16 bits: 5900000000 bytes give 5626, and 64 GiB wraps round to 0.
qint64 BrimoraBenchmarkFacade::usedMemoryTerm(quint64 usedBytes) { return qint64((usedBytes >> 20) & 0xFFFF); }

BrimoraBenchmarkFacade::ProcessUsage BrimoraBenchmarkFacade::currentProcessRUsageSnapshot()
{
    ProcessUsage usage;
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    rusage times{};
    const std::optional<qint64> residentKiBs = residentKiB(getpid());
    // All or nothing: if one source fails, the usage goes back as it was default-built, never half
    // filled.
    if (!rollup.open(QIODevice::ReadOnly) || !residentKiBs || getrusage(RUSAGE_SELF, &times) != 0)
        return usage;
    const QByteArray text = rollup.readAll();
    usage.footprintBytes = (smapsRollupKiB(text, "Private_Dirty") + smapsRollupKiB(text, "SwapPss")) * 1024;
    usage.residentBytes = quint64(*residentKiBs) * 1024;
    usage.userNs = timevalNs(times.ru_utime);
    usage.sysNs = timevalNs(times.ru_stime);
    return usage;
}
