/*
 * Turns the text of the kernel's two memory reports into one pressure level. The two parsers
 * extract figures and return nothing when a required one is missing; memoryPressureLevel then
 * grades each reading separately and combines the grades. Everything here works on its arguments
 * alone, with no file access and no kept state.
 */
#include "platform/linux/MemoryPressureLevel.h"

#include <QList>
#include <algorithm>

namespace {

constexpr double kSomeWarning = 10.0;
constexpr double kSomeCritical = 40.0;
constexpr double kFullCritical = 10.0;
constexpr double kAvailableWarning = 0.10;
constexpr double kAvailableCritical = 0.05;

// "some avg10=1.23 avg60=..." -> 1.23
std::optional<double> avg10(const QByteArray& line)
{
    // Splitting at spaces isolates "avg10=1.23"; dropping its first 6 characters leaves "1.23".
    for (const QByteArray& field : line.split(' ')) {
        if (field.startsWith("avg10=")) {
            bool ok = false;
            const double value = field.mid(6).toDouble(&ok);
            if (ok)
                return value;
        }
    }
    return std::nullopt;
}

// The limits are inclusive: some = 10 with full = 0 is a warning, while some = 12 with full = 10
// is critical.
MemoryPressureLevel fromStalls(const MemoryStallShares& s)
{
    if (s.full >= kFullCritical || s.some >= kSomeCritical)
        return MemoryPressureLevel::critical;
    return s.some >= kSomeWarning ? MemoryPressureLevel::warning : MemoryPressureLevel::normal;
}

MemoryPressureLevel fromTotals(const MemoryTotals& t)
{
    // Guards the division below; a total of 0 says nothing about pressure.
    if (t.totalKB <= 0)
        return MemoryPressureLevel::normal;
    const double share = double(t.availableKB) / double(t.totalKB);
    // Strict, unlike the stall limits: a share of exactly 0.05 is still a warning. With 16000000
    // kB in total, 1200000 available gives 0.075, a warning, and 700000 gives about 0.044,
    // critical.
    if (share < kAvailableCritical)
        return MemoryPressureLevel::critical;
    return share < kAvailableWarning ? MemoryPressureLevel::warning : MemoryPressureLevel::normal;
}

} // namespace

QString toString(MemoryPressureLevel level)
{
    switch (level) {
    case MemoryPressureLevel::normal:
        return QStringLiteral("normal");
    case MemoryPressureLevel::warning:
        return QStringLiteral("warning");
    case MemoryPressureLevel::critical:
        return QStringLiteral("critical");
    }
    // Reached only by a value outside the enumerators; the result is a null string.
    return {};
}

std::optional<MemoryStallShares> parseMemoryPressure(const QByteArray& text)
{
    std::optional<double> some;
    std::optional<double> full;
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith("some "))
            some = avg10(line);
        else if (line.startsWith("full "))
            full = avg10(line);
    }
    if (!some)
        return std::nullopt;
    // Only the "some" line is required; a missing or unreadable "full" share counts as 0.
    return MemoryStallShares{*some, full.value_or(0)};
}

std::optional<MemoryTotals> parseMemInfo(const QByteArray& text)
{
    std::optional<qint64> total;
    std::optional<qint64> available;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon);
        if (key != "MemTotal" && key != "MemAvailable")
            continue;
        // simplified() strips the padding, so "MemTotal:   16000000 kB" splits into "16000000" and
        // "kB", and the first part is the number.
        const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const qint64 value = parts.value(0).toLongLong(&ok);
        if (!ok)
            continue;
        (key == "MemTotal" ? total : available) = value;
    }
    if (!total || !available)
        return std::nullopt;
    return MemoryTotals{*total, *available};
}

MemoryPressureLevel memoryPressureLevel(const std::optional<MemoryStallShares>& stalls,
                                        const std::optional<MemoryTotals>& totals)
{
    const MemoryPressureLevel a = stalls ? fromStalls(*stalls) : MemoryPressureLevel::normal;
    const MemoryPressureLevel b = totals ? fromTotals(*totals) : MemoryPressureLevel::normal;
    // Relies on the enumerators being declared from mildest to most severe.
    return std::max(a, b);
}
