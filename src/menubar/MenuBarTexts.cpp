/*
 * Formats durations and memory amounts as short display texts. The functions keep no state;
 * ramSummaryText() builds on menuBarMemoryText(), so both of its amounts pass through the same
 * clamp before they are compared by unit.
 */
#include "menubar/MenuBarTexts.h"

#include "framework/ByteCountFormatter.h"

#include <QStringList>

#include <algorithm>
#include <limits>

QString formatElapsedTime(qint64 seconds)
{
    // 3599 gives 59:59 and 3600 gives 1:00:00. Clamping first keeps the remainders from turning
    // negative.
    const qint64 s = std::max<qint64>(seconds, 0);
    const qint64 minutes = s % 3600 / 60;
    const qint64 rest = s % 60;
    if (s < 3600)
        return QString::asprintf("%02lld:%02lld", minutes, rest);
    return QString::asprintf("%lld:%02lld:%02lld", s / 3600, minutes, rest);
}

QString menuBarMemoryText(quint64 bytes)
{
    // The formatter takes any unsigned amount; the clamp keeps the figures the
    // panel shows within what the rest of the card computes with.
    constexpr auto largest = quint64(std::numeric_limits<qint64>::max());
    return formatMemoryByteCount(std::min(bytes, largest));
}

namespace {

// Splits at the first space: "12.3 GB" gives "12.3" and "GB". Empty parts are dropped, so a text
// without both halves fails the size test in ramSummaryText() and is shown whole.
QStringList numberAndUnit(const QString& text)
{
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    QStringList parts = space < 0 ? QStringList{text} : QStringList{text.left(space), text.mid(space + 1)};
    parts.removeAll(QString());
    return parts;
}

} // namespace

QString ramSummaryText(quint64 usedBytes, quint64 totalBytes)
{
    const QString used = menuBarMemoryText(usedBytes);
    const QString total = menuBarMemoryText(totalBytes);
    const QStringList usedParts = numberAndUnit(used);
    const QStringList totalParts = numberAndUnit(total);
    if (usedParts.size() == 2 && totalParts.size() == 2 && usedParts[1] == totalParts[1])
        return QStringLiteral("RAM ") + usedParts[0] + QLatin1Char('/') + total;
    return QStringLiteral("RAM ") + used + QLatin1Char('/') + total;
}
